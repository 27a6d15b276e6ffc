#!/usr/bin/env bash
# Starts the real program as a user would and renames the current preset from the preset menu
# with the keyboard alone: the box that asks for the name must have the focus as it opens, with the
# proposed name selected, so that typing replaces it and Enter confirms. Escape in a second box
# cancels it, and nothing is renamed. The program runs with no locale set at all, as on a bare
# machine, and a letter beyond ASCII typed into the box must still arrive.
set -u
build_dir="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/support/xvfb.sh"

app="$build_dir/src/app/vaxo_artefacts/Release/vaxo"
xwindow="$build_dir/tests/xwindow"
[ -x "$app" ] || fail "program not built: $app"

start_xvfb
"$xwindow" intern || fail "cannot intern the window-manager atoms"

TEST_HOME="$(mktemp -d)"
presets="$TEST_HOME/.config/MorrowHale/vaxo/Library/Presets"
mkdir -p "$presets"

# xdotool itself reads the text to type as UTF-8.
export LC_ALL=C.UTF-8
env -u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE HOME="$TEST_HOME" XDG_CONFIG_HOME= "$app" >/dev/null 2>&1 &
APP_PID=$!
window=$(find_window '^vaxo$') || fail "no visible window titled vaxo appeared"
for _ in $(seq 1 100); do
    [ -f "$presets/Init.preset" ] && break
    sleep 0.1
done
[ -f "$presets/Init.preset" ] || fail "Init.preset was not written"

# Opens the preset menu with a click on the preset's name, then walks up from its last item to
# "Rename…" (Refresh, New folder…, Show in folder, Delete…, Duplicate, Rename…) and chooses it.
open_rename_box()
{
    xdotool mousemove --window "$window" 140 15 click 1
    find_window '^menu$' 100 >/dev/null || fail "the preset menu did not open"
    xdotool key --delay 50 Up Up Up Up Up Up Return
    box=$(find_window '^Rename' 100) || fail "no Rename box opened"
}

# Typed at once, with no click into the box: the name field has the focus and its text selected.
open_rename_box
xdotool type --delay 20 "Club ñight"
xdotool key Return
for _ in $(seq 1 100); do
    [ -f "$presets/Club ñight.preset" ] && break
    sleep 0.1
done
[ -f "$presets/Club ñight.preset" ] || fail "typing a name into Rename… and pressing Enter renamed nothing: $(ls "$presets")"
[ -f "$presets/Init.preset" ] && fail "the old file is still there beside the renamed one"

# Escape cancels: nothing is renamed.
open_rename_box
xdotool type --delay 20 "Gone"
xdotool key Escape
for _ in $(seq 1 50); do
    [ -z "$(xdotool search --onlyvisible --name '^Rename' 2>/dev/null)" ] && break
    sleep 0.1
done
[ -z "$(xdotool search --onlyvisible --name '^Rename' 2>/dev/null)" ] || fail "Escape left the Rename box open"
[ -f "$presets/Club ñight.preset" ] || fail "Escape in the Rename box renamed the preset"
[ -f "$presets/Gone.preset" ] && fail "Escape in the Rename box still renamed the preset"

"$xwindow" close "$window" || fail "could not send WM_DELETE_WINDOW"
for _ in $(seq 1 300); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$APP_PID" 2>/dev/null && fail "program still running 30 s after the close request"
wait "$APP_PID"
status=$?
APP_PID=
[ "$status" -eq 0 ] || fail "program exited with status $status"

echo "Rename… took a typed name at once and Enter; Escape cancelled"
