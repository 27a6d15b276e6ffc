#!/usr/bin/env bash
# Builds, for 64-bit Windows, the libraries the Windows build needs and Debian ships no MinGW build
# of: libjpeg and libpng (JUCE's image codecs; Debian's JUCE comes without its bundled copies),
# libxml2 (the preset reader) and GoogleTest (the test programs), as static libraries, once per
# machine, and prints the folder (the install prefix) that holds them:
#
#   bash scripts/windows-deps.sh
#
# The sources are Debian's own source packages, with Debian's patches (security fixes included),
# fetched with apt from the deb-src twins of the Debian sources this machine is configured with. apt
# checks every file against the archive's signed index; on top of that, each upstream tarball must
# have one of the SHA-256 sums written below, so a different upstream release never slips in.
# GoogleTest is built from the sources Debian's libgtest-dev installs.
#
# The libraries are kept outside the checkout, so that every clone on the machine shares them:
# ${XDG_CACHE_HOME:-~/.cache}/vaxo/windows-deps/ID, where ID is the start of the SHA-256 of a key
# naming all they are made from: this script and the toolchain file (their SHA-256), the version
# of each source package the archive serves (the newest with the expected upstream tarball), and
# the installed versions of GoogleTest and of the MinGW-w64 compilers, binutils, headers and zlib.
# The source index is refreshed on every run, in seconds, so that an update in the archive makes
# a new key; without the network the versions found last stand. A new key builds the libraries
# again.
#
# An entry is built under a temporary name and renamed into place when it is complete, with a
# marker (.vaxo-cache) that holds its key and the SHA-256 of every file. The marker is checked
# before each use: a missing marker, another key, a missing, changed or extra file, and the entry
# is built again. A lock in the cache folder lets one run at a time check or build: a second
# clone waits for the first, then uses what it built. Entries unused for 30 days are removed.
#
# Exits 3 when the sources cannot be had (no network, no such version in the archive), 1 when a
# build fails. Progress and errors go to standard error; standard output is the prefix alone.
set -euo pipefail
shopt -s nullglob

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
script="$root/scripts/windows-deps.sh"
toolchain="$root/cmake/toolchains/mingw-w64-x86_64.cmake"
jobs="${VAXO_JOBS:-2}"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/vaxo/windows-deps"
apt_state="$cache/apt"

# source package | upstream tarball in it | SHA-256 of that tarball
sources=(
    "libjpeg-turbo|libjpeg-turbo_2.1.5.orig.tar.gz|254f3642b04e309fee775123133c6464181addc150499561020312ec61c1bf7c"
    "libpng1.6|libpng1.6_1.6.39.orig.tar.gz|a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441"
    "libxml2|libxml2_2.9.14+dfsg.orig.tar.xz|4fe913dec8b1ab89d13b489b419a8203176ea39e931eaa0d25b17eafb9c279e9"
)
googletest_source=/usr/src/googletest
# The installed packages that shape the libraries: GoogleTest's sources and the cross toolchain.
installed_packages=(
    googletest g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix-runtime
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev libz-mingw-w64-dev
)

say() { echo "windows-deps: $*" >&2; }

mkdir -p "$cache"
exec 9>"$cache/lock"
if ! flock -n 9; then
    say "another run is checking or building the Windows libraries on this machine; waiting for it"
    flock 9
