#!/usr/bin/env bash
# Start-up cost of vaxo against two yardsticks built in the same tree, on a bare Xvfb: a bare JUCE
# window (JUCE's application template: one window saying "Hello World!"), and the same window that
# first lists the MIDI outputs and inputs and parses a small XML document with libxml2 (the least a
# MIDI editor that keeps XML files must load). Each start runs from exec until the
# window has been mapped and drawn and the program has gone quiet, then a close request
# (WM_DELETE_WINDOW) is sent and the process waited for, so that all start-up work is in it,
# including the fonts loaded at the first paint (see tests/tools/xwindow.c). The time counted is
# exec to the last drawing plus close request to gone, without the quiet wait between them; peak
# resident memory comes from the same runs. The three programs take turns, RUNS starts each; prints
# the medians, the time against the bare window and the memory against the second yardstick, then
# the medians until mapped and until drawn.
#   usage: bench/startup_ratio.sh [BUILD_DIR] [RUNS]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${1:-$root/build}"
runs="${2:-25}"

vaxo="$build_dir/src/app/vaxo_artefacts/Release/vaxo"
bare="$build_dir/bench/bare_window"
midi_xml="$build_dir/bench/bare_window_midi_xml"
xwindow="$build_dir/tests/xwindow"
for program in "$vaxo" "$bare" "$midi_xml" "$xwindow"; do
    [ -x "$program" ] || { echo "not built: $program (cmake --build $build_dir)" >&2; exit 1; }
done

source "$root/tests/support/xvfb.sh"
start_xvfb
"$xwindow" intern

TEST_HOME="$(mktemp -d)"
export HOME="$TEST_HOME"
unset XDG_CONFIG_HOME

# One untimed start of each fills the file cache and writes vaxo's first-start files.
"$xwindow" launch "$vaxo" >/dev/null || true
"$xwindow" launch "$bare" >/dev/null || true
"$xwindow" launch "$midi_xml" >/dev/null || true

declare -a vaxo_us vaxo_map vaxo_paint vaxo_kb bare_us bare_map bare_paint bare_kb mx_us mx_map mx_paint mx_kb
# Prints "startup total mapped drawn maxrss status" of one start, and stops the benchmark if it
# went wrong.
start_once()
{
    local result
    result="$("$xwindow" launch "$1")" || { echo "start of $1 failed: $result" >&2; exit 1; }
    case "$result" in *status=0) ;; *) echo "$1 did not end cleanly: $result" >&2; exit 1 ;; esac
    sed 's/[a-z_]*=//g' <<<"$result"
}
for _ in $(seq 1 "$runs"); do
    result=$(start_once "$bare")
    read -r t _ map paint m _ <<<"$result"
    bare_us+=("$t"); bare_map+=("$map"); bare_paint+=("$paint"); bare_kb+=("$m")
    result=$(start_once "$midi_xml")
    read -r t _ map paint m _ <<<"$result"
    mx_us+=("$t"); mx_map+=("$map"); mx_paint+=("$paint"); mx_kb+=("$m")
    result=$(start_once "$vaxo")
    read -r t _ map paint m _ <<<"$result"
    vaxo_us+=("$t"); vaxo_map+=("$map"); vaxo_paint+=("$paint"); vaxo_kb+=("$m")
done

median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

vt=$(median "${vaxo_us[@]}"); bt=$(median "${bare_us[@]}"); mt=$(median "${mx_us[@]}")
vm=$(median "${vaxo_kb[@]}"); bm=$(median "${bare_kb[@]}"); mm=$(median "${mx_kb[@]}")
vmap=$(median "${vaxo_map[@]}"); bmap=$(median "${bare_map[@]}"); mmap=$(median "${mx_map[@]}")
vpaint=$(median "${vaxo_paint[@]}"); bpaint=$(median "${bare_paint[@]}"); mpaint=$(median "${mx_paint[@]}")
awk -v vt="$vt" -v bt="$bt" -v mt="$mt" -v vm="$vm" -v bm="$bm" -v mm="$mm" -v runs="$runs" \
    -v vmap="$vmap" -v bmap="$bmap" -v mmap="$mmap" -v vpaint="$vpaint" -v bpaint="$bpaint" -v mpaint="$mpaint" 'BEGIN {
    printf "runs each:                 %d, in turn\n", runs
    printf "                           vaxo       bare window  + MIDI and XML\n"
    printf "start-up time:             %7.1f ms %8.1f ms %11.1f ms\n", vt / 1000, bt / 1000, mt / 1000
    printf "peak resident memory:      %7.1f MiB %7.1f MiB %10.1f MiB\n", vm / 1024, bm / 1024, mm / 1024
    printf "exec to mapped:            %7.1f ms %8.1f ms %11.1f ms\n", vmap / 1000, bmap / 1000, mmap / 1000
    printf "exec to drawn:             %7.1f ms %8.1f ms %11.1f ms\n", vpaint / 1000, bpaint / 1000, mpaint / 1000
    printf "time, vaxo / bare window:              %.2f\n", vt / bt
    printf "memory, vaxo / window with MIDI and XML: %.2f\n", vm / mm
}'
