#!/usr/bin/env bash
# Runs every fuzz target in turn (or the ones named) for MINUTES each (10 by default), with the
# readers instrumented for coverage, and keeps what each finds. Usage:
#   scripts/fuzz.sh [MINUTES] [TARGET...]
# Builds in build-fuzz/ (clang, KORVEX_FUZZ). Each target grows its corpus in
# build-fuzz/corpus/<target>/ from its seeds and regression inputs (tests/fuzz), so a later run
# goes on from there; an input that crashes, leaks, hangs or runs out of memory is copied into
# tests/fuzz/regressions/<target>/, which every CI run replays. Prints each target's coverage
# (edges and features reached at the start and at the end), corpus size and runs, and ends
# with a failure status when anything was found. KORVEX_FUZZ_FRESH=1 starts again from the
# seeds and regressions alone. On a shared machine run it under nice.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
shift || true
build=build-fuzz

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORVEX_FUZZ=ON -DKORVEX_GUI=OFF >/dev/null
# The targets, their limits and folders, as tests/fuzz/CMakeLists.txt lists them.
mapfile -t manifest < "$build/fuzz-targets.txt"
wanted=("$@")
selected=()
for line in "${manifest[@]}"; do
  IFS=$'\t' read -r name _ <<<"$line"
  if ((${#wanted[@]} == 0)) || [[ " ${wanted[*]} " == *" $name "* ]]; then selected+=("$line"); fi
done
if ((${#selected[@]} == 0)); then
  echo "fuzz.sh: no such target: $*" >&2
  exit 2
fi
cmake --build "$build" -j2 --target $(for l in "${selected[@]}"; do printf 'korvex-fuzz-%s ' "${l%%$'\t'*}"; done)

# As in the CI fuzz tests: leaks and undefined behaviour are faults; the fast unwinder.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tests/ubsan.supp

found=0
summary=()
for line in "${selected[@]}"; do
  IFS=$'\t' read -r name exe maxlen seeds dict regressions <<<"$line"
  corpus=$build/corpus/$name
  [[ "${KORVEX_FUZZ_FRESH:-0}" == 1 ]] && rm -rf "$corpus"
  artifacts=$build/artifacts/$name
  log=$build/logs/$name.log
  # What an earlier run found is in the regressions already.
  rm -rf "$artifacts"
  mkdir -p "$corpus" "$artifacts" "$regressions" "$(dirname "$log")"
  inputs=("$corpus" "$seeds")
  [[ -n "$(ls -A "$regressions")" ]] && inputs+=("$regressions")
  echo "== $name: $minutes min, log $log"
  status=0
  "$exe" -max_total_time=$((minutes * 60)) -max_len="$maxlen" -rss_limit_mb=2048 -timeout=20 \
    -dict="$dict" -artifact_prefix="$artifacts/" -print_final_stats=1 "${inputs[@]}" >"$log" 2>&1 || status=$?

  kept=0
  for f in "$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* "$artifacts"/oom-*; do
    [[ -e "$f" ]] || continue
    [[ -e "$regressions/$(basename "$f")" ]] || cp "$f" "$regressions/"
    kept=$((kept + 1))
  done
  # Coverage at the start (the seeds, the regressions and the corpus of earlier runs) and at
  # the end (the last status line).
  seedcov=$(grep -m1 'INITED' "$log" | sed -n 's/.*cov: \([0-9]*\) ft: \([0-9]*\).*/\1/p')
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.*corp: \([0-9]*\).*/\1/p' <<<"$last")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  result=ok
  if ((status != 0 || kept > 0)); then
    result="FOUND (exit $status, $kept input(s) kept in $regressions)"
    found=1
    grep -m3 -E 'ERROR|runtime error|SUMMARY' "$log" || true
  fi
  summary+=("$(printf '%-10s edges %5s (at start %5s)  features %6s  corpus %5s  runs %10s  %s' \
    "$name" "${cov:-?}" "${seedcov:-?}" "${ft:-?}" "${corp:-?}" "${runs:-?}" "$result")")
  echo "${summary[-1]}"
done

echo "== after $minutes min each"
printf '%s\n' "${summary[@]}"
exit "$found"
