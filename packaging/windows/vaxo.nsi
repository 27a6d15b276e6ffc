; The vaxo installer for 64-bit Windows, built with makensis by the Windows build
; (cmake/WindowsPackaging.cmake), which passes:
;   VERSION  the program's version            STAGE    the folder holding the files to install
;   OUTFILE  the installer to write           ICON     the program's icon (.ico)
;
; It puts the programs into Program Files, adds a Start menu entry and an entry in the list of
; installed programs, and lets the user choose:
;   - .preset files open in the editor on a double-click (chosen unless unticked);
;   - .syx files do too (not chosen unless ticked, or /SYX on the command line);
;   - vaxo-cli can be run from any command prompt: the program's folder joins the PATH of every
;     user (not chosen unless ticked, or /PATH on the command line).
; The uninstaller removes exactly what was installed, and of the file types and the PATH only
; what it added: the user's presets (in %APPDATA%\MorrowHale\vaxo) are theirs and stay.
; Both run silently with /S.
;
; Debian's NSIS has the System plugin but none of the plugins that edit the PATH, so the PATH is
; read, changed and written here, and running programs are told with WM_SETTINGCHANGE.
;
; The pictures beside this script were drawn from src/ui/assets/VAXO-App-Logo.svg: the header's
; 150 x 57 px on white, the side panel's 164 x 314 px on the program's own black.

; A 64-bit installer for a 64-bit program: it runs wherever the program can.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define PRODUCT "vaxo"
!define MAKER "MorrowHale"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!define PRESET_TYPE "${MAKER}.${PRODUCT}.preset"
!define SYX_TYPE "${MAKER}.${PRODUCT}.syx"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${MAKER}\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
; The line under the pages names the product, not the tool that made the installer.
BrandingText "${PRODUCT} ${VERSION} by ${MAKER}"

!include "MUI2.nsh"
!include "x64.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "Sections.nsh"
!include "WinMessages.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${__FILEDIR__}\installer-header.bmp"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${__FILEDIR__}\installer-side.bmp"
!define MUI_COMPONENTSPAGE_SMALLDESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\vaxo.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${MAKER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${MAKER}"

;---------------------------------------------------------------------------------------------------
; A file type opened by the editor: the extension names our type, which opens the file with
; vaxo.exe "FILE" and shows the program's icon. The type the extension named before is kept in
; the uninstall entry and given back on uninstall.
!macro RegisterFileType EXTENSION TYPE DESCRIPTION
    ReadRegStr $0 HKLM "Software\Classes\.${EXTENSION}" ""
    ${If} $0 != "${TYPE}"
        WriteRegStr HKLM "${UNINSTALL_KEY}" "PreviousType.${EXTENSION}" $0
    ${EndIf}
    WriteRegStr HKLM "Software\Classes\.${EXTENSION}" "" "${TYPE}"
    WriteRegStr HKLM "Software\Classes\.${EXTENSION}\OpenWithProgids" "${TYPE}" ""
    WriteRegStr HKLM "Software\Classes\${TYPE}" "" "${DESCRIPTION}"
    WriteRegStr HKLM "Software\Classes\${TYPE}\DefaultIcon" "" "$INSTDIR\vaxo.exe,0"
    WriteRegStr HKLM "Software\Classes\${TYPE}\shell\open\command" "" '"$INSTDIR\vaxo.exe" "%1"'
    StrCpy $FileTypesChanged 1
!macroend

; Removes our type; the extension goes back to the type it had, or to none, only while it still
; names ours (another program may have taken it since).
!macro UnregisterFileType EXTENSION TYPE
    ReadRegStr $0 HKLM "Software\Classes\.${EXTENSION}" ""
    ${If} $0 == "${TYPE}"
        ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "PreviousType.${EXTENSION}"
        ${If} $1 != ""
            WriteRegStr HKLM "Software\Classes\.${EXTENSION}" "" $1
        ${Else}
            DeleteRegValue HKLM "Software\Classes\.${EXTENSION}" ""
        ${EndIf}
    ${EndIf}
    DeleteRegValue HKLM "Software\Classes\.${EXTENSION}\OpenWithProgids" "${TYPE}"
    DeleteRegKey /ifempty HKLM "Software\Classes\.${EXTENSION}\OpenWithProgids"
    DeleteRegKey /ifempty HKLM "Software\Classes\.${EXTENSION}"
    DeleteRegKey HKLM "Software\Classes\${TYPE}"
!macroend

Var FileTypesChanged

; Explorer shows the new types and icons at once.
!macro FileTypesChangedNotice
    ${If} $FileTypesChanged == 1
        System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
    ${EndIf}
!macroend

; Running programs, Explorer among them, read the environment again.
!macro EnvironmentChangedNotice
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
!macroend

;---------------------------------------------------------------------------------------------------
Section "!${PRODUCT}" SectionProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    File "${STAGE}\vaxo.exe"
    File "${STAGE}\vaxo-cli.exe"
    File "${STAGE}\README.txt"
!if /FileExists "${STAGE}\OFL-Montserrat.txt"
    File "${STAGE}\OFL-Montserrat.txt"
!endif
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\vaxo.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${MAKER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vaxo.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

    ; The size the list of installed programs shows, in KiB.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Open .preset files with ${PRODUCT}" SectionPresetFiles
    !insertmacro RegisterFileType "preset" "${PRESET_TYPE}" "${PRODUCT} preset"
SectionEnd

Section /o "Open .syx files with ${PRODUCT}" SectionSyxFiles
    !insertmacro RegisterFileType "syx" "${SYX_TYPE}" "SysEx file"
SectionEnd

Section /o "Add vaxo-cli to the PATH of all users" SectionPath
    ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"

    ; Already there, put there by hand or by an earlier install: not ours to add, nor to remove.
    ${WordReplace} ";$0;" ";$INSTDIR;" ";" "+" $1
    ${If} $1 != ";$0;"
        DetailPrint "The PATH already holds $INSTDIR"
        Return
    ${EndIf}

    ; NSIS reads no more than NSIS_MAX_STRLEN characters: a longer PATH could have been cut, and
    ; writing it back would lose the rest. It is left alone, and the user told.
    StrLen $1 $0
    StrLen $2 $INSTDIR
    IntOp $1 $1 + $2
    ${If} $1 >= ${NSIS_MAX_STRLEN}
        MessageBox MB_OK|MB_ICONEXCLAMATION "The PATH is too long for this installer to change safely: add $INSTDIR to it by hand to run vaxo-cli from any command prompt." /SD IDOK
        Return
    ${EndIf}

    ${If} $0 == ""
        StrCpy $0 "$INSTDIR"
    ${Else}
        StrCpy $1 $0 1 -1
        ${If} $1 == ";"
            StrCpy $0 "$0$INSTDIR"
        ${Else}
            StrCpy $0 "$0;$INSTDIR"
        ${EndIf}
    ${EndIf}
    WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $0
    WriteRegStr HKLM "${UNINSTALL_KEY}" "AddedToPath" "$INSTDIR"
    !insertmacro EnvironmentChangedNotice
SectionEnd

Section "-Notices"
    !insertmacro FileTypesChangedNotice
SectionEnd

LangString DESC_Program ${LANG_ENGLISH} "The editor and vaxo-cli, with a Start menu entry."
LangString DESC_PresetFiles ${LANG_ENGLISH} "A double-click on a .preset file opens it in the editor."
LangString DESC_SyxFiles ${LANG_ENGLISH} "A double-click on a .syx file loads its configuration into the editor."
LangString DESC_Path ${LANG_ENGLISH} "Run vaxo-cli from any command prompt without its folder."
!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SectionProgram} $(DESC_Program)
    !insertmacro MUI_DESCRIPTION_TEXT ${SectionPresetFiles} $(DESC_PresetFiles)
    !insertmacro MUI_DESCRIPTION_TEXT ${SectionSyxFiles} $(DESC_SyxFiles)
    !insertmacro MUI_DESCRIPTION_TEXT ${SectionPath} $(DESC_Path)
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs 64-bit Windows."
        Abort
    ${EndIf}
    SetRegView 64
    SetShellVarContext all

    ; What a silent install cannot tick on the components page.
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/SYX" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SectionSyxFiles}
    ${EndIf}
    ClearErrors
    ${GetOptions} $0 "/PATH" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SectionPath}
    ${EndIf}