fi
# What a stopped run left behind; nobody else builds while the lock is held.
rm -rf -- "$cache"/*.partial "$cache"/*.work

# The deb-src twins of the configured Debian sources, in a private apt state, so that the
# machine's own apt configuration stays as it is.
derive_deb_src()
{
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$file"
    done >"$apt_state/sources/deb-src.list"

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
    done >"$apt_state/sources/deb-src.sources"
}

apt_options=(
    -o "Dir::Etc::SourceList=$apt_state/sources/deb-src.list"
    -o "Dir::Etc::SourceParts=$apt_state/sources"
    -o "Dir::State::Lists=$apt_state/lists"
    -o "Dir::Cache=$apt_state/cache"
    -o "APT::Sandbox::User=root"
)

# The versions of a source package in the index whose upstream tarball has the expected SHA-256
# (the index's Checksums-Sha256 field), newest first.
candidate_versions()
{
    local package="$1" tarball="$2" sum="$3"
    apt-cache "${apt_options[@]}" showsrc "$package" 2>/dev/null |
        awk -v tarball="$tarball" -v sum="$sum" '
            BEGIN { RS = "" }
            {
                version = ""; listed = 0; sums = 0
                n = split($0, lines, "\n")
                for (i = 1; i <= n; i++) {
                    if (lines[i] ~ /^Version: /) version = substr(lines[i], 10)
                    if (lines[i] ~ /^[^ ]/) sums = (lines[i] ~ /^Checksums-Sha256:/)
                    else if (sums) {
                        split(lines[i], field, " ")
                        if (field[1] == sum && field[3] == tarball) listed = 1
                    }
                }
                if (listed && version != "") print version
            }' | sort -u -r -V
}

# The version of a source package to build: the newest candidate whose .dsc the archive serves (a
# mirror may list a version before it holds its files, or after it dropped them); only the small
# .dsc is fetched. The answer is remembered for a run without the network.
resolve_version()
{
    local package="$1" remembered="$apt_state/$1.version" version uri
    # Without the network, asking the archive would only wait for its timeouts.
    if [ "$index_refreshed" = no ] && [ -s "$remembered" ]; then
        cat "$remembered"
        return 0
    fi
    for version in $(candidate_versions "$@"); do
        uri="$(apt-get "${apt_options[@]}" -qq --print-uris source "$package=$version" 2>/dev/null |
            sed -n "s/^'\([^']*\.dsc\)' .*/\1/p" | head -n 1)"
        [ -n "$uri" ] || continue
        rm -f "$apt_state/probe.dsc"
        if timeout -k 5 60 /usr/lib/apt/apt-helper "${apt_options[@]}" -o Acquire::http::Timeout=20 \
            -o Acquire::https::Timeout=20 download-file "$uri" "$apt_state/probe.dsc" >/dev/null 2>&1; then
            echo "$version" >"$remembered"
            echo "$version"
            return 0
        fi
    done
    if [ -s "$remembered" ]; then
        cat "$remembered"
    fi
}

mkdir -p "$apt_state/sources" "$apt_state/lists/partial" "$apt_state/cache/archives/partial"
derive_deb_src
index_refreshed=yes
if ! timeout -k 5 120 apt-get "${apt_options[@]}" -qq -o Acquire::Retries=1 -o Acquire::http::Timeout=20 \
    -o Acquire::https::Timeout=20 update >"$apt_state/update.log" 2>&1; then
    say "the Debian source index could not be refreshed (see $apt_state/update.log); using the last one"
    index_refreshed=no
fi

[ -f "$googletest_source/CMakeLists.txt" ] || {
    echo "windows-deps: GoogleTest's sources are not in $googletest_source (package libgtest-dev)" >&2
    exit 3
}

key="recipe $(cat "$script" "$toolchain" | sha256sum | cut -d' ' -f1)"
declare -A versions
for source_line in "${sources[@]}"; do
    IFS='|' read -r package tarball sum <<<"$source_line"
    versions[$package]="$(resolve_version "$package" "$tarball" "$sum")"
    [ -n "${versions[$package]}" ] || {
        echo "windows-deps: Debian serves no source of $package with $tarball (SHA-256 $sum)" >&2
        exit 3
    }
    key+=$'\n'"source $package ${versions[$package]}"
done
for package in "${installed_packages[@]}"; do
    key+=$'\n'"installed $package $(dpkg-query -W -f='${Version}' "$package" 2>/dev/null || echo none)"
done

id="$(printf '%s\n' "$key" | sha256sum | cut -c1-16)"
entry="$cache/$id"
marker_name=.vaxo-cache
marker="$entry/$marker_name"

# The marker: a title line, the key, an empty line, then sha256sum's lines for every file.
entry_is_complete()
{
    [ -f "$marker" ] || return 1
    [ "$(sed -n '2,/^$/p' "$marker" | sed '/^$/d')" = "$key" ] || return 1
    local sums
    sums="$(sed '1,/^$/d' "$marker")"
    [ -n "$sums" ] || return 1
    [ "$(printf '%s\n' "$sums" | cut -c67- | sort)" = "$(cd "$entry" && find . ! -type d ! -path "./$marker_name" | sort)" ] ||
        return 1
    (cd "$entry" && printf '%s\n' "$sums" | sha256sum --check --strict --quiet >/dev/null 2>&1)
}

