#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VAXO_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh" test
# The Windows libraries are built once per machine. Started beside the Linux build rather than
# after it, inside windows_test, their first build fills the time its source downloads and
# configure scripts leave the cores idle; windows_test waits on their lock and finds them built,
# and reports their failure itself, so this run's own output stays in a log.
if command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
    bash "$root/scripts/windows-deps.sh" >"$build_dir/windows-deps.log" 2>&1 &
fi
cmake --build "$build_dir" -j"$(nproc)"

cd "$build_dir"
if [ -z "${DISPLAY:-}" ]; then
    # Components are built and drawn in the tests; give them a display of their own.
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j"$(nproc)"
fi
exec ctest --output-on-failure -j"$(nproc)"
