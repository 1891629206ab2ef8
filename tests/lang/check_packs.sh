#!/usr/bin/env bash
# Checks the language packs of res/lang (run it while writing a translation):
#   tests/lang/check_packs.sh [build-dir]
# Builds the checker in the given build directory (default: build-lang) and runs it; a missing
# pack fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build-lang}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build" --target lang_pack_check -j2 >/dev/null
exec "$build/bin/lang_pack_check" --gtest_brief=0
