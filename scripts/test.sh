#!/usr/bin/env bash
# Installs what is missing, then builds and tests two presets:
#   default  the whole tree as Release with g++, warnings as errors, and its tests
#   asan     the whole tree with clang under AddressSanitizer and UndefinedBehaviorSanitizer,
#            warnings as errors, and its tests; with the libFuzzer targets, each of which
#            replays its seed corpus and then fuzzes for 10 seconds
# Prints how long each phase took. The long fuzzing campaign is scripts/fuzz.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

phases=()
# Runs a phase and notes its time; a failing phase fails the run at the end.
status=0
phase() {
  local name=$1 start=$SECONDS
  shift
  echo "=== $name"
  if ! "$@"; then
    status=1
    name="$name (FAILED)"
  fi
  phases+=("$(printf '%-22s %4d s' "$name" $((SECONDS - start)))")
}

phase setup scripts/setup.sh
for preset in default asan; do
  phase "$preset: build" bash -c "cmake --preset $preset >/dev/null && cmake --build --preset $preset"
  phase "$preset: test" ctest --preset "$preset" -j2 --label-exclude fuzz
done
# Each short fuzz run lasts its 10 seconds however many run at once, so all
# of them share the two cores; the corpus replays come first.
phase "fuzz: replay and run" ctest --preset asan -j12 --label-regex fuzz

echo
echo "=== phases"
printf '%s\n' "${phases[@]}"
printf '%-22s %4d s\n' total "$SECONDS"
exit $status
