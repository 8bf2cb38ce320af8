#!/usr/bin/env bash
# Runs our benchmarks and the peers (Pillow, ImageMagick) on the same inputs in
# one run, and prints ratios. Each bench/peers_*.sh covers one group of routines.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
bench_build all
export VXR_BUILD_DIR=$build # the parts time this build and build nothing
for part in bench/peers_*.sh; do
  [ -e "$part" ] || continue
  echo "=== $part"
  bash "$part"
done