forget_unused_entries()
{
    local other
    for other in "$cache"/????????????????; do
        [ "$other" != "$entry" ] || continue
        if [ ! -f "$other/$marker_name" ] || [ -n "$(find "$other/$marker_name" -mtime +30)" ]; then
            rm -rf -- "$other"
        fi
    done
}

if [ -e "$entry" ]; then
    if entry_is_complete; then
        touch "$marker"
        forget_unused_entries
        echo "$entry"
        exit 0
    fi
    say "the libraries in $entry are incomplete or damaged; building them again"
    rm -rf -- "$entry"
fi

# Installed with DESTDIR: the files are written under $stage with the paths they will have in the
# entry, so that the rename leaves every path written into them (CMake's package files) true.
work="$entry.work"
stage="$entry.partial"
staged="$stage$entry"
mkdir -p "$work/src" "$staged"
# ccache finds what an earlier build compiled, whatever the key: paths under the work folder are
# hashed relative to it.
export CCACHE_BASEDIR="$work"

cmake_build()
{
    local name="$1" source="$2"
    shift 2
    say "building $name"
    cmake -S "$source" -B "$work/build/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVAXO_WINDOWS_DEPS="$staged" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$entry" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" \
        >"$work/$name.log" 2>&1 &&
        cmake --build "$work/build/$name" -j"$jobs" >>"$work/$name.log" 2>&1 &&
        DESTDIR="$stage" cmake --install "$work/build/$name" >>"$work/$name.log" 2>&1 || {
        echo "windows-deps: building $name failed; the last lines of $work/$name.log:" >&2
        tail -n 30 "$work/$name.log" >&2
        exit 1
    }
}

say "building the Windows libraries for ${XDG_CACHE_HOME:-~/.cache}/vaxo/windows-deps/$id (once per machine)"
declare -A unpacked
for source_line in "${sources[@]}"; do
    IFS='|' read -r package tarball sum <<<"$source_line"
    version="${versions[$package]}"
    folder="$work/src/$package-$version"
    mkdir -p "$folder"
    if ! (cd "$folder" && apt-get "${apt_options[@]}" -qq source --download-only "$package=$version" \
        >"$work/$package.fetch.log" 2>&1) ||
        [ "$(sha256sum "$folder/$tarball" 2>/dev/null | cut -d' ' -f1)" != "$sum" ]; then
        echo "windows-deps: $package $version with $tarball (SHA-256 $sum) could not be fetched from Debian:" >&2
        tail -n 5 "$work/$package.fetch.log" >&2
        exit 3
    fi
    dsc="$(ls "$folder"/*.dsc)"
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

# JUCE reads and writes images through these; nothing else of either library is needed.
cmake_build libjpeg "${unpacked[libjpeg-turbo]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
# JUCE's loader asks for libjpeg's internal declarations too, which Debian's libjpeg-dev installs
# and the upstream build does not.
cp "${unpacked[libjpeg-turbo]}/jpegint.h" "$staged/include/"
# libjpeg's Windows configuration leaves "boolean" to the Windows headers when they came first;
# JUCE includes libjpeg inside a namespace of its own and looks for it there, so the type is
# declared unconditionally (the same unsigned char the Windows headers declare).
sed -i '/^#ifndef __RPCNDR_H__/{N;N;s/^#ifndef __RPCNDR_H__[^\n]*\n\(typedef unsigned char boolean;\)\n#endif/\1/}' \
    "$staged/include/jconfig.h"
grep -B1 -A1 -x 'typedef unsigned char boolean;' "$staged/include/jconfig.h" | grep -q RPCNDR && {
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

sums="$(cd "$staged" && find . ! -type d | sort | xargs -d '\n' sha256sum)"
printf "vaxo's Windows libraries, complete, built from:\n%s\n\n%s\n" "$key" "$sums" >"$staged/$marker_name"
mv -T "$staged" "$entry"
rm -rf -- "$stage" "$work"
forget_unused_entries
say "libjpeg, libpng, libxml2 and GoogleTest for Windows are in $entry"
echo "$entry"
