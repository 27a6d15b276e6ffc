#!/usr/bin/env bash
# Fuzzes the preset reader with libFuzzer for a bounded time and prints how many inputs it ran.
#
#   bash tests/fuzz/run_preset_fuzzer.sh [SECONDS] [WORK_DIR]
#
# SECONDS defaults to 300; WORK_DIR to build-fuzz/ beside tests/. Only what the loader needs is
# compiled: the three JUCE modules without a GUI it uses (core, events, data structures), the
# defaults, the model, the preset file code, the XML reader and the file writer it saves through;
# libxml2 is Debian's. The corpus starts from the seeds in tests/fuzz/seeds (a preset as the editor
# writes it, the same in UTF-16, entities, references) and the preset test fixtures, and grows in
# WORK_DIR/corpus. Inputs go up to the size limit of a preset file. Exit status 0 means no finding.
#
# The time budget finds slow inputs: the sanitized, instrumented program takes a few seconds for a
# file near the size limit that the release build loads in tens of milliseconds, so an input over
# the budget is slower than it should be by orders of magnitude. The slowest inputs seen are kept
# as WORK_DIR/slow-unit-* to be timed with the release build (vaxo-cli syx FILE -o OUT).
set -euo pipefail

seconds="${1:-300}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$here/fuzz.sh"
fuzz_setup "${2:-$root/build-fuzz}"

fuzz_build preset_loader_fuzzer \
    "$modules/juce_core/juce_core.cpp" "$modules/juce_events/juce_events.cpp" \
    "$modules/juce_data_structures/juce_data_structures.cpp" \
    "$root/src/model/Defaults.cpp" "$root/src/model/ControllerState.cpp" "$root/src/model/ControlRanges.cpp" \
    "$root/src/model/ParameterTable.cpp" \
    "$root/src/presets/PresetFile.cpp" "$root/src/presets/PresetException.cpp" "$root/src/storage/XmlTree.cpp" "$root/src/storage/XmlWrittenForm.cpp" \
    "$root/src/storage/RegularFile.cpp" "$root/src/storage/AtomicFile.cpp" "$root/src/storage/FileSystemPosix.cpp" \
    "$here/PresetLoaderFuzzer.cpp"

cp "$here"/seeds/* "$work/corpus/"
cp "$root/tests/fixtures/presets/"*.preset "$work/corpus/" 2>/dev/null || true

# One input near the size limit, a value made of character references, so that the largest files
# are explored from the start.
{
    printf '<vaxo><ALIST><A id="fader1_text" value="'
    printf '&#233;%.0s' $(seq 1 173334)
    printf '"/></ALIST></vaxo>'
} >"$work/corpus/near-size-limit.preset"

fuzz_run preset_loader_fuzzer "$seconds" -max_len=1048576 -len_control=0 -timeout=25 -report_slow_units=2 -dict="$here/preset.dict"
