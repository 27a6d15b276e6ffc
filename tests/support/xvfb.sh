# Sourced by the end-to-end test scripts: starts a private Xvfb as a bare X server without a
# window manager, and stops it on exit. Exits 77 (skipped) only when Xvfb cannot start at all.

start_xvfb()
{
    # The server picks a free display number itself and reports it once it accepts connections;
    # choosing a number here could race another script doing the same and share its server.
    local number_file number
    number_file="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    XVFB_PID=$!
    trap stop_xvfb EXIT

    for _ in $(seq 1 100); do
        number="$(head -n 1 "$number_file" 2>/dev/null)"
        if [ -n "$number" ] && xdpyinfo -display ":$number" >/dev/null 2>&1; then
            rm -f "$number_file"
            export DISPLAY=":$number"
            unset WAYLAND_DISPLAY
            return 0
        fi
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done

    rm -f "$number_file"
    echo "SKIPPED: Xvfb could not be started, so the program cannot be run on a display here." >&2
    exit 77
}

# Prints the first visible window with the given title, once the same one has been found twice in
# a row, waiting up to the given number of tenths of a second (20 s unless given). The search is
# repeated rather than left to xdotool's own waiting, which gives up with a BadWindow error when
# some window vanishes while it walks the tree.
find_window()
{
    local found previous=""
    for _ in $(seq 1 "${2:-200}"); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        if [ -n "$found" ] && [ "$found" = "$previous" ]; then
            echo "$found"
            return 0
        fi
        previous="$found"
        sleep 0.1
    done
    return 1
}

stop_xvfb()
{
    [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    [ -n "${TEST_HOME:-}" ] && rm -rf "$TEST_HOME"
}

fail()
{
    echo "FAILED: $*" >&2
    exit 1
}
