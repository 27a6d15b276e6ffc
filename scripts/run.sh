#!/usr/bin/env bash
# Installs what is missing, builds vaxo and starts it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VAXO_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh" editor
cmake --build "$build_dir" --target vaxo -j"$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    hint="xvfb-run -a bash scripts/run.sh"
    command -v xvfb-run >/dev/null || hint="apt-get install xvfb xauth, then $hint"
    echo "vaxo needs a display and none is set (DISPLAY and WAYLAND_DISPLAY are empty); to run it on a virtual one: $hint" >&2
    exit 1
fi

exec "$build_dir/src/app/vaxo_artefacts/Release/vaxo" "$@"
