#!/usr/bin/env bash
# Long fuzzing: runs every fuzz target, one after another, for SECONDS each
# (default 3600), or until it has made RUNS executions when that comes first.
# scripts/test.sh runs each target for a minute only.
#
#   scripts/fuzz.sh [SECONDS [RUNS]]
#   nice -n 19 scripts/fuzz.sh 14400 10000000    # what the README's figures come from
#
# Each target works on build/fuzz/fuzz/corpus/NAME, which it keeps between
# runs, seeded from fuzz/corpus/NAME. Inputs that fail go to
# build/fuzz/findings/NAME/, the whole output to build/fuzz/findings/NAME.log.
# At the end a table gives each target's executions and whether it found
# anything; the exit status is 1 when any did.
#
# On a machine shared with other builds, set VXR_BUILD_LOCK to a lock file:
# the build then holds it (through flock), the fuzzing itself does not.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-3600}
runs=${2:--1}
case "$seconds$runs" in
  *[!0-9-]*) echo "usage: scripts/fuzz.sh [SECONDS [RUNS]]" >&2; exit 2 ;;
esac

scripts/setup.sh
lock=()
if [ -n "${VXR_BUILD_LOCK:-}" ]; then
  lock=(flock "$VXR_BUILD_LOCK")
fi
"${lock[@]}" cmake --preset fuzz >/dev/null
"${lock[@]}" cmake --build --preset fuzz

bin=build/fuzz/fuzz
findings=build/fuzz/findings
summary=()
status=0
for source in fuzz/*Fuzz.cpp; do
  name=$(basename "$source" .cpp)
  mkdir -p "$bin/corpus/$name" "$findings/$name"
  log="$findings/$name.log"
  echo "=== $name: up to $seconds s$([ "$runs" -ge 0 ] && echo " or $runs executions")"
  result="no finding"
  if ! "$bin/$name" -max_total_time="$seconds" -runs="$runs" -timeout=10 -rss_limit_mb=2048 \
         -print_final_stats=1 -artifact_prefix="$findings/$name/" \
         "$bin/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
    result="FINDING (see $log)"
    status=1
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  summary+=("$(printf '%-18s %12s executions  %s' "$name" "${executions:-?}" "$result")")
  echo "${summary[-1]}"
done

echo
echo "=== summary ($seconds s per target$([ "$runs" -ge 0 ] && echo ", at most $runs executions"))"
printf '%s\n' "${summary[@]}"
exit $status
