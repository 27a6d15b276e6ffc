# The Windows side of the JUCE libraries (cross-built with cmake/toolchains/mingw-w64-x86_64.cmake).

# Debian's JUCE comes without the image codecs JUCE otherwise bundles; the Windows build links
# libpng and libjpeg built for it from Debian's sources (scripts/windows-deps.sh).
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
target_link_libraries(vaxo_juce_gui PUBLIC PNG::PNG JPEG::JPEG)

# JUCE's GUI code makes object files with more sections than the default COFF format allows.
target_compile_options(vaxo_juce_gui PRIVATE -Wa,-mbig-obj)

# JUCE's graphics module announces with a #warning that it draws text without DirectWrite when
# built with MinGW; that is known and accepted here, and the notice would be the build's only warning.
set_source_files_properties("${JUCE_MODULES_DIR}/juce_graphics/juce_graphics.cpp" TARGET_DIRECTORY vaxo_juce_gui
                            PROPERTIES COMPILE_OPTIONS -Wno-cpp)
