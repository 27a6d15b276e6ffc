#!/usr/bin/env bash
# Starts the real program on a bare X server in environments that once made it block, crash or write
# where it should not: no usable HOME (empty, relative, unset), and FIFOs and devices where it
# looks for presets and settings. Each start must open the main window, say what it must (one
# error box when there is no library), create nothing at the file-system root or in the working
# folder, and close cleanly. A remembered window place larger than the screen opens fitted to it.
# With no display at all it must say so and end with status 1.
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
no_library_title='^Error while Finding the Preset Library$'

# Prints the visible windows whose title matches, once the same set has been seen twice in a row.
windows_named()
{
    local found previous="-"
    for _ in $(seq 1 200); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | sort)
        if [ -n "$found" ] && [ "$found" = "$previous" ]; then
            echo "$found"
            return 0
        fi
        previous="$found"
        sleep 0.1
    done
    return 1
}

# Starts the program in the given working folder with the given environment settings (as env takes
# them: every -u NAME before any NAME=VALUE) and waits for its window. The title of every window it
# maps goes to $MAP_LOG, complete once the program has ended.
MAP_LOG="$TEST_HOME/mapped.log"
start_program()
{
    local working="$1"
    shift
    (cd "$working" && exec "$xwindow" record env "$@" "$app" >"$MAP_LOG" 2>/dev/null) &
    APP_PID=$!
    window=$(windows_named '^vaxo$' | head -n 1)
    [ -n "$window" ] || fail "$case_name: no main window appeared"
}

close_program()
{
    "$xwindow" close "$window" || fail "$case_name: could not send WM_DELETE_WINDOW"

    for _ in $(seq 1 300); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$APP_PID" 2>/dev/null && fail "$case_name: still running 30 s after the close request"

    wait "$APP_PID"
    local status=$?
    APP_PID=
    [ "$status" -eq 0 ] || fail "$case_name: exited with status $status"
}

# No usable HOME: the factory configuration, one error box, nothing created anywhere.
root_had_config=$([ -e /.config ] && echo yes || echo no)
# A HOME that is not UTF-8 text cannot be opened through JUCE either.
not_text_home="HOME=$TEST_HOME/$(printf '\300')home"
for home_setting in "HOME=" "HOME=relative/home" "-u HOME" "$not_text_home"; do
    case_name="$home_setting"
    working="$TEST_HOME/working"
    rm -rf "$working" && mkdir -p "$working"

    # shellcheck disable=SC2086 # the setting is two words when it unsets
    start_program "$working" -u XDG_CONFIG_HOME $home_setting
    windows_named "$no_library_title" >/dev/null || fail "$case_name: no error box saying there is no library"
    close_program
    boxes=$(grep -c "^mapped Error while" "$MAP_LOG")
    grep -q "^mapped ${no_library_title:1:-1}\$" "$MAP_LOG" && [ "$boxes" -eq 1 ] ||
        fail "$case_name: $boxes error boxes, expected the one saying there is no library; windows: $(cat "$MAP_LOG")"

    created=$(cd "$working" && find . -mindepth 1)
    [ -z "$created" ] || fail "$case_name: created in the working folder: $created"
    created=$(cd "$TEST_HOME" && find . -mindepth 1 -maxdepth 1 ! -name working ! -name mapped.log)
    [ -z "$created" ] || fail "$case_name: created beside the working folder: $created"
    [ "$root_had_config" = yes ] || [ ! -e /.config ] || fail "$case_name: created /.config"
done

# XDG_CONFIG_HOME alone, when absolute, is enough: the library lives there and nothing is said.
case_name="XDG_CONFIG_HOME only"
start_program "$TEST_HOME" HOME= XDG_CONFIG_HOME="$TEST_HOME/xdg"
[ -f "$TEST_HOME/xdg/MorrowHale/vaxo/Library/Presets/Init.preset" ] || fail "$case_name: no Init.preset under it"
close_program
! grep -q '^mapped Error while' "$MAP_LOG" || fail "$case_name: an error box opened: $(grep '^mapped Error' "$MAP_LOG")"

