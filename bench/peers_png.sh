#!/usr/bin/env bash
# PNG reading and writing against Pillow in the same run, in-process on both
# sides, on the 4096 x 4096 photograph: Pillow writes photo4k-pillow.png (its
# default level 6) once, PngBench reads that file and our own PNG of the photo
# and writes one, then Pillow reads the same two files (Image.open(p).load())
# and writes the photo (Image.save) in a timing loop under /usr/bin/python3.
# Medians of five runs on each side; ratios above 1 mean we are faster.
# VXR_BUILD_DIR chooses the build (default: build/default).
set -euo pipefail
cd "$(dirname "$0")/.."

source bench/common.sh
bench_build PngBench
bench_load start
bash bench/photos.sh
[ -s bench/data/photo4k-pillow.png ] || /usr/bin/python3 -c \
  'from PIL import Image; Image.open("bench/data/photo4k.bmp").save("bench/data/photo4k-pillow.png")'

ours=$(mktemp)
log=$(mktemp)
trap 'rm -f "$ours" "$log"' EXIT
if ! "$build/bench/PngBench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$ours" --benchmark_out_format=json >"$log" 2>&1; then
  cat "$log"
  exit 1
fi

/usr/bin/python3 - "$ours" <<'PYTHON'
import io, json, os, statistics, sys, time
from PIL import Image

ours = {b["run_name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}

def median_ms(work, runs=5):
    work()  # warm up
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)

def read(path):
    with Image.open(path) as im:
        im.load()

photo = Image.open("bench/data/photo4k.bmp")
photo.load()
out = "bench/data/photo4k-pillow-out.png"
rows = [
    ("read our PNG", "BM_PngReadOurFile", median_ms(lambda: read("bench/data/photo4k.png")), None),
    ("read Pillow's PNG", "BM_PngReadPillowFile", median_ms(lambda: read("bench/data/photo4k-pillow.png")), None),
    ("write", "BM_PngWrite", median_ms(lambda: photo.save(out)), os.path.getsize(out)),
]
os.remove(out)
print("PNG, 4096 x 4096 RGB photograph, median ms")
for label, name, peer, peer_bytes in rows:
    mine = ours[name]["real_time"]
    line = f"{label:18s} Pillow {peer:7.1f} | ours {mine:7.1f} | {peer / mine:4.2f}x"
    if peer_bytes:
        line += f" | file Pillow {peer_bytes / 2**20:.2f} MiB, ours {ours[name]['file_bytes'] / 2**20:.2f} MiB"
    print(line)
PYTHON
bench_load end
