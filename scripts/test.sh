#!/usr/bin/env bash
# Installs what is needed, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite. The readers of outside input are
# instrumented for coverage (KORVEX_FUZZ), so that the suite's short fuzz runs see them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORVEX_SANITIZE=ON -DKORVEX_FUZZ=ON >/dev/null
cmake --build build-test -j"$(nproc)"
# Each test carries its own environment (tests/CMakeLists.txt), so ctest alone runs the suite.
cd build-test
ctest --output-on-failure -j"$(nproc)" --timeout 600
