#!/usr/bin/env bash
# Every C and C++ source of the program, its tests and benchmarks keeps the repository's
# .clang-format. To fix what this reports: clang-format -i FILE...
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

command -v clang-format >/dev/null || {
    echo "FAILED: clang-format is not installed (bash scripts/setup.sh test installs it)" >&2
    exit 1
}

mapfile -d '' sources < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)
clang-format --dry-run --Werror "${sources[@]}"
echo "${#sources[@]} files follow .clang-format"
