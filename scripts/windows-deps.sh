#!/usr/bin/env bash
# Builds, for 64-bit Windows, the libraries the Windows build needs and Debian ships no MinGW build
# of: libjpeg and libpng (JUCE's image codecs; Debian's JUCE comes without its bundled copies),
# libxml2 (the preset reader) and GoogleTest (the test programs). They go, as static libraries,
# into the prefix given as the only argument.
#
# The sources are Debian's own source packages, with Debian's patches (security fixes included),
# fetched with apt from the deb-src twins of the Debian sources this machine is configured with. apt
# checks every file against the archive's signed index; on top of that, each upstream tarball must
# have one of the SHA-256 sums written below, so a different upstream release never slips in.
# GoogleTest is built from the sources Debian's libgtest-dev installs.
#
# Does nothing when the prefix is complete and this recipe has not changed since. Exits 3 when
# the sources cannot be had (no network, no such version in the archive), 1 when a build fails.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prefix="${1:?usage: windows-deps.sh PREFIX}"
mkdir -p "$prefix"
prefix="$(cd "$prefix" && pwd)"
toolchain="$root/cmake/toolchains/mingw-w64-x86_64.cmake"
jobs="${VAXO_JOBS:-2}"

# source package | upstream tarball in it | SHA-256 of that tarball
sources=(
    "libjpeg-turbo|libjpeg-turbo_2.1.5.orig.tar.gz|254f3642b04e309fee775123133c6464181addc150499561020312ec61c1bf7c"
    "libpng1.6|libpng1.6_1.6.39.orig.tar.gz|a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441"
    "libxml2|libxml2_2.9.14+dfsg.orig.tar.xz|4fe913dec8b1ab89d13b489b419a8203176ea39e931eaa0d25b17eafb9c279e9"
)
googletest_source=/usr/src/googletest

# What the prefix was built from: this script, the toolchain, and GoogleTest's version.
recipe="$(cat "${BASH_SOURCE[0]}" "$toolchain" | sha256sum | cut -d' ' -f1)-$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || true)"
stamp="$prefix/.vaxo-deps"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then
    exit 0
fi

work="$prefix.work"
rm -rf "$work"
mkdir -p "$work/apt/sources" "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"

say() { echo "windows-deps: $*"; }

# The deb-src twins of the configured Debian sources, in a private apt state, so that the
# machine's own apt configuration stays as it is.
derive_deb_src()
{
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$file"
    done >"$work/apt/sources/deb-src.list"

    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        # One stanza per paragraph; those that carry binary packages get a twin for sources.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             {
                 enabled = 1; binary = 0; out = ""
                 n = split($0, lines, "\n")
                 for (i = 1; i <= n; i++) {
                     line = lines[i]
                     if (line ~ /^#/) continue
                     if (line ~ /^Enabled:[[:space:]]*no/) enabled = 0
                     if (line ~ /^Types:/) {
                         if (line ~ /[[:space:]]deb([[:space:]]|$)/) binary = 1
                         line = "Types: deb-src"
                     }
                     out = out line "\n"
                 }
                 if (enabled && binary) print out
             }' "$file"
    done >"$work/apt/sources/deb-src.sources"
}

apt_options=(
    -o "Dir::Etc::SourceList=$work/apt/sources/deb-src.list"
    -o "Dir::Etc::SourceParts=$work/apt/sources"
    -o "Dir::State::Lists=$work/apt/lists"
    -o "Dir::Cache=$work/apt/cache"
    -o "APT::Sandbox::User=root"
)

