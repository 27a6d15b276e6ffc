#!/usr/bin/env bash
# Fuzzes the .syx reader with libFuzzer for a bounded time: every input is refused or decodes into
# a configuration that encodes back to the same bytes.
#
#   bash tests/fuzz/run_sysex_fuzzer.sh [SECONDS] [WORK_DIR]
#
# SECONDS defaults to 300; WORK_DIR to build-fuzz-sysex/ beside tests/. The corpus starts from the
# factory configuration's messages, written by the built vaxo-cli when there is one.
set -euo pipefail

seconds="${1:-300}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$here/fuzz.sh"
fuzz_setup "${2:-$root/build-fuzz-sysex}"

fuzz_build sysex_decoder_fuzzer \
    "$modules/juce_core/juce_core.cpp" "$modules/juce_events/juce_events.cpp" \
    "$modules/juce_data_structures/juce_data_structures.cpp" \
    "$root/src/model/Defaults.cpp" "$root/src/model/ControllerState.cpp" "$root/src/model/ControlRanges.cpp" \
    "$root/src/model/ParameterTable.cpp" \
    "$root/src/device/ConfigurationMessages.cpp" "$root/src/device/ConfigurationDecoder.cpp" \
    "$here/SysExDecoderFuzzer.cpp"

cli="$root/build/src/cli/vaxo-cli"
[ -x "$cli" ] && "$cli" syx --defaults > "$work/corpus/factory.syx"

fuzz_run sysex_decoder_fuzzer "$seconds" -max_len=4096
