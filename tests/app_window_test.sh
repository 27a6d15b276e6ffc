#!/usr/bin/env bash
# Starts the real program on a bare X server with a fresh HOME, as a user would, and checks the
# window it opens, the start-up preset it keeps, and that asking the window to close ends the
# program cleanly. Three starts: the first writes "Init.preset", a later one leaves a stored one
# untouched, and one with a broken "Init.preset" reports it and still runs.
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
preset="$TEST_HOME/.config/MorrowHale/vaxo/Library/Presets/Init.preset"

# Starts the program and waits for its window; sets APP_PID and window.
start_program()
{
    HOME="$TEST_HOME" XDG_CONFIG_HOME= "$app" >/dev/null 2>&1 &
    APP_PID=$!
    window=$(find_window '^vaxo$')
    [ -n "$window" ] || fail "no visible window titled vaxo appeared"
}

# Closes the window as a window manager's close button does and expects a clean exit.
close_program()
{
    "$xwindow" close "$window" || fail "could not send WM_DELETE_WINDOW"

    for _ in $(seq 1 300); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$APP_PID" 2>/dev/null && fail "program still running 30 s after the close request"

    wait "$APP_PID"
    local status=$?
    APP_PID=
    [ "$status" -eq 0 ] || fail "program exited with status $status"
}

file_state() { echo "$(stat -c '%i %Y %s' "$1") $(sha256sum < "$1")"; }

# First start: the window, and the start-up preset written before it appeared.
start_program
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "800x600" ] || fail "client area is $geometry, expected 800x600"

[ -f "$preset" ] || fail "Init.preset was not written on the first start"
head -n 1 "$preset" | grep -q '^<?xml version="1.0" encoding="UTF-8"?>' || fail "Init.preset has no XML declaration"
grep -q '^<vaxo>' "$preset" || fail "Init.preset holds no vaxo document"
grep -q '<GLOBAL id="channel_select" value="1.0"/>' "$preset" || fail "Init.preset lacks the factory MIDI channel"
[ "$(grep -c 'id="' "$preset")" -eq 149 ] || fail "Init.preset does not hold all 149 parameters"
close_program

# Second start: a stored start-up preset (here one the user changed) is read, never rewritten.
sed -i 's/<GLOBAL id="channel_select" value="1.0"\/>/<GLOBAL id="channel_select" value="7"\/>/' "$preset"
touch -d '2001-01-01 00:00:00' "$preset"
before=$(file_state "$preset")
start_program
close_program
# Checked once the program has ended, when anything it wrote is on disk.
[ "$(file_state "$preset")" = "$before" ] || fail "a later start rewrote Init.preset"

# Third start: a broken start-up preset shows the error box and the program runs on.
printf 'not a preset\n' > "$preset"
before=$(file_state "$preset")
start_program
find_window '^Error while Loading XML$' >/dev/null || fail "no error box for a broken Init.preset"
[ "$(file_state "$preset")" = "$before" ] || fail "a broken Init.preset was overwritten"
close_program

echo "window 800x600 titled vaxo opened and closed cleanly; Init.preset written once, kept, and reported when broken"
