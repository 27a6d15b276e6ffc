# Sourced by the end-to-end test scripts: starts a private Xvfb as a bare X server without a
# window manager, and stops it on exit. Exits 77 (skipped) only when Xvfb cannot start at all.

start_xvfb()
{
    local number
    for number in $(seq 90 140); do
        [ -e "/tmp/.X${number}-lock" ] && continue
        Xvfb ":$number" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        for _ in $(seq 1 50); do
            if xdpyinfo -display ":$number" >/dev/null 2>&1; then
                export DISPLAY=":$number"
                unset WAYLAND_DISPLAY
                trap stop_xvfb EXIT
                return 0
            fi
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$XVFB_PID" 2>/dev/null || true
    done
    echo "SKIPPED: Xvfb could not be started, so the program cannot be run on a display here." >&2
    exit 77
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
