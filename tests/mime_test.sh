#!/usr/bin/env bash
# The desktop's side of a double-click on a preset: with the editor's type definition in a fresh
# shared-mime-info database, the desktop's type lookups (xdg-mime, GIO) call vaxo's presets
# application/x-vaxo-preset and leave other programs' ".preset" files alone, and the launcher entry
# opens such a file by handing its path to the program. Nothing outside the temporary folders is
# read or changed.
set -u
build_dir="$1"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"

fail()
{
    echo "FAILED: $*" >&2
    exit 1
}

command -v update-mime-database >/dev/null || {
    echo "SKIPPED: update-mime-database is not installed (package shared-mime-info)" >&2
    exit 77
}

# xdg-mime on a desktop it does not know asks File::MimeInfo's mimetype, which reads the
# database as file managers do; without it, it falls back to file(1), which knows no such types.
tools=()
command -v xdg-mime >/dev/null && command -v mimetype >/dev/null && tools+=(xdg-mime)
command -v gio >/dev/null && tools+=(gio)
if [ "${#tools[@]}" -eq 0 ]; then
    echo "SKIPPED: neither xdg-mime with mimetype (packages xdg-utils, libfile-mimeinfo-perl) nor gio (libglib2.0-bin) is installed" >&2
    exit 77
fi
if [[ " ${tools[*]} " != *" xdg-mime "* ]]; then
    echo "note: xdg-mime is not checked: install xdg-utils and libfile-mimeinfo-perl" >&2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Only the temporary database: the system's own types, and the editor's.
data="$work/data"
mkdir -p "$data/mime/packages" "$data/applications" "$work/home-data" "$work/files"
cp /usr/share/mime/packages/freedesktop.org.xml "$data/mime/packages/" || fail "no system type definitions to start from"
cp "$root/src/app/linux/vaxo-mime.xml" "$data/mime/packages/vaxo.xml"
update-mime-database "$data/mime" >/dev/null 2>&1 || fail "update-mime-database refuses the definition"

# Nobody's own choice of default programs either.
mkdir -p "$work/config" "$work/config-dirs"
export XDG_DATA_HOME="$work/home-data" XDG_DATA_DIRS="$data"
export XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/config-dirs"
# A desktop neither tool has special rules for.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
export DE=generic

query()
{
    case "$1" in
    xdg-mime) xdg-mime query filetype "$2" 2>/dev/null ;;
    gio) gio info -a standard::content-type "$2" 2>/dev/null | sed -n 's/^ *standard::content-type: //p' ;;
    esac
}

files="$work/files"
cp "$root/tests/fixtures/presets/factory.preset" "$files/Live set.preset"
cp "$root/tests/fixtures/presets/empty-vaxo.preset" "$files/empty.PRESET"
cp "$root/tests/fixtures/presets/wrong-root.preset" "$files/other program.preset"
printf '\x00\x01preset of a synthesizer\x02\x03' >"$files/synth.preset"
cp "$root/tests/fixtures/presets/factory.preset" "$files/exported.xml"

# file | whether it is a vaxo preset
cases=(
    "Live set.preset|yes"
    "empty.PRESET|yes"
    "other program.preset|no"
    "synth.preset|no"
    "exported.xml|no"
)

for tool in "${tools[@]}"; do
    for entry in "${cases[@]}"; do
        name="${entry%|*}"
        expected="${entry#*|}"
        type="$(query "$tool" "$files/$name")"
        [ -n "$type" ] || fail "$tool gives no type for $name"
        if [ "$expected" = yes ]; then
            [ "$type" = application/x-vaxo-preset ] || fail "$tool calls $name $type, not application/x-vaxo-preset"
        else
            [ "$type" != application/x-vaxo-preset ] || fail "$tool claims $name, which is no vaxo preset"
        fi
    done
done

# The launcher entry as installed, running a stand-in that notes the arguments it was given.
opened="$work/opened"
stand_in="$work/vaxo"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s.tmp" && mv "%s.tmp" "%s"\n' "$opened" "$opened" "$opened" >"$stand_in"
chmod +x "$stand_in"
sed "s|@VAXO_EXECUTABLE@|$stand_in|g" "$root/src/app/linux/vaxo.desktop.in" >"$data/applications/vaxo.desktop"
grep -qx 'MimeType=application/x-vaxo-preset;' "$data/applications/vaxo.desktop" ||
    fail "the launcher entry does not name the preset type"
if command -v update-desktop-database >/dev/null; then
    update-desktop-database "$data/applications" || fail "update-desktop-database failed"
fi

# Opens the file as a file manager's double-click does and expects the stand-in to get its path.
expect_opened()
{
    local how="$1" file="$2"
    rm -f "$opened"
    "$how" open "$file" >/dev/null 2>&1 &
    local opener=$!
    for _ in $(seq 1 100); do
        [ -f "$opened" ] && break
        sleep 0.1
    done
    wait "$opener" 2>/dev/null
    [ -f "$opened" ] || fail "$how open $file did not start the program of the launcher entry"
    [ "$(cat "$opened")" = "$file" ] || fail "$how open $file handed the program: $(cat "$opened")"
}

checked_open=""
if [[ " ${tools[*]} " == *" xdg-mime "* ]]; then
    [ "$(xdg-mime query default application/x-vaxo-preset)" = vaxo.desktop ] ||
        fail "xdg-mime does not name vaxo.desktop for presets"
    xdg_open() { shift; xdg-open "$@"; }
    expect_opened xdg_open "$files/Live set.preset"
    checked_open+=" xdg-open"
fi
if [[ " ${tools[*]} " == *" gio "* ]]; then
    expect_opened gio "$files/Live set.preset"
    checked_open+=" gio"
fi

echo "preset type told by content with: ${tools[*]}; other .preset files and an exported .xml not claimed; opened through the launcher entry with:$checked_open"
