#!/usr/bin/env bash
# Installs vaxo into a temporary prefix as a packager would and checks what the Linux desktop
# needs from it: the program, a valid launcher entry that names it, and the icon in the theme.
set -u
build_dir="$1"

fail()
{
    echo "FAILED: $*" >&2
    exit 1
}

command -v desktop-file-validate >/dev/null || {
    echo "SKIPPED: desktop-file-validate is not installed (package desktop-file-utils)" >&2
    exit 77
}

prefix="$(mktemp -d)"
stage="$(mktemp -d)"
trap 'rm -rf "$prefix" "$stage"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

program="$prefix/bin/vaxo"
[ -x "$program" ] || fail "no executable program at bin/vaxo"

entry="$prefix/share/applications/vaxo.desktop"
[ -f "$entry" ] || fail "no launcher entry at share/applications/vaxo.desktop"
report="$(desktop-file-validate "$entry" 2>&1)" || fail "the launcher entry is not valid: $report"
[ -z "$report" ] || fail "desktop-file-validate complains: $report"

value()
{
    sed -n "s/^$1=//p" "$entry" | head -n 1
}

[ "$(value Type)" = "Application" ] || fail "Type is '$(value Type)'"
[ "$(value Name)" = "vaxo" ] || fail "Name is '$(value Name)'"
[ -n "$(value Comment)" ] || fail "no Comment"
[ "$(value Categories)" = "AudioVideo;Audio;Midi;" ] || fail "Categories is '$(value Categories)'"
[ "$(value Exec)" = "$program %f" ] || fail "Exec is '$(value Exec)', expected the installed program $program with %f"
[ "$(value MimeType)" = "application/x-vaxo-preset;" ] || fail "MimeType is '$(value MimeType)'"
grep -q 'type="application/x-vaxo-preset"' "$prefix/share/mime/packages/vaxo.xml" 2>/dev/null ||
    fail "no definition of the preset type at share/mime/packages/vaxo.xml"
[ "$(value StartupWMClass)" = "vaxo" ] || fail "StartupWMClass is '$(value StartupWMClass)'"
icon="$(value Icon)"
[ "$icon" = "vaxo" ] || fail "Icon is '$icon'"

# Width and height from a PNG's header.
png_size()
{
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

themes="$prefix/share/icons/hicolor"
for size in 16 32 48 64 128 256; do
    png="$themes/${size}x${size}/apps/$icon.png"
    [ -f "$png" ] || fail "no ${size}x${size} icon at ${png#"$prefix"/}"
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "${png#"$prefix"/} is not a PNG"
    [ "$(png_size "$png")" = "${size}x${size}" ] || fail "${png#"$prefix"/} is $(png_size "$png")"
done

svg="$themes/scalable/apps/$icon.svg"
[ -f "$svg" ] || fail "no scalable icon at ${svg#"$prefix"/}"
if command -v xmllint >/dev/null; then
    xmllint --noout "$svg" || fail "the scalable icon is not well-formed XML"
fi
grep -q 'viewBox="0 0 512 512"' "$svg" || fail "the scalable icon is not square"

# Fonts built into the program bring their licence along.
if grep -q "VAXO_HAS_MONTSERRAT 1" "$build_dir/src/ui/asset_config/EmbeddedFonts.h" 2>/dev/null; then
    licence="$prefix/share/doc/vaxo/OFL-Montserrat.txt"
    grep -q "SIL OPEN FONT LICENSE" "$licence" 2>/dev/null || fail "the Montserrat licence is not installed beside the program"
fi
if grep -q "VAXO_HAS_DEFAULT_FACE 1" "$build_dir/src/ui/asset_config/EmbeddedFonts.h" 2>/dev/null; then
    licence="$prefix/share/doc/vaxo/VaxoSans-LICENSE.txt"
    grep -q "Bitstream Vera Fonts Copyright" "$licence" 2>/dev/null || fail "the default face's licence is not installed beside the program"
fi

# Staged installs (DESTDIR) put the files below the stage but still name the final location.
DESTDIR="$stage" cmake --install "$build_dir" --prefix /opt/vaxo >/dev/null || fail "staged install failed"
staged="$stage/opt/vaxo/share/applications/vaxo.desktop"
[ -f "$staged" ] || fail "staged install wrote no launcher entry"
grep -qx "Exec=/opt/vaxo/bin/vaxo %f" "$staged" || fail "staged entry names $(sed -n 's/^Exec=//p' "$staged")"

echo "installed program, valid launcher entry opening presets, their type and icons (16 to 256 px and scalable) under a temporary prefix"
