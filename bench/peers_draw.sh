#!/usr/bin/env bash
# Drawing against Pillow in one run. DrawBench draws 1024 x 1024 pictures (every
# fourth pixel of the benchmark photographs) stretched to 2048 x 2048 onto a
# 32-bit surface; Pillow, in-process under Debian's /usr/bin/python3, does the
# same job on the same pictures:
#   24-bit: Image.resize((2048, 2048), Image.NEAREST) of the "RGB" image
#   8-bit:  the same resize of the "P" image, then convert("RGBX")
# It also prints drawing an RLE8 picture as it is against decoding it first,
# and the preview of a 48 x 48 character at 96 x 96 (direct and halftones).
# Figures are medians of wall-clock time; ratios above 1 mean we are faster.
# VXR_BUILD_DIR picks the build (default: build/default, as bench/peers.sh builds it).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
bench_build DrawBench
bench_load start
bash bench/photos.sh

ours=$(mktemp)
trap 'rm -f "$ours"' EXIT
"$build/bench/DrawBench" --benchmark_repetitions=7 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$ours"

/usr/bin/python3 - "$ours" <<'PYTHON'
import json, statistics, sys, time
from PIL import Image

ours = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
        ours[b["run_name"]] = b["real_time"] * scale  # milliseconds

def picture(name, mode):
    im = Image.open("bench/data/" + name)
    im.load()
    # Every fourth pixel, as DrawBench takes them.
    small = im.resize((1024, 1024), Image.NEAREST, reducing_gap=None)
    assert small.mode == mode, small.mode
    return small

def median_ms(work, runs=31):
    work()
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return statistics.median(times) * 1000

rgb = picture("photo4k.bmp", "RGB")
pal = picture("photo8.bmp", "P")
pillow24 = median_ms(lambda: rgb.resize((2048, 2048), Image.NEAREST))
pillow8 = median_ms(lambda: pal.resize((2048, 2048), Image.NEAREST).convert("RGBX"))

def line(label, mine, peer, target, peer_name):
    ratio = peer / mine
    verdict = "ok" if ratio >= target else "MISSED"
    print(f"{label:44} ours {mine:7.2f} ms  {peer_name} {peer:7.2f} ms  ratio {ratio:5.2f} (target {target}) {verdict}")

line("1024^2 24-bit -> 2048^2 on 32-bit surface", ours["BM_Draw/Draw24/real_time"], pillow24, 1.0, "Pillow resize NEAREST RGB      ")
line("1024^2 8-bit  -> 2048^2 on 32-bit surface", ours["BM_Draw/Draw8/real_time"], pillow8, 1.5, "Pillow resize P + RGBX         ")
line("1024^2 RLE8   -> 2048^2 drawn as it is", ours["DrawRle8/real_time"], ours["DecodeThenDraw8/real_time"], 1.0, "ours decode then draw          ")
for mode, name in ((0, "direct"), (1, "colour halftone"), (2, "black-and-white halftone")):
    t = ours[f"Preview/halftone:{mode}/real_time"]
    verdict = "ok" if t < 1.0 else "MISSED"
    print(f"preview 48^2 -> 96^2, {name:27} ours {t * 1000:7.1f} us (target under 1 ms) {verdict}")
PYTHON
bench_load end