# FIFOs and devices where the program looks: a FIFO as Init.preset and as a preset, a link to a
# device named like a preset, a FIFO in place of another program's settings file that the
# configuration lookup once read, FIFOs named like fonts, X resource files and pointer themes. Opening any of them to read would
# block the start. Then the settings file and the upload history, each as a FIFO and as a link to
# a device that never ends.
upload_name="2026-12-17 14-03-05.120 Live set.syx"
for settings_kind in fifo device; do
    case_name="FIFOs and devices in the library, vaxo.settings a $settings_kind"
    home="$TEST_HOME/fifos-$settings_kind"
    library="$home/.config/MorrowHale/vaxo/Library/Presets"
    settings="$home/.config/MorrowHale/vaxo/Library/vaxo.settings"
    uploads="$home/.config/MorrowHale/vaxo/Library/Uploads"
    mkdir -p "$library/Sub" "$uploads"
    mkfifo "$library/Init.preset" "$library/Sub/Pad.preset" "$home/.config/user-dirs.dirs"
    # And in the user's font folders, which the toolkit reads whole before its first text unless it
    # is kept from them: the editor draws in its own faces and never opens these.
    mkdir -p "$home/.local/share/fonts" "$home/.fonts"
    mkfifo "$home/.local/share/fonts/Blocking.ttf" "$home/.fonts/Blocking.otf"
    ln -s /dev/zero "$library/Zero.preset"
    # And where the X libraries read on the first resource or mouse pointer asked for: the
    # resource files and the pointer themes.
    mkdir -p "$home/.icons/default/cursors" "$home/.local/share/icons/Theme/cursors"
    mkfifo "$home/.Xdefaults" "$home/.Xdefaults-$(hostname)" "$home/.icons/default/index.theme"
    ln -s /dev/zero "$home/.local/share/icons/Theme/cursors/left_ptr"
    if [ "$settings_kind" = fifo ]; then
        mkfifo "$settings" "$uploads/$upload_name"
    else
        ln -s /dev/zero "$settings"
        ln -s /dev/zero "$uploads/$upload_name"
    fi
    # The window must appear within the bounded wait of start_program, as for any start.
    start_program "$TEST_HOME" -u XDG_CONFIG_HOME HOME="$home"
    close_program
    [ -p "$library/Init.preset" ] || fail "$case_name: the FIFO Init.preset was replaced"
    if [ "$settings_kind" = fifo ]; then
        [ -p "$settings" ] || fail "$case_name: the FIFO vaxo.settings was replaced"
    else
        [ -L "$settings" ] || fail "$case_name: the link vaxo.settings was replaced"
    fi
done

# A remembered window larger than any screen opens fitted to the screen (1280 x 1024 here), and is
# remembered so.
case_name="a remembered window of 100000 x 100000"
home="$TEST_HOME/huge-window"
settings="$home/.config/MorrowHale/vaxo/Library/vaxo.settings"
mkdir -p "$(dirname "$settings")"
printf '<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <VALUE name="mainWindowState" val="0 0 100000 100000"/>\n</PROPERTIES>\n' >"$settings"
start_program "$TEST_HOME" -u XDG_CONFIG_HOME HOME="$home"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -le 1280 ] && [ "$HEIGHT" -le 1024 ] || fail "$case_name: opened at $WIDTH x $HEIGHT"
close_program
kept=$(grep -o 'name="mainWindowState" val="[^"]*"' "$settings")
grep -q '100000' <<<"$kept" && fail "$case_name: remembered as $kept"

# No screen at all: a display that no server answers, and none named. The program says so and
# ends with status 1, instead of failing inside the toolkit when it places its window (with and
# without a remembered window place, which takes another way there).
home="$TEST_HOME/no-display"
mkdir -p "$home"
for remembered in no yes; do
    # An unset DISPLAY means :0 to the toolkit, which may be this test's own server; a name that
    # cannot resolve stands for a remote display that is gone.
    for display_setting in "DISPLAY=:$((RANDOM % 1000 + 5000))" "DISPLAY=display.invalid:0"; do
        case_name="$display_setting, remembered place: $remembered"
        said="$(cd "$home" && env -u XDG_CONFIG_HOME -u WAYLAND_DISPLAY "$display_setting" HOME="$home" timeout 30 "$app" 2>&1 >/dev/null)"
        status=$?
        [ "$status" -eq 1 ] || fail "$case_name: exited with status $status, expected 1 (said: $said)"
        grep -q '^vaxo: no display could be opened' <<<"$said" || fail "$case_name: said \"$said\""
    done
    settings="$home/.config/MorrowHale/vaxo/Library/vaxo.settings"
    mkdir -p "$(dirname "$settings")"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <VALUE name="mainWindowState" val="240 212 800 600"/>\n</PROPERTIES>\n' >"$settings"
done

echo "no display: said, status 1; no HOME (empty, relative, unset): one error box, nothing created; XDG_CONFIG_HOME alone holds the library; FIFOs and devices, fonts, X resources, pointer themes, settings and uploads included, never block the start; a remembered window larger than the screen is fitted to it"
