# The Debian package: `cpack -G DEB` in a build folder turns what `cmake --install` puts under /usr
# into vaxo_<version>_<architecture>.deb. Its library dependencies are read off the programs by
# dpkg-shlibdeps, so they follow whatever the build linked instead of a list kept by hand.
include(GNUInstallDirs)

set(VAXO_MAINTAINER "MorrowHale <${VAXO_SUPPORT_ADDRESS}>")
# The changelog dates its entry as Debian does (RFC 2822).
execute_process(COMMAND date -u -R -d "${VAXO_RELEASE_DATE} 12:00:00" OUTPUT_VARIABLE VAXO_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# Debian keeps a package's notes in /usr/share/doc/<package>: the copyright file and a changelog,
# compressed with gzip -9n (no name, no time stamp, so a rebuild gives the same bytes).
configure_file("${PROJECT_SOURCE_DIR}/packaging/changelog.in" "${PROJECT_BINARY_DIR}/packaging/changelog" @ONLY)
add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/packaging/changelog.gz"
    COMMAND "${CMAKE_COMMAND}" -DINPUT=${PROJECT_BINARY_DIR}/packaging/changelog
            -DOUTPUT=${PROJECT_BINARY_DIR}/packaging/changelog.gz -P "${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake"
    DEPENDS "${PROJECT_BINARY_DIR}/packaging/changelog" "${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake"
    COMMENT "Compressing the changelog"
    VERBATIM)
add_custom_target(vaxo_changelog ALL DEPENDS "${PROJECT_BINARY_DIR}/packaging/changelog.gz")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" "${PROJECT_BINARY_DIR}/packaging/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vaxo)
set(CPACK_PACKAGE_VENDOR MorrowHale)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${VAXO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the VAXO MIDI controller")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The programs are installed as they were built, but without their symbol tables.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VAXO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VAXO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# amidi sends the .syx files vaxo-cli writes, as its manual page shows.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS alsa-utils)
# The long description below the summary; CPack indents its lines as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "vaxo builds the configuration of the VAXO, a small hardware MIDI controller
with four faders, push buttons, a display and button LEDs, and uploads it to
the unit as SysEx over the chosen MIDI output. Configurations are kept as
preset files in a preset library.

The package also holds vaxo-cli, which checks presets, writes the SysEx an
upload sends as a .syx file, imports .syx files and uploads from a terminal
or a script, without a display.")
include(CPack)
