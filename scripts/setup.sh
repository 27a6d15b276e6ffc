#!/usr/bin/env bash
# Installs what building vaxo needs on a Debian machine, then configures the build.
#   bash scripts/setup.sh editor   what the editor and vaxo-cli need to build and run (scripts/run.sh)
#   bash scripts/setup.sh package  that, and what `cpack -G DEB` needs to make the Debian package
#   bash scripts/setup.sh windows  the editor's packages and the Windows cross toolchain
#                                  (scripts/build-windows.sh); configures no Linux build
#   bash scripts/setup.sh test     all that, the test, benchmark, formatting and fuzzing tools, the
#                                  package checkers and Wine (scripts/test.sh)
# Fast and quiet when everything is already there: apt-get runs only for missing packages, and the
# build folder is configured again only when the tests must be switched on.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VAXO_BUILD_DIR:-$root/build}"
mode="${1:-editor}"

# ca-certificates lets the fonts of the About window be fetched over HTTPS (scripts/fetch-fonts.sh).
# vaxo-cli draws the PDF of its sheet with cairo.
packages=(
    juce-modules-source cmake ninja-build g++ pkg-config ccache
    libxml2-dev fonts-dejavu-core python3-fonttools ca-certificates libcairo2-dev
)
# dpkg-shlibdeps (dpkg-dev) works out the package's dependencies; CPack finds the programs with file.
package_packages=(dpkg-dev file)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool x11-utils
    desktop-file-utils libxml2-utils
    shared-mime-info xdg-utils libfile-mimeinfo-perl
    clang libclang-rt-14-dev clang-format
    lintian appstream man-db groff-base
    poppler-utils
)
# The Windows build: the MinGW-w64 compilers and zlib, NSIS for the installer, dpkg-source (dpkg-dev)
# to unpack the Debian sources of the libraries built for Windows, and GoogleTest's sources.
windows_packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nsis dpkg-dev libgtest-dev)
# Its tests under Wine (tests/windows_test.sh): Wine, and the tools that read the program's icons
# and compare its window with the Linux one.
wine_packages=(wine wine64 icoutils imagemagick)

case "$mode" in
editor) ;;
package) packages+=("${package_packages[@]}") ;;
windows) packages+=("${windows_packages[@]}") ;;
test) packages+=("${package_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: bash scripts/setup.sh [editor|package|windows|test]" >&2
    exit 2
    ;;
esac

# Prints those of the given packages that are not installed.
missing_of()
{
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || echo "$package"
    done
}

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
apt_install()
{
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"
}

mapfile -t missing < <(missing_of "${packages[@]}")

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    apt_install "${missing[@]}" >/dev/null
fi

# The Windows build and its tests under Wine are optional in the test command: when these cannot
# be installed, only those tests are skipped.
if [ "$mode" = test ]; then
    mapfile -t windows_missing < <(missing_of "${windows_packages[@]}" "${wine_packages[@]}")
    if ((${#windows_missing[@]})); then
        echo "Installing for the Windows build and its tests: ${windows_missing[*]}"
        { apt_install "${windows_missing[@]}" >/dev/null 2>&1 ||
            { "${sudo_cmd[@]}" apt-get update -qq >/dev/null 2>&1 &&
                apt_install "${windows_missing[@]}" >/dev/null 2>&1; }; } ||
            echo "The Windows toolchain or Wine could not be installed; the Windows tests will be skipped."
    fi
fi

if [ -x "$root/scripts/fetch-fonts.sh" ]; then
    bash "$root/scripts/fetch-fonts.sh" || echo "Montserrat fonts unavailable; the default typeface will be used."
fi

# The Windows build has a folder of its own (scripts/build-windows.sh).
[ "$mode" != windows ] || exit 0

# One build folder serves both commands. The editor's command leaves the tests as they are
# configured (building only the editor costs nothing for them); the test command switches them on
# once. Neither changes what JUCE is compiled with, so switching never rebuilds it. Ninja checks
# an unchanged build in a fraction of the time make takes; a folder made earlier keeps its
# generator.
cache="$build_dir/CMakeCache.txt"
if [ ! -f "$cache" ]; then
    testing=OFF
    [ "$mode" = test ] && testing=ON
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING="$testing" >/dev/null
elif [ "$mode" = test ] && ! grep -q '^BUILD_TESTING:BOOL=ON$' "$cache"; then
    cmake -S "$root" -B "$build_dir" -DBUILD_TESTING=ON >/dev/null
fi
