#!/usr/bin/env bash
# Lists a library of 10,000 presets in 100 subfolders two ways on the same folder tree, in the
# same run: the editor's "User Presets" menu (PresetBench) and `find DIR -iname '*.preset' |
# sort -V`. Prints both medians and their ratio.
#
#   bash bench/preset_listing_bench.sh BUILD_DIR
set -euo pipefail
build_dir="$(cd "${1:?usage: preset_listing_bench.sh BUILD_DIR}" && pwd)"
bench="$build_dir/bench/PresetBench"
[ -x "$bench" ] || { echo "not built: $bench" >&2; exit 2; }

config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
library="$config/MorrowHale/vaxo/Library/Presets"

for f in $(seq 1 100); do
    mkdir -p "$library/Folder $f"
    (cd "$library/Folder $f" && for p in $(seq 1 100); do : > "Preset $p.preset"; done)
done
echo "library: $(find "$library" -iname '*.preset' | wc -l) presets in $(find "$library" -mindepth 1 -type d | wc -l) folders"

# The shell pipeline, warm, 15 times; median in milliseconds.
times=()
for _ in $(seq 1 15); do
    start=$(date +%s%N)
    find "$library" -iname '*.preset' | sort -V >/dev/null
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
done
find_ms=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 8p | awk '{ printf "%.2f", $1 / 1000 }')

menu_ms=$(VAXO_BENCH_CONFIG_HOME="$config" "$bench" --benchmark_filter='ListLibrary' --benchmark_format=csv 2>/dev/null \
          | grep '_median' | cut -d, -f3 | awk '{ printf "%.2f", $1 }')

echo "find | sort -V      : ${find_ms} ms (median of 15)"
echo "User Presets listing: ${menu_ms} ms (median of 15 repetitions)"
awk -v m="$menu_ms" -v f="$find_ms" 'BEGIN { printf "ratio listing / find: %.2f\n", m / f }'
