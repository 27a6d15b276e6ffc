# Sourced by the run_*_fuzzer.sh scripts: builds one libFuzzer program with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer from the JUCE modules and sources it needs, apart from the main
# g++ build (ctest never runs it), then runs it for a bounded time and reports.
#
#   fuzz_setup WORK_DIR                  folders and compiler flags
#   fuzz_build NAME SOURCE...            compiles what changed and links WORK_DIR/NAME
#   fuzz_run NAME SECONDS [OPTION...]    runs it on WORK_DIR/corpus; exits 1 on a finding
#
# A finding leaves its input in WORK_DIR as crash-*, leak-*, timeout-* or oom-*.

fuzz_setup()
{
    work="$1"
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
           -DJUCE_MODULE_AVAILABLE_juce_data_structures=1 -w $(pkg-config --cflags libxml-2.0))
}

fuzz_build()
{
    local name="$1" source object header
    shift
    local objects=()
    for source in "$@"; do
        object="$work/obj/$(basename "${source%.*}").o"
        header="${source%.*}.h"
        if [ ! -f "$object" ] || [ "$source" -nt "$object" ] || { [ -f "$header" ] && [ "$header" -nt "$object" ]; }; then
            echo "compiling $(basename "$source")"
            $launcher clang++ "${flags[@]}" -c "$source" -o "$object"
        fi
        objects+=("$object")
    done

    clang++ -fsanitize=fuzzer,address,undefined "${objects[@]}" -o "$work/$name" -lpthread -ldl -lrt -lz \
        $(pkg-config --libs libxml-2.0)
}

fuzz_run()
{
    local name="$1" seconds="$2"
    shift 2
    local log="$work/fuzz.log" status=0 runs

    (cd "$work" && "./$name" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
        "$@" corpus >"$log" 2>&1) || status=$?

    runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 executions in \2 s/p' "$log" | tail -n 1)
    tail -n 25 "$log"
    if [ "$status" -ne 0 ]; then
        echo "FINDING after ${runs:-an unknown number of executions}; see $log" >&2
        exit 1
    fi
    echo "$name: ${runs}, no finding; corpus of $(ls "$work/corpus" | wc -l) inputs"
}
