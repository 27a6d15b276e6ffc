include(GNUInstallDirs)

# vaxo_add_manual_page(TEMPLATE): fills the version and release date into a manual page source
# ("name.section.in"), compresses it as Debian expects and installs it in its section. The
# uncompressed page stays in the build folder, where the tests read it.
function(vaxo_add_manual_page template)
    get_filename_component(page "${template}" NAME_WLE)
    string(REGEX MATCH "[0-9]$" section "${page}")
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${page}")

    configure_file("${template}" "${output}" @ONLY)
    add_custom_command(OUTPUT "${output}.gz"
        COMMAND "${CMAKE_COMMAND}" -DINPUT=${output} -DOUTPUT=${output}.gz -P "${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake"
        DEPENDS "${output}" "${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake"
        COMMENT "Compressing the manual page ${page}"
        VERBATIM)
    add_custom_target("vaxo_manual_${page}" ALL DEPENDS "${output}.gz")
    install(FILES "${output}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}")
endfunction()
