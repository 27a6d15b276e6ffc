#!/usr/bin/env bash
# Builds the Debian package from this build folder with CPack, into a temporary folder, and checks
# it as a packager would before anyone installs it: its name, control fields and library
# dependencies, the files it holds and where, the launcher entry, the AppStream metadata, the
# manual pages, that the packaged vaxo-cli answers with the package's version, and lintian.
# Nothing is installed on this machine.
set -u
build_dir="$(cd "$1" && pwd)"

fail()
{
    echo "FAILED: $*" >&2
    exit 1
}

for tool in cpack dpkg-deb dpkg-shlibdeps file lintian appstreamcli desktop-file-validate man; do
    command -v "$tool" >/dev/null || {
        echo "SKIPPED: $tool is not installed (scripts/setup.sh installs it)" >&2
        exit 77
    }
done
[ -f "$build_dir/CPackConfig.cmake" ] || fail "no CPack configuration in $build_dir"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")"
architecture="$(dpkg --print-architecture)"
[ -n "$version" ] || fail "no project version in $build_dir/CMakeCache.txt"

(cd "$work" && cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
    fail "cpack failed: $(cat "$work/cpack.log")"

deb="$work/out/vaxo_${version}_${architecture}.deb"
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$work/out")"

field()
{
    dpkg-deb -f "$deb" "$1"
}

[ "$(field Package)" = "vaxo" ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is $version"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Section)" = "sound" ] || fail "Section is '$(field Section)'"

# The dependencies are what dpkg-shlibdeps read off the programs: the C and C++ runtimes, the
# libraries JUCE links on Linux, and libxml2 for the preset reader.
depends="$(field Depends)"
for library in libc6 libstdc++6 libasound2 libfreetype6 libxml2 zlib1g; do
    [[ ", $depends," == *", $library "* ]] || fail "Depends lacks $library: $depends"
done

# What the package holds, and nothing outside /usr; every file owned by root.
contents="$(dpkg-deb -c "$deb")" || fail "dpkg-deb -c failed"
paths="$(awk '{ print $6 }' <<<"$contents" | sed 's|^\./|/|')"
expected=(
    /usr/bin/vaxo /usr/bin/vaxo-cli
    /usr/share/applications/vaxo.desktop
    /usr/share/metainfo/com.morrowhale.vaxo.metainfo.xml
    /usr/share/mime/packages/vaxo.xml
    /usr/share/icons/hicolor/scalable/apps/vaxo.svg
    /usr/share/man/man1/vaxo.1.gz /usr/share/man/man1/vaxo-cli.1.gz
    /usr/share/doc/vaxo/copyright /usr/share/doc/vaxo/changelog.gz
)
for size in 16 24 32 48 64 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/vaxo.png")
done
if grep -q "VAXO_HAS_MONTSERRAT 1" "$build_dir/src/ui/asset_config/EmbeddedFonts.h" 2>/dev/null; then
    expected+=(/usr/share/doc/vaxo/OFL-Montserrat.txt)
fi
if grep -q "VAXO_HAS_DEFAULT_FACE 1" "$build_dir/src/ui/asset_config/EmbeddedFonts.h" 2>/dev/null; then
    expected+=(/usr/share/doc/vaxo/VaxoSans-LICENSE.txt)
fi
for path in "${expected[@]}"; do
    grep -qxF "$path" <<<"$paths" || fail "the package lacks $path; it holds:
$paths"
done
stray="$(grep -v '^/usr/' <<<"$paths" | grep -vx '/')"
[ -z "$stray" ] || fail "the package puts files outside /usr: $stray"
[ -z "$(awk '$2 != "root/root"' <<<"$contents")" ] || fail "files not owned by root: $(awk '$2 != "root/root"' <<<"$contents")"
for program in vaxo vaxo-cli; do
    grep -qE "^-rwxr-xr-x .* \./usr/bin/$program\$" <<<"$contents" || fail "/usr/bin/$program is not an executable of mode 0755"
done

root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"

# The launcher entry names the program where the package puts it.
entry="$root/usr/share/applications/vaxo.desktop"
report="$(desktop-file-validate "$entry" 2>&1)" || fail "the launcher entry is not valid: $report"
[ -z "$report" ] || fail "desktop-file-validate complains: $report"
grep -qx "Exec=/usr/bin/vaxo %f" "$entry" || fail "the launcher entry runs $(sed -n 's/^Exec=//p' "$entry")"

# AppStream: valid alone and with the launcher entry and icon beside it, for this release.
metainfo="$root/usr/share/metainfo/com.morrowhale.vaxo.metainfo.xml"
report="$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)" || fail "appstreamcli validate: $report"
report="$(appstreamcli validate-tree --no-net "$root" 2>&1)" || fail "appstreamcli validate-tree: $report"
grep -q "<id>com.morrowhale.vaxo</id>" "$metainfo" || fail "the metainfo file's id is not its name"
grep -q '<launchable type="desktop-id">vaxo.desktop</launchable>' "$metainfo" || fail "the metainfo names no vaxo.desktop"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" || fail "the metainfo has no release $version"

# The manual pages as installed: they render without warnings and name the package's version.
for page in vaxo vaxo-cli; do
    file="$root/usr/share/man/man1/$page.1.gz"
    gzip -t "$file" || fail "$page.1.gz is not gzip"
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat man --warnings=w -E UTF-8 -l "$file" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "$page.1.gz renders with warnings: $warnings"
    text="$(LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat man -E UTF-8 -l "$file" 2>/dev/null)"
    grep -q '^NAME$' <<<"$text" || fail "$page.1.gz renders without NAME"
    grep -q "vaxo $version" <<<"$text" || fail "$page.1.gz does not name version $version"
done
grep -q "amidi" <(zcat "$root/usr/share/man/man1/vaxo-cli.1.gz") || fail "vaxo-cli.1 has no example with amidi"

# The packaged command-line tool runs, with the libraries the dependencies name.
answer="$("$root/usr/bin/vaxo-cli" --version 2>&1)" || fail "the packaged vaxo-cli --version failed: $answer"
[ "$answer" = "$version" ] || fail "the packaged vaxo-cli says '$answer', the package is $version"

# lintian may run as root but says it would rather not; that line is not a finding.
lintian --fail-on error --info "$deb" >"$work/lintian.log" 2>&1
lintian_status=$?
findings="$(grep -v 'running with root privileges' "$work/lintian.log")"
[ $lintian_status -eq 0 ] || fail "lintian reports errors:
$findings"

# The packaged editor, stripped as it is, starts on a bare X server, shows and draws its window
# and ends cleanly when asked to close it. Its preset library goes to a temporary home. Last, as
# a machine where Xvfb cannot start skips the test here.
xwindow="$build_dir/tests/xwindow"
if [ -x "$xwindow" ] && command -v Xvfb >/dev/null; then
    here="$(cd "$(dirname "$0")" && pwd)"
    source "$here/support/xvfb.sh"
    start_xvfb
    trap 'stop_xvfb; rm -rf "$work"' EXIT
    mkdir "$work/home"
    started="$(env -u XDG_CONFIG_HOME HOME="$work/home" "$xwindow" launch "$root/usr/bin/vaxo" 2>"$work/vaxo.log")" ||
        fail "the packaged vaxo showed no window: $started $(cat "$work/vaxo.log")"
    [[ "$started" == *" status=0" ]] || fail "the packaged vaxo did not end cleanly: $started"
else
    echo "the packaged vaxo was not started: no xwindow tool or no Xvfb"
fi

echo "$(basename "$deb"): $(wc -l <<<"$paths") entries, Depends: $depends"
[ -z "$findings" ] || echo "lintian: $findings"
