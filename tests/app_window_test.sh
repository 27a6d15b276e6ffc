#!/usr/bin/env bash
# Starts the real program on a bare X server with a fresh HOME, as a user would, and checks the
# window it opens and that asking the window to close ends the program cleanly.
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
HOME="$TEST_HOME" XDG_CONFIG_HOME= "$app" >/dev/null 2>&1 &
APP_PID=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^vaxo$' | head -n 1)
[ -n "$window" ] || fail "no visible window titled vaxo appeared"

geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "800x600" ] || fail "client area is $geometry, expected 800x600"

# Once the message loop runs, the start-up preset is written into the user's library.
preset="$TEST_HOME/.config/MorrowHale/vaxo/Library/Presets/Init.preset"
if [ -d "$(dirname "$preset")" ]; then
    for _ in $(seq 1 50); do [ -s "$preset" ] && break; sleep 0.1; done
fi

"$xwindow" close "$window" || fail "could not send WM_DELETE_WINDOW"

for _ in $(seq 1 100); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$APP_PID" 2>/dev/null && fail "program still running 10 s after the close request"

wait "$APP_PID"
status=$?
APP_PID=
[ "$status" -eq 0 ] || fail "program exited with status $status"
echo "window 800x600 titled vaxo opened and closed cleanly"
