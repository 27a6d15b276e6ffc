#!/usr/bin/env bash
# Starts the real program with files as a double-click or a terminal does. The first start opens
# its file (a relative path with a space) as the current preset, which Ctrl+S then writes over. A
# later start with a file hands it to the running editor and ends, without a window of its own,
# and the running window takes the focus; a later start without a file opens a second window, as
# it always did. After a crash, the socket it left behind is replaced by the next start, which
# then serves later starts itself, and a clean exit takes the socket away.
set -u
build_dir="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/support/xvfb.sh"

app="$build_dir/src/app/vaxo_artefacts/Release/vaxo"
xwindow="$build_dir/tests/xwindow"
[ -x "$app" ] || fail "program not built: $app"

start_xvfb
"$xwindow" intern || fail "cannot intern the window-manager atoms"

TEST_HOME="$(mktemp -d)"
runtime="$(mktemp -d)"
files="$(mktemp -d)"
chmod 700 "$runtime"
export HOME="$TEST_HOME" XDG_CONFIG_HOME= XDG_RUNTIME_DIR="$runtime"
presets="$TEST_HOME/.config/MorrowHale/vaxo/Library/Presets"
socket="$runtime/vaxo/display-$DISPLAY.socket"

pids=()
cleanup()
{
    local status=$?
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    # What the programs said, when something went wrong.
    [ "$status" -ne 0 ] && [ -f "$runtime/log" ] && cat "$runtime/log" >&2
    rm -rf "$runtime" "$files"
    stop_xvfb
}
trap cleanup EXIT

# A preset outside the library that differs from the factory one in its MIDI channel.
preset_with_channel()
{
    sed "s|<GLOBAL id=\"channel_select\" value=\"1.0\"/>|<GLOBAL id=\"channel_select\" value=\"$2\"/>|" \
        "$here/fixtures/presets/factory.preset" >"$1"
    grep -q "value=\"$2\"" "$1" || fail "could not write $1"
}
preset_with_channel "$files/Live set.preset" 9
preset_with_channel "$files/Keys.preset" 7
preset_with_channel "$files/Pads.preset" 5

inode() { stat -c %i "$1" 2>/dev/null; }
windows() { xdotool search --onlyvisible --name '^vaxo$' 2>/dev/null | sort; }

# Waits until the number of visible editor windows is the given one; prints them.
wait_for_windows()
{
    local found
    for _ in $(seq 1 200); do
        found="$(windows)"
        if [ "$(grep -c . <<<"$found")" -eq "$1" ]; then
            echo "$found"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Starts the program in the background from the files' folder; sets pid.
start_in_background()
{
    (cd "$files" && exec "$app" "$@" >>"$runtime/log" 2>&1) &
    pid=$!
    pids+=("$pid")
}

# Waits for a process to end, at most 20 s; its exit status, or 124 when it did not end.
wait_for_end()
{
    for _ in $(seq 1 200); do
        kill -0 "$1" 2>/dev/null || {
            wait "$1"
            return $?
        }
        sleep 0.1
    done
    return 124
}

# Presses Ctrl+S in the window and waits until the file was written anew (the writer replaces
# it, so its inode changes).
save_into()
{
    local window="$1" file="$2" before
    before="$(inode "$file")"
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    xdotool key ctrl+s
    for _ in $(seq 1 100); do
        [ "$(inode "$file")" != "$before" ] && return 0
        sleep 0.1
    done
    fail "Ctrl+S did not write ${file#"$files"/}: the file opened is not the current preset"
}

# The first start, with a file named relative to its working directory.
start_in_background "Live set.preset"
first_pid=$pid
first=$(wait_for_windows 1) || fail "the first start opened no window"
for _ in $(seq 1 100); do
    [ -S "$socket" ] && break
    sleep 0.1
done
[ -S "$socket" ] || fail "the first start does not listen for later ones at $socket"
[ "$(stat -c %a "$runtime/vaxo")" = 700 ] || fail "the socket's folder is open to others: $(stat -c %a "$runtime/vaxo")"
init_before="$(inode "$presets/Init.preset")"
save_into "$first" "$files/Live set.preset"
[ "$(inode "$presets/Init.preset")" = "$init_before" ] || fail "Ctrl+S wrote Init.preset instead"
grep -q '<GLOBAL id="channel_select" value="9"/>' "$files/Live set.preset" ||
    fail "the saved file does not hold the configuration it was opened with"

# A start without a file opens a window of its own, beside the first, and takes the focus.
start_in_background
second_pid=$pid
both=$(wait_for_windows 2) || fail "a start without a file opened no second window"
second=$(grep -vx "$first" <<<"$both")
xdotool windowfocus "$second"

# A later start with a file hands it to the first editor and ends; no third window opens.
start_in_background "$files/Keys.preset"
wait_for_end "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the start that handed over its file ended with status $status"
[ "$(windows)" = "$both" ] || fail "the start that handed over its file left a window: $(windows)"
for _ in $(seq 1 100); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$first" ] && break
    sleep 0.1
done
[ "$(xdotool getwindowfocus 2>/dev/null)" = "$first" ] || fail "the editor that took the file did not come forward"
save_into "$first" "$files/Keys.preset"

# A crash leaves the socket behind; the next start replaces it and opens its file itself.
kill -KILL "$first_pid" "$second_pid"
wait "$first_pid" "$second_pid" 2>/dev/null
wait_for_windows 0 >/dev/null || fail "the killed editors' windows stayed"
[ -S "$socket" ] || fail "a crash was expected to leave the socket behind"

start_in_background "Pads.preset"
third_pid=$pid
third=$(wait_for_windows 1) || fail "a start after a crash opened no window"
save_into "$third" "$files/Pads.preset"

# It replaced the dead socket with its own (an inode number may come back, so it is not compared):
# later starts reach it.
start_in_background "$files/Live set.preset"
wait_for_end "$pid" || fail "a start did not hand its file to the editor that replaced the socket"
[ "$(windows)" = "$third" ] || fail "a start after the replacement opened a window: the dead socket was not replaced"
save_into "$third" "$files/Live set.preset"

# A clean exit takes the socket away.
"$xwindow" close "$third" || fail "could not send WM_DELETE_WINDOW"
wait_for_end "$third_pid"
status=$?
[ "$status" -eq 0 ] || fail "the editor ended with status $status"
[ ! -e "$socket" ] || fail "the socket outlived the editor that ended cleanly"

echo "a start opened its file as the current preset; a later start handed its file over and ended; one without a file opened its own window; a crash's socket was replaced"
