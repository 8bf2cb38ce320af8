#!/usr/bin/env bash
# Times whole vxr commands against the matching ImageMagick commands and Pillow
# scripts on the same 4096 x 4096 photographs and the same WLDFACE.BIN, run by
# turns, and prints the median wall time of each, their ratio, and vxr's peak
# memory against the pixel bytes it must hold.
# VXR_BUILD_DIR chooses the build (default: build/default); VXR_RUNS the runs (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."

source bench/common.sh
bench_build vxr
bash bench/photos.sh
bench_load start

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/cli/vxr" convert bench/data/photo8.bmp "$work/photo8rle.bmp" --format 8rle
# A WLDFACE.BIN of our own drawing, and its files as export-all writes them,
# which the Pillow script below reads and writes again.
"$build/cli/vxr" demo "$work/demo" >/dev/null
"$build/cli/vxr" export-all "$work/demo/WLDFACE.BIN" "$work/exported" >/dev/null
cat >"$work/pillow_export.py" <<'SCRIPT'
import os, sys
from PIL import Image
source, target = sys.argv[1], sys.argv[2]
os.makedirs(target, exist_ok=True)
for name in sorted(os.listdir(source)):
    if name.endswith(".bmp"):
        Image.open(os.path.join(source, name)).save(os.path.join(target, name))
    else:
        with open(os.path.join(source, name), "rb") as f, open(os.path.join(target, name), "wb") as g:
            g.write(f.read())
SCRIPT

/usr/bin/python3 - "$build/cli/vxr" "$work" "${VXR_RUNS:-5}" <<'PYTHON'
import os, statistics, subprocess, sys, time

vxr, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
photo24, photo8, photo8rle = "bench/data/photo4k.bmp", "bench/data/photo8.bmp", f"{work}/photo8rle.bmp"
magick = "/usr/bin/convert"
out = f"{work}/out.bmp"

def run(command):
    """Wall seconds and peak resident kilobytes of one run."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        raise SystemExit(f"failed: {' '.join(command)}")
    return elapsed, usage.ru_maxrss

pillow_quantize = ("import sys; from PIL import Image; Image.open(sys.argv[1]).quantize(256, "
                   "method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE).save(sys.argv[2])")
python = "/usr/bin/python3"
cases = [
    ("24 -> 8 bit vs Pillow", [vxr, "convert", photo24, out, "--format", "8"],
     [python, "-c", pillow_quantize, photo24, out], 15),
    ("export-all vs Pillow", [vxr, "export-all", f"{work}/demo/WLDFACE.BIN", f"{work}/ours"],
     [python, f"{work}/pillow_export.py", f"{work}/exported", f"{work}/theirs"], 3),
    ("24 -> 8 bit (fast)", [vxr, "convert", photo24, out, "--format", "8"],
     [magick, photo24, "+dither", "-colors", "256", "-type", "Palette", "-compress", "None", f"BMP3:{out}"], 10),
    ("8 bit -> RLE8", [vxr, "convert", photo8, out, "--format", "8rle"],
     [magick, photo8, "-compress", "RLE", f"BMP3:{out}"], 3),
    ("RLE8 -> 8 bit", [vxr, "convert", photo8rle, out, "--format", "8"],
     [magick, photo8rle, "-compress", "None", f"BMP3:{out}"], 3),
]

print(f"{'job':22} {'vxr s':>8} {'peer s':>10} {'speed-up':>9} {'target':>7}")
for name, ours, peer, target in cases:
    run(ours), run(peer)  # warm the page cache and both programs
    mine, theirs, peaks = [], [], []
    for _ in range(runs):
        seconds, peak = run(ours)
        mine.append(seconds)
        peaks.append(peak)
        theirs.append(run(peer)[0])
    ratio = statistics.median(t / m for m, t in zip(mine, theirs))
    print(f"{name:22} {statistics.median(mine):8.3f} {statistics.median(theirs):10.3f} {ratio:8.1f}x {target:6}x")
    if name.startswith("24 -> 8"):
        pixels = 4096 * 4096 * 3 + 4096 * 4096  # input plus output pixel bytes
        peak = max(peaks) * 1024
        print(f"  vxr peak memory {peak / 2**20:.1f} MiB = {peak / pixels:.2f} x the {pixels / 2**20:.0f} MiB of pixels (target <= 1.3)")
PYTHON
bench_load end
