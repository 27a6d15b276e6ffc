#!/usr/bin/env bash
# Lists a library of presets in subfolders (10,000 presets in 100 folders unless FOLDERS and
# PRESETS_PER_FOLDER say otherwise) two ways on the same folder tree, in the same run: the
# editor's "User Presets" menu (PresetBench) and `find DIR -iname '*.preset' | sort -V`. Prints
# both medians and their ratio. Then adds links that lead out of the library and round in circles
# (to the file-system root, to the library's parent, to the library itself, and a ladder of links
# between its folders) and lists it again: the figure must stay that of the real content.
#
#   bash bench/preset_listing_bench.sh BUILD_DIR
set -euo pipefail
build_dir="$(cd "${1:?usage: preset_listing_bench.sh BUILD_DIR}" && pwd)"
bench="$build_dir/bench/PresetBench"
[ -x "$bench" ] || { echo "not built: $bench" >&2; exit 2; }
folders="${FOLDERS:-100}"
per_folder="${PRESETS_PER_FOLDER:-100}"

config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
library="$config/MorrowHale/vaxo/Library/Presets"

for f in $(seq 1 "$folders"); do
    mkdir -p "$library/Folder $f"
    (cd "$library/Folder $f" && for p in $(seq 1 "$per_folder"); do : > "Preset $p.preset"; done)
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

# The menu listing's median in milliseconds, and the number of presets it found.
list_library()
{
    VAXO_BENCH_CONFIG_HOME="$config" "$bench" --benchmark_filter='ListLibrary' --benchmark_format=csv 2>/dev/null \
        | grep '_median' | awk -F, '{ printf "%.2f ms, %d presets", $3, $NF }'
}

menu=$(list_library)
menu_ms=${menu%% ms*}
echo "find | sort -V      : ${find_ms} ms (median of 15)"
echo "User Presets listing: ${menu} (median of 15 repetitions)"
awk -v m="$menu_ms" -v f="$find_ms" 'BEGIN { printf "ratio listing / find: %.2f\n", m / f }'

ln -s / "$library/Root"
ln -s .. "$library/Parent"
ln -s . "$library/Self"
for f in $(seq 1 $((folders - 1))); do
    ln -s "../Folder $((f + 1))" "$library/Folder $f/Next"
    ln -s "../Folder $((f + 1))" "$library/Folder $f/Also next"
done
echo "with links to /, to the parent, to itself and two from each folder to the next:"
echo "User Presets listing: $(list_library) (median of 15 repetitions)"
