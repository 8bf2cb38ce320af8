#!/usr/bin/env bash
# The window as a user feels it: time from launch to the first painted window,
# and peak resident memory at that moment, of the editor against an empty Qt
# main window of the same size built with the same flags (the floor any Qt
# program pays), run by turns on one virtual X server. Also times a preview
# repaint. VXR_RUNS sets the runs of each program (default 15).
# VXR_BUILD_DIR names a build to time as it is (bench/common.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

source bench/common.sh
bench_build vxr-unitwldface EmptyWindow PreviewBench
bench_load start

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/app/vxr-unitwldface" "$work/"   # its settings files go beside it

XDG_RUNTIME_DIR=$work xvfb-run -a -s "-screen 0 1024x768x24" /usr/bin/python3 - \
  "$work/vxr-unitwldface" "$build/bench/EmptyWindow" "${VXR_RUNS:-15}" <<'PYTHON'
import os, re, statistics, subprocess, sys, time

editor, empty, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])

def start(program):
    """Milliseconds from launch to first paint, and peak resident kilobytes then."""
    env = dict(os.environ, VXR_STARTED_AT=str(time.monotonic_ns()))
    result = subprocess.run([program], env=env, stderr=subprocess.PIPE, text=True, timeout=60)
    found = re.search(r"first-paint-ms=([\d.]+) rss-kb=(\d+)", result.stderr)
    if not found:
        raise SystemExit(f"{program} reported no first paint: {result.stderr}")
    return float(found.group(1)), int(found.group(2)) / 1024

for program in (editor, empty):   # warm the caches once
    start(program)
times = {editor: [], empty: []}
memory = {editor: [], empty: []}
for _ in range(runs):
    for program in (editor, empty):
        ms, mb = start(program)
        times[program].append(ms)
        memory[program].append(mb)
ratios = [a / b for a, b in zip(times[editor], times[empty])]
print(f"first paint: editor {statistics.median(times[editor]):.1f} ms, empty window "
      f"{statistics.median(times[empty]):.1f} ms; ratio (median of pairs) {statistics.median(ratios):.2f} (target <= 1.2)")
me, mo = statistics.median(memory[editor]), statistics.median(memory[empty])
print(f"peak memory at first paint: editor {me:.1f} MB, empty window {mo:.1f} MB; ratio {me / mo:.2f} "
      f"(targets <= 60 MB and <= 1.3)")
PYTHON

echo "preview repaint (48 x 48 picture at 96 x 96, target < 1 ms):"
"$build/bench/PreviewBench" --benchmark_min_time=0.5 2>/dev/null | grep -E "^Preview"
bench_load end
