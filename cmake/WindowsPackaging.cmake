# What a Windows user downloads, made by the Windows build (scripts/build-windows.sh):
#
#   packages/vaxo-<version>-windows-x64.zip        vaxo.exe, vaxo-cli.exe, a read-me and the fonts'
#                                                  licence, in a folder of that name
#   packages/vaxo-<version>-windows-x64-setup.exe  an installer of the same files (NSIS, from
#                                                  packaging/windows/vaxo.nsi)
#
# The programs need no DLLs beside them: the C and C++ runtimes are linked in statically.

set(vaxo_package_name "vaxo-${PROJECT_VERSION}-windows-x64")
set(vaxo_packages_dir "${PROJECT_BINARY_DIR}/packages")
set(vaxo_stage "${vaxo_packages_dir}/${vaxo_package_name}")
set(vaxo_zip "${vaxo_packages_dir}/${vaxo_package_name}.zip")
set(vaxo_installer "${vaxo_packages_dir}/${vaxo_package_name}-setup.exe")
set(vaxo_installer_script "${PROJECT_SOURCE_DIR}/packaging/windows/vaxo.nsi")
file(MAKE_DIRECTORY "${vaxo_packages_dir}")

# The read-me names only the files beside it: the fonts' licence only when the fonts are built in.
set(VAXO_README_FONTS "")
if(VAXO_HAS_MONTSERRAT)
    set(VAXO_README_FONTS "\nThe About window uses the Montserrat typeface, built into vaxo.exe under the SIL Open Font\nLicense (OFL-Montserrat.txt).\n")
endif()
# Windows' own editors expect CRLF line ends.
set(vaxo_readme "${PROJECT_BINARY_DIR}/packaging/README.txt")
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in" "${vaxo_readme}" @ONLY NEWLINE_STYLE CRLF)

set(vaxo_licence_commands)
set(vaxo_licence_depends)
if(VAXO_HAS_MONTSERRAT)
    set(vaxo_licence_commands COMMAND "${CMAKE_COMMAND}" -E copy "${VAXO_FONT_LICENCE}" "${vaxo_stage}/OFL-Montserrat.txt")
    set(vaxo_licence_depends "${VAXO_FONT_LICENCE}")
endif()

# The symbols stay in the build's own programs, for debugging; the packed ones go without.
add_custom_command(OUTPUT "${vaxo_zip}"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${vaxo_stage}" "${vaxo_zip}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${vaxo_stage}"
    COMMAND "${CMAKE_COMMAND}" -E copy $<TARGET_FILE:vaxo> $<TARGET_FILE:vaxo-cli> "${vaxo_readme}" "${vaxo_stage}"
    COMMAND "${CMAKE_STRIP}" "${vaxo_stage}/vaxo.exe" "${vaxo_stage}/vaxo-cli.exe"
    ${vaxo_licence_commands}
    COMMAND "${CMAKE_COMMAND}" -E tar cf "${vaxo_zip}" --format=zip "${vaxo_package_name}"
    WORKING_DIRECTORY "${vaxo_packages_dir}"
    DEPENDS vaxo vaxo-cli "${vaxo_readme}" ${vaxo_licence_depends}
    COMMENT "Packing ${vaxo_package_name}.zip"
    VERBATIM)

# Debian's makensis runs on the build machine; the installer wears the program's own icon.
find_program(VAXO_MAKENSIS makensis)
get_target_property(vaxo_icon_file vaxo JUCE_ICON_FILE)
if(VAXO_MAKENSIS)
    add_custom_command(OUTPUT "${vaxo_installer}"
        COMMAND "${VAXO_MAKENSIS}" -V2 -NOCD "-DVERSION=${PROJECT_VERSION}" "-DSTAGE=${vaxo_stage}"
                "-DOUTFILE=${vaxo_installer}" "-DICON=${vaxo_icon_file}" "${vaxo_installer_script}"
        DEPENDS "${vaxo_zip}" "${vaxo_installer_script}" "${vaxo_icon_file}"
                "${PROJECT_SOURCE_DIR}/packaging/windows/installer-header.bmp"
                "${PROJECT_SOURCE_DIR}/packaging/windows/installer-side.bmp"
        COMMENT "Building the installer ${vaxo_package_name}-setup.exe"
        VERBATIM)
    add_custom_target(vaxo_windows_packages ALL DEPENDS "${vaxo_zip}" "${vaxo_installer}")
else()
    message(STATUS "makensis not found: the Windows build makes the zip but no installer (Debian package nsis)")
    add_custom_target(vaxo_windows_packages ALL DEPENDS "${vaxo_zip}")
endif()
