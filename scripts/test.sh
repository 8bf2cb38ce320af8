#!/usr/bin/env bash
# Installs what is missing, then builds and tests three presets:
#   default  the whole tree as Release with g++, warnings as errors, and its tests
#   asan     the whole tree under AddressSanitizer and UndefinedBehaviorSanitizer, and its tests
#   fuzz     the libFuzzer targets (clang): each replays its seed corpus, then fuzzes briefly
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
for preset in default asan fuzz; do
  phase "$preset: build" bash -c "cmake --preset $preset >/dev/null && cmake --build --preset $preset"
  phase "$preset: test" ctest --preset "$preset" -j2
done

echo
echo "=== phases"
printf '%s\n' "${phases[@]}"
printf '%-22s %4d s\n' total "$SECONDS"
exit $status
