#!/usr/bin/env bash
# Fuzzes the TrueType reader the editor draws its texts with, for a bounded time, and prints how
# many inputs it ran.
#
#   bash tests/fuzz/run_font_fuzzer.sh [SECONDS] [WORK_DIR]
#
# SECONDS defaults to 300; WORK_DIR to build-fuzz-fonts/ beside tests/. The corpus starts from the
# made-up test fonts, which reach every form the reader handles while staying small enough for
# thousands of inputs a second, and grows in WORK_DIR/corpus. Exit status 0 means no finding.
set -euo pipefail

seconds="${1:-300}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$here/fuzz.sh"
fuzz_setup "${2:-$root/build-fuzz-fonts}"

fuzz_build true_type_file_fuzzer "$modules/juce_core/juce_core.cpp" "$root/src/ui/TrueTypeFile.cpp" \
    "$here/TrueTypeFileFuzzer.cpp"

cp "$root/tests/fixtures/fonts/"*.ttf "$work/corpus/"

fuzz_run true_type_file_fuzzer "$seconds" -max_len=8192
