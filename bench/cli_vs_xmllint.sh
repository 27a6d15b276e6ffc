#!/usr/bin/env bash
# The whole cost of `vaxo-cli syx PRESET -o FILE` as a process, against `xmllint --noout PRESET`
# (Debian's libxml2-utils) on the same full-size preset, measured side by side: ROUNDS rounds, each
# running both programs RUNS times in turn; prints the median time per run of each and the ratio.
#   usage: bench/cli_vs_xmllint.sh [BUILD_DIR] [ROUNDS] [RUNS]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${1:-$root/build}"
rounds="${2:-15}"
runs="${3:-100}"

cli="$build_dir/src/cli/vaxo-cli"
[ -x "$cli" ] || { echo "not built: $cli" >&2; exit 1; }
command -v xmllint >/dev/null || { echo "xmllint missing: apt-get install libxml2-utils" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A full preset as the editor writes it on a first start.
preset="$root/tests/fixtures/presets/factory.preset"

time_runs()
{
    local start end
    start=$(date +%s%N)
    for _ in $(seq 1 "$runs"); do "$@" >/dev/null 2>&1; done
    end=$(date +%s%N)
    echo $(((end - start) / runs / 1000))
}

cli_us=(); xml_us=()
for _ in $(seq 1 "$rounds"); do
    cli_us+=("$(time_runs "$cli" syx "$preset" -o "$work/out.syx")")
    xml_us+=("$(time_runs xmllint --noout "$preset")")
done

median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
c=$(median "${cli_us[@]}"); x=$(median "${xml_us[@]}")
awk -v c="$c" -v x="$x" -v size="$(stat -c %s "$preset")" -v runs="$runs" -v rounds="$rounds" 'BEGIN {
    printf "preset: %d bytes; %d rounds of %d runs each\n", size, rounds, runs
    printf "vaxo-cli syx -o: %.2f ms per run\n", c / 1000
    printf "xmllint --noout: %.2f ms per run\n", x / 1000
    printf "ratio: %.2f\n", c / x
}'
