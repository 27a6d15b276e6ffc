# Cross-builds for 64-bit Windows with Debian's MinGW-w64 compilers (the POSIX-threads flavour,
# which C++ threads and JUCE's own threading need), from the same sources and CMake project:
#
#   cmake -S . -B build/windows/vaxo -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
#         -DVAXO_WINDOWS_DEPS=<prefix of the libraries built by scripts/windows-deps.sh>
#
# scripts/build-windows.sh does all of it. The programs link the C and C++ runtimes statically,
# so the .exe files need no DLLs beside them.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VAXO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VAXO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VAXO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VAXO_MINGW_TRIPLE}-windres)

# The libraries Debian has no MinGW build of (libpng, libjpeg, libxml2, GoogleTest) are built into
# a prefix of their own; the compilers and try_compile projects see it too.
if(NOT VAXO_WINDOWS_DEPS AND DEFINED ENV{VAXO_WINDOWS_DEPS})
    set(VAXO_WINDOWS_DEPS "$ENV{VAXO_WINDOWS_DEPS}")
endif()
set(VAXO_WINDOWS_DEPS "${VAXO_WINDOWS_DEPS}" CACHE PATH "Prefix of the libraries built for Windows")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VAXO_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${VAXO_MINGW_TRIPLE})
if(VAXO_WINDOWS_DEPS)
    list(PREPEND CMAKE_FIND_ROOT_PATH "${VAXO_WINDOWS_DEPS}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# JUCE's modules are sources, the same for every platform; Debian keeps their CMake package beside
# the host's libraries, outside the Windows search roots, so it is named directly.
if(NOT JUCE_DIR)
    file(GLOB vaxo_juce_configs /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake)
    if(vaxo_juce_configs)
        list(GET vaxo_juce_configs 0 vaxo_juce_config)
        get_filename_component(JUCE_DIR "${vaxo_juce_config}" DIRECTORY)
        set(JUCE_DIR "${JUCE_DIR}" CACHE PATH "JUCE's CMake package (host path; the modules are sources)")
    endif()
endif()

# libxml2 is linked statically, so its headers must not declare its data as imported from a DLL.
set(CMAKE_C_FLAGS_INIT "-DLIBXML_STATIC")
set(CMAKE_CXX_FLAGS_INIT "-DLIBXML_STATIC")

# Debian's MinGW zlib comes as a DLL import library and as a static one; the programs take the latter.
set(ZLIB_USE_STATIC_LIBS ON)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
