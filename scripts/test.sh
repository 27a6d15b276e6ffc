#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VAXO_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh" test
cmake --build "$build_dir" -j"$(nproc)"

cd "$build_dir"
if [ -z "${DISPLAY:-}" ]; then
    # Components are built and drawn in the tests; give them a display of their own.
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j"$(nproc)"
fi
exec ctest --output-on-failure -j"$(nproc)"
