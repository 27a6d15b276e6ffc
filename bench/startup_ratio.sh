#!/usr/bin/env bash
# Start-up cost of vaxo against a bare JUCE window built in the same tree: time from exec until
# the main window is mapped on a bare Xvfb, and peak resident memory, for RUNS alternating runs
# of each. Prints both medians and the ratios.
#   usage: bench/startup_ratio.sh [BUILD_DIR] [RUNS]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${1:-$root/build}"
runs="${2:-15}"

vaxo="$build_dir/src/app/vaxo_artefacts/Release/vaxo"
bare="$build_dir/bench/bare_window"
xwindow="$build_dir/tests/xwindow"
for program in "$vaxo" "$bare" "$xwindow"; do
    [ -x "$program" ] || { echo "not built: $program (cmake --build $build_dir)" >&2; exit 1; }
done

source "$root/tests/support/xvfb.sh"
start_xvfb
"$xwindow" intern

TEST_HOME="$(mktemp -d)"
export HOME="$TEST_HOME"
unset XDG_CONFIG_HOME

# One untimed start of each fills the file cache and writes vaxo's first-start files.
"$xwindow" launch "$vaxo" >/dev/null
"$xwindow" launch "$bare" >/dev/null

declare -a vaxo_ms vaxo_kb bare_ms bare_kb
for _ in $(seq 1 "$runs"); do
    read -r t m _ < <("$xwindow" launch "$vaxo" | sed 's/[a-z_]*=//g')
    vaxo_ms+=("$t"); vaxo_kb+=("$m")
    read -r t m _ < <("$xwindow" launch "$bare" | sed 's/[a-z_]*=//g')
    bare_ms+=("$t"); bare_kb+=("$m")
done

median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

vt=$(median "${vaxo_ms[@]}"); bt=$(median "${bare_ms[@]}")
vm=$(median "${vaxo_kb[@]}"); bm=$(median "${bare_kb[@]}")
awk -v vt="$vt" -v bt="$bt" -v vm="$vm" -v bm="$bm" -v runs="$runs" 'BEGIN {
    printf "runs each:            %d\n", runs
    printf "exec to mapped:       vaxo %.1f ms, bare window %.1f ms, ratio %.2f\n", vt / 1000, bt / 1000, vt / bt
    printf "peak resident memory: vaxo %.1f MiB, bare window %.1f MiB, ratio %.2f\n", vm / 1024, bm / 1024, vm / bm
}'
