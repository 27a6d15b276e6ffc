#!/usr/bin/env bash
# The whole cost of `vaxo-cli syx PRESET -o FILE` (a new file, and over the file of the run before,
# which is flushed to the disk before it takes that one's place) and of `vaxo-cli syx PRESET` (to
# standard output) as a process, against `xmllint --noout PRESET` (Debian's libxml2-utils) on the same preset: the
# full-size preset the editor writes on a first start, and one of 1 MiB (the most a preset file may
# hold, the rest in one long name). ROUNDS rounds, each running the three programs RUNS times in
# turn; prints the median time per run of each and the ratios to xmllint.
#   usage: bench/cli_vs_xmllint.sh [BUILD_DIR] [ROUNDS] [RUNS]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${1:-$root/build}"
rounds="${2:-20}"
runs="${3:-50}"

cli="$build_dir/src/cli/vaxo-cli"
[ -x "$cli" ] || { echo "not built: $cli" >&2; exit 1; }
command -v xmllint >/dev/null || { echo "xmllint missing: apt-get install libxml2-utils" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A full preset as the editor writes it on a first start.
factory="$root/tests/fixtures/presets/factory.preset"

# The same preset grown to 1 MiB by the first fader's name: short words, as the loader accepts them.
large="$work/large.preset"
awk -v total=1048576 -v size="$(stat -c %s "$factory")" '
    BEGIN { n = int((total - size + 5) / 3); pad = "Wi "; while (length(pad) < 3 * n) pad = pad pad; pad = substr(pad, 1, 3 * n) }
    !done && /id="fader1_text" value="unset"/ { sub(/value="unset"/, "value=\"" pad "\""); done = 1 }
    { print }' "$factory" >"$large"
"$cli" check "$large" >/dev/null || { echo "the 1 MiB preset is not accepted" >&2; exit 1; }

time_runs()
{
    local start end
    start=$(date +%s%N)
    for _ in $(seq 1 "$runs"); do "$@" >/dev/null 2>&1; done
    end=$(date +%s%N)
    echo $(((end - start) / runs / 1000))
}

# As time_runs, each run writing a file of its own that was not there before.
time_new_files()
{
    local start end i
    start=$(date +%s%N)
    for i in $(seq 1 "$runs"); do "$cli" syx "$1" -o "$work/new-$i.syx" >/dev/null 2>&1; done
    end=$(date +%s%N)
    rm -f "$work"/new-*.syx
    echo $(((end - start) / runs / 1000))
}

median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

for preset in "$factory" "$large"; do
    file_us=(); new_us=(); out_us=(); xml_us=()
    for _ in $(seq 1 "$rounds"); do
        new_us+=("$(time_new_files "$preset")")
        file_us+=("$(time_runs "$cli" syx "$preset" -o "$work/out.syx")")
        xml_us+=("$(time_runs xmllint --noout "$preset")")
        out_us+=("$(time_runs "$cli" syx "$preset")")
    done

    f=$(median "${file_us[@]}"); n=$(median "${new_us[@]}"); o=$(median "${out_us[@]}"); x=$(median "${xml_us[@]}")
    awk -v f="$f" -v n="$n" -v o="$o" -v x="$x" -v size="$(stat -c %s "$preset")" -v runs="$runs" -v rounds="$rounds" \
        -v name="$(basename "$preset")" 'BEGIN {
        printf "%s: %d bytes; medians of %d rounds of %d runs each\n", name, size, rounds, runs
        printf "  vaxo-cli syx -o NEW:  %6.2f ms per run, ratio %.2f\n", n / 1000, n / x
        printf "  vaxo-cli syx -o OLD:  %6.2f ms per run, ratio %.2f (replacing a file, flushed)\n", f / 1000, f / x
        printf "  vaxo-cli syx:         %6.2f ms per run, ratio %.2f\n", o / 1000, o / x
        printf "  xmllint --noout:      %6.2f ms per run\n", x / 1000
    }'
done
