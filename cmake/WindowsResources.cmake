# What Windows reads from the programs themselves (Explorer's Details tab, installers, the loader):
#   vaxo.exe      a version resource and an application manifest (per-monitor DPI awareness,
#                 common controls version 6, the versions of Windows it was made for) beside the
#                 two icons JUCE makes of the program's icon
#   vaxo-cli.exe  the same version resource, and the program's icon
#
# JUCE writes a resource script for vaxo.exe whose version resource lacks the numeric product
# version, the file type, the copyright and the original file name. Its hook for a script of one's
# own is a quoted preprocessor definition, which windres loses on its way to the preprocessor, so
# ours takes the place of JUCE's script and carries JUCE's two icons itself.

string(SUBSTRING "${VAXO_RELEASE_DATE}" 0 4 vaxo_release_year)
set(VAXO_MAKER "MorrowHale")
set(VAXO_COPYRIGHT "Copyright © ${vaxo_release_year} ${VAXO_MAKER}")
set(VAXO_NUMERIC_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
string(REPLACE "." "," VAXO_VERSION_COMMAS "${VAXO_NUMERIC_VERSION}")
set(vaxo_resources_dir "${PROJECT_BINARY_DIR}/packaging/resources")

configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/vaxo.manifest.in" "${vaxo_resources_dir}/vaxo.manifest" @ONLY)

# Writes a resource script for one program and returns its path in out_var.
function(vaxo_version_resource out_var file_name description extra)
    set(VAXO_FILE_NAME "${file_name}")
    get_filename_component(VAXO_INTERNAL_NAME "${file_name}" NAME_WE)
    set(VAXO_FILE_DESCRIPTION "${description}")
    set(VAXO_EXTRA_RESOURCES "${extra}")
    set(script "${vaxo_resources_dir}/${VAXO_INTERNAL_NAME}.rc")
    configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in" "${script}" @ONLY)
    set(${out_var} "${script}" PARENT_SCOPE)
endfunction()

get_target_property(vaxo_icon_file vaxo JUCE_ICON_FILE)

# 1 is the manifest a process is created with; 24 is the manifest resource type.
vaxo_version_resource(vaxo_rc "vaxo.exe" "vaxo, the editor for the VAXO controller"
                      "IDI_ICON1 ICON \"${vaxo_icon_file}\"\nIDI_ICON2 ICON \"${vaxo_icon_file}\"\n1 24 \"${vaxo_resources_dir}/vaxo.manifest\"")
get_target_property(vaxo_sources vaxo SOURCES)
list(FILTER vaxo_sources EXCLUDE REGEX "/JuceLibraryCode/resources\\.rc$")
set_target_properties(vaxo PROPERTIES SOURCES "${vaxo_sources}")
target_sources(vaxo PRIVATE "${vaxo_rc}")
set_source_files_properties("${vaxo_rc}" TARGET_DIRECTORY vaxo PROPERTIES
                            OBJECT_DEPENDS "${vaxo_icon_file};${vaxo_resources_dir}/vaxo.manifest")

vaxo_version_resource(vaxo_cli_rc "vaxo-cli.exe" "vaxo-cli, the VAXO editor's command-line tool"
                      "IDI_ICON1 ICON \"${vaxo_icon_file}\"")
target_sources(vaxo-cli PRIVATE "${vaxo_cli_rc}")
set_source_files_properties("${vaxo_cli_rc}" TARGET_DIRECTORY vaxo-cli PROPERTIES OBJECT_DEPENDS "${vaxo_icon_file}")
