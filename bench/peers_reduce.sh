#!/usr/bin/env bash
# Times our true-colour reductions (Google Benchmark, in-process) and Pillow's
# quantizers (in-process, file loading excluded, no dithering) on the same
# 4096 x 4096 photograph, taking turns case by case and round by round so that
# a change in the machine's load falls on both, and prints time ratios and PSNR.
# Beside them, the memory floor of a two-pass reduction (the photograph read
# twice, an 8-bit picture written) timed in the same run.
# VXR_BUILD_DIR names a build to time as it is (bench/common.sh); VXR_ROUNDS the rounds (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."

source bench/common.sh
bench_build ReduceBench
bash bench/photos.sh
bench_load start

/usr/bin/python3 - bench/data/photo4k.bmp "$build/bench/ReduceBench" "${VXR_ROUNDS:-3}" <<'PYTHON'
import json, math, statistics, subprocess, sys, time
from PIL import Image, ImageChops, ImageStat

photo, bench, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
image = Image.open(photo)
image.load()
image = image.convert("RGB")

def ours(name):
    """Milliseconds (real time, mean of Google Benchmark's iterations) and PSNR of one of our cases."""
    out = subprocess.run([bench, f"--benchmark_filter=^{name}$", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    b = json.loads(out)["benchmarks"][0]
    return b["real_time"], b.get("PSNR_dB", 0.0)

def psnr(reduced):
    squares = ImageStat.Stat(ImageChops.difference(image, reduced.convert("RGB"))).sum2
    mse = sum(squares) / (3 * image.width * image.height)
    return 10 * math.log10(255 * 255 / mse)

def pillow(colors, method):
    start = time.perf_counter()
    result = image.quantize(colors, method=method, dither=Image.Dither.NONE)
    return (time.perf_counter() - start) * 1000, result

cases = [  # label, our benchmark, colours, Pillow's method, goal (Pillow's time / ours)
    ("24->8 fast vs FASTOCTREE 256", "RunReduction/Fast8/real_time", 256, Image.Quantize.FASTOCTREE, 30),
    ("24->4 fast vs FASTOCTREE 16", "RunReduction/Fast4/real_time", 16, Image.Quantize.FASTOCTREE, None),
    ("24->8 high vs MEDIANCUT 256", "RunReduction/High8/real_time", 256, Image.Quantize.MEDIANCUT, 8),
    ("24->4 high vs MEDIANCUT 16", "RunReduction/High4/real_time", 16, Image.Quantize.MEDIANCUT, None),
]
times = {label: ([], []) for label, *_ in cases}
floors, quality = [], {}
for _ in range(rounds):
    floors.append(ours("TwoPassFloor/real_time")[0])
    for label, name, colors, method, _goal in cases:
        mine, our_psnr = ours(name)
        theirs, result = pillow(colors, method)
        times[label][0].append(mine)
        times[label][1].append(theirs)
        quality.setdefault(label, (our_psnr, psnr(result)))

print(f"{'case':32} {'ours ms':>9} {'Pillow ms':>10} {'speed-up':>9} {'goal':>6}  {'PSNR ours':>9} {'Pillow':>7}")
for label, name, colors, method, goal in cases:
    mine, theirs = (statistics.median(t) for t in times[label])
    ratio = statistics.median(p / m for m, p in zip(*times[label]))
    verdict = "" if goal is None else ("  ok" if ratio >= goal else "  MISSED")
    goal_text = "-" if goal is None else f"{goal}x"
    print(f"{label:32} {mine:9.1f} {theirs:10.1f} {ratio:8.1f}x {goal_text:>6}  "
          f"{quality[label][0]:9.2f} {quality[label][1]:7.2f}{verdict}")
floor = statistics.median(floors)
fast8 = statistics.median(times[cases[0][0]][0])
print(f"two-pass memory floor {floor:.1f} ms (photograph read twice, 16 MiB written, one thread); "
      f"fast 24->8 is {fast8 / floor:.1f}x the floor (goal within 5x)")
print(f"speed-up = Pillow's time / ours, median over {rounds} rounds taken by turns")
PYTHON
bench_load end