# Fetches a source package into $work/src: the newest version the archive still serves whose
# upstream tarball has the expected sum. Prints the .dsc file's name.
fetch_source()
{
    local package="$1" tarball="$2" sum="$3" version folder
    for version in $(apt-cache "${apt_options[@]}" showsrc "$package" 2>/dev/null |
        sed -n 's/^Version: //p' | sort -u -r -V); do
        folder="$work/src/$package-$version"
        mkdir -p "$folder"
        if (cd "$folder" && apt-get "${apt_options[@]}" -qq source --download-only "$package=$version" >/dev/null 2>&1) &&
            [ "$(sha256sum "$folder/$tarball" 2>/dev/null | cut -d' ' -f1)" = "$sum" ]; then
            ls "$folder"/*.dsc
            return 0
        fi
        rm -rf "$folder"
    done
    return 1
}

cmake_build()
{
    local name="$1" source="$2"
    shift 2
    say "building $name"
    cmake -S "$source" -B "$work/build/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVAXO_WINDOWS_DEPS="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" \
        >"$work/$name.log" 2>&1 &&
        cmake --build "$work/build/$name" -j"$jobs" >>"$work/$name.log" 2>&1 &&
        cmake --install "$work/build/$name" >>"$work/$name.log" 2>&1 || {
        echo "windows-deps: building $name failed; the last lines of $work/$name.log:" >&2
        tail -n 30 "$work/$name.log" >&2
        exit 1
    }
}

derive_deb_src
say "reading the Debian source index"
apt-get "${apt_options[@]}" -qq update >"$work/apt.log" 2>&1 || true

declare -A unpacked
for entry in "${sources[@]}"; do
    IFS='|' read -r package tarball sum <<<"$entry"
    dsc="$(fetch_source "$package" "$tarball" "$sum")" || {
        echo "windows-deps: no source of $package with $tarball (SHA-256 $sum) could be fetched from Debian" >&2
        exit 3
    }
    say "$(basename "$dsc") fetched, $tarball checked"
    # apt has checked the files against the archive's signed index, and dpkg-source checks them
    # against the .dsc; it cannot check the uploader's own signature without Debian's keyring.
    dpkg-source -x "$dsc" "$work/src/$package" >"$work/$package.unpack.log" 2>&1 || {
        echo "windows-deps: $(basename "$dsc") could not be unpacked:" >&2
        cat "$work/$package.unpack.log" >&2
        exit 1
    }
    unpacked[$package]="$work/src/$package"
done

[ -f "$googletest_source/CMakeLists.txt" ] || {
    echo "windows-deps: GoogleTest's sources are not in $googletest_source (package libgtest-dev)" >&2
    exit 3
}

rm -f "$stamp"

# JUCE reads and writes images through these; nothing else of either library is needed.
cmake_build libjpeg "${unpacked[libjpeg-turbo]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
# JUCE's loader asks for libjpeg's internal declarations too, which Debian's libjpeg-dev installs
# and the upstream build does not.
cp "${unpacked[libjpeg-turbo]}/jpegint.h" "$prefix/include/"
# libjpeg's Windows configuration leaves "boolean" to the Windows headers when they came first;
# JUCE includes libjpeg inside a namespace of its own and looks for it there, so the type is
# declared unconditionally (the same unsigned char the Windows headers declare).
sed -i '/^#ifndef __RPCNDR_H__/{N;N;s/^#ifndef __RPCNDR_H__[^\n]*\n\(typedef unsigned char boolean;\)\n#endif/\1/}' \
    "$prefix/include/jconfig.h"
grep -B1 -A1 -x 'typedef unsigned char boolean;' "$prefix/include/jconfig.h" | grep -q RPCNDR && {
    echo "windows-deps: libjpeg's jconfig.h does not have the expected shape" >&2
    exit 1
}
cmake_build libpng "${unpacked[libpng1.6]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF
# The preset reader parses files from memory: no network, no compression, no character sets
# beyond what libxml2 handles itself.
cmake_build libxml2 "${unpacked[libxml2]}" -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF \
    -DLIBXML2_WITH_LZMA=OFF -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF \
    -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_TESTS=OFF -DLIBXML2_WITH_MODULES=OFF
cmake_build googletest "$googletest_source" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

echo "$recipe" >"$stamp"
rm -rf "$work"
say "libjpeg, libpng, libxml2 and GoogleTest for Windows are in $prefix"
