#!/usr/bin/env bash
# Fuzzes the preset loader with libFuzzer for a bounded time and prints how many inputs it ran.
#
#   bash tests/fuzz/run_preset_fuzzer.sh [SECONDS] [WORK_DIR]
#
# SECONDS defaults to 300; WORK_DIR to build-fuzz/ beside tests/. The script compiles, with clang
# and AddressSanitizer + UndefinedBehaviorSanitizer, only what the loader needs: the three JUCE
# modules without a GUI it uses (core, events, data structures), the defaults, the model and the
# preset file code, into WORK_DIR, apart from the main g++ build; ctest never runs it. The corpus
# starts from the seeds in tests/fuzz/seeds (a preset as the editor writes it, the same in UTF-16,
# entities, references) and the preset test fixtures, and grows in WORK_DIR/corpus. Exit status 0 means no finding; a finding leaves its input in WORK_DIR as
# crash-*, leak-*, timeout-* or oom-* and the script exits 1.
set -euo pipefail

seconds="${1:-300}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work="${2:-$root/build-fuzz}"
modules="/usr/share/juce/modules"
mkdir -p "$work/obj" "$work/corpus"

command -v clang++ >/dev/null || { echo "clang++ is needed to build the fuzzer" >&2; exit 2; }
launcher=""
command -v ccache >/dev/null && launcher="ccache"

flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined
       -fno-sanitize-recover=undefined -I"$modules" -I"$root/src"
       -DNDEBUG=1 -DJUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 -DJUCE_STANDALONE_APPLICATION=1
       -DJUCE_USE_CURL=0 -DJUCE_WEB_BROWSER=0 -DJUCE_MODAL_LOOPS_PERMITTED=1
       -DJUCE_MODULE_AVAILABLE_juce_core=1 -DJUCE_MODULE_AVAILABLE_juce_events=1
       -DJUCE_MODULE_AVAILABLE_juce_data_structures=1 -w)

sources=("$modules/juce_core/juce_core.cpp" "$modules/juce_events/juce_events.cpp"
         "$modules/juce_data_structures/juce_data_structures.cpp"
         "$root/src/model/Defaults.cpp" "$root/src/model/ControllerState.cpp"
         "$root/src/presets/PresetFile.cpp" "$root/src/presets/PresetException.cpp"
         "$here/PresetLoaderFuzzer.cpp")

objects=()
for source in "${sources[@]}"; do
    object="$work/obj/$(basename "${source%.*}").o"
    if [ ! -f "$object" ] || [ "$source" -nt "$object" ] || [ "$root/src/presets/PresetFile.h" -nt "$object" ]; then
        echo "compiling $(basename "$source")"
        $launcher clang++ "${flags[@]}" -c "$source" -o "$object"
    fi
    objects+=("$object")
done

clang++ -fsanitize=fuzzer,address,undefined "${objects[@]}" -o "$work/preset_loader_fuzzer" -lpthread -ldl -lrt -lz

cp "$here"/seeds/* "$work/corpus/"
cp "$root/tests/fixtures/presets/"*.preset "$work/corpus/" 2>/dev/null || true

cd "$work"
log="$work/fuzz.log"
status=0
./preset_loader_fuzzer -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=70000 \
    -dict="$here/preset.dict" -print_final_stats=1 corpus >"$log" 2>&1 || status=$?

runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 executions in \2 s/p' "$log" | tail -n 1)
tail -n 25 "$log"
if [ "$status" -ne 0 ]; then
    echo "FINDING after ${runs:-an unknown number of executions}; see $log" >&2
    exit 1
fi
echo "preset loader fuzzer: ${runs}, no finding; corpus of $(ls corpus | wc -l) inputs"