FunctionEnd

;---------------------------------------------------------------------------------------------------
Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

; Takes out of the PATH every entry that is exactly the folder an install added, and nothing else.
Function un.RemoveFromPath
    ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "AddedToPath"
    ${If} $2 == ""
        Return
    ${EndIf}
    ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
    StrLen $1 $0
    ${If} $1 >= ${NSIS_MAX_STRLEN}
        MessageBox MB_OK|MB_ICONEXCLAMATION "The PATH is too long for this uninstaller to change safely: take $2 out of it by hand." /SD IDOK
        Return
    ${EndIf}

    StrCpy $1 ";$0;"
    ${Do}
        ${WordReplace} $1 ";$2;" ";" "+" $3
        ${If} $3 == $1
            ${Break}
        ${EndIf}
        StrCpy $1 $3
    ${Loop}
    ${If} $1 == ";$0;"
        Return
    ${EndIf}
    ; Without the semicolons added above.
    StrCpy $1 $1 "" 1
    StrCpy $1 $1 -1
    WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $1
    !insertmacro EnvironmentChangedNotice
FunctionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"

    Delete "$INSTDIR\vaxo.exe"
    Delete "$INSTDIR\vaxo-cli.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\OFL-Montserrat.txt"
    Delete "$INSTDIR\Uninstall.exe"
    ; Only emptied folders go: anything else a user put there stays, and so does the maker's
    ; folder while another of its programs lives in it.
    RMDir "$INSTDIR"
    RMDir "$PROGRAMFILES64\${MAKER}"

    !insertmacro UnregisterFileType "preset" "${PRESET_TYPE}"
    !insertmacro UnregisterFileType "syx" "${SYX_TYPE}"
    StrCpy $FileTypesChanged 1
    Call un.RemoveFromPath

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    !insertmacro FileTypesChangedNotice
SectionEnd
