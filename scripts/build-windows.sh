#!/usr/bin/env bash
# Cross-builds vaxo for 64-bit Windows from the same sources and CMake project, with Debian's
# MinGW-w64 toolchain and JUCE modules:
#
#   bash scripts/build-windows.sh [FOLDER]        (FOLDER defaults to build/windows)
#
# Installs what is missing of the toolchain first (scripts/setup.sh windows). libjpeg, libpng,
# libxml2 and GoogleTest built for Windows come from the machine's cache, where
# scripts/windows-deps.sh builds them once for every clone.
# FOLDER/vaxo         the CMake build: src/app/vaxo_artefacts/Release/vaxo.exe, src/cli/vaxo-cli.exe,
#                     and the test program under tests/ (run it under Wine: tests/windows_test.sh)
# FOLDER/vaxo/packages  vaxo-<version>-windows-x64.zip and vaxo-<version>-windows-x64-setup.exe
#
# Builds only what changed since the last run; the JUCE libraries are compiled once, through
# ccache. Exits 77, with one line saying why, when the toolchain or the libraries' sources cannot
# be had on this machine; 1 when the build fails.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="${1:-$root/build/windows}"
mkdir -p "$folder"
folder="$(cd "$folder" && pwd)"
jobs="${VAXO_JOBS:-2}"

skip()
{
    echo "SKIPPED: $*" >&2
    exit 77
}

toolchain_packages="g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nsis (scripts/setup.sh windows installs them)"
bash "$root/scripts/setup.sh" windows >&2 || true
command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
    skip "no Windows build: the MinGW-w64 compiler is not installed; it needs $toolchain_packages"
[ -f /usr/x86_64-w64-mingw32/lib/libz.a ] ||
    skip "no Windows build: zlib for MinGW-w64 is not installed; it needs $toolchain_packages"
command -v makensis >/dev/null ||
    skip "no Windows build: NSIS is not installed; it needs $toolchain_packages"

status=0
deps="$(bash "$root/scripts/windows-deps.sh")" || status=$?
case "$status" in
0) ;;
3) skip "no Windows build: the sources of its libraries could not be fetched from Debian (see above)" ;;
*) exit 1 ;;
esac

# Earlier builds kept the libraries in the build folder; the cache holds them now.
if [ -f "$folder/deps/.vaxo-deps" ]; then
    rm -rf -- "$folder/deps"
fi

# The libraries' folder changes with their key, and CMake's cached search results name the old
# one: a new folder is configured afresh (what was compiled before comes back from ccache).
build="$folder/vaxo"
if [ -f "$build/CMakeCache.txt" ] && ! grep -qxF "VAXO_WINDOWS_DEPS:PATH=$deps" "$build/CMakeCache.txt"; then
    rm -rf -- "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
        -DVAXO_WINDOWS_DEPS="$deps" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >"$folder/configure.log" 2>&1 || {
        cat "$folder/configure.log" >&2
        echo "build-windows: configuring the Windows build failed" >&2
        exit 1
    }
fi

cmake --build "$build" -j"$jobs" >"$folder/build.log" 2>&1 || {
    grep -E "error|Error" "$folder/build.log" | head -n 40 >&2
    echo "build-windows: the Windows build failed; the whole log is $folder/build.log" >&2
    exit 1
}

echo "build-windows: vaxo.exe, vaxo-cli.exe and the Windows tests are built in $build;" \
    "the zip and the installer are in $build/packages"
