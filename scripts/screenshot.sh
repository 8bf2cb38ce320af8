#!/usr/bin/env bash
# Starts the window on a virtual X server, saves a picture of it and prints
# where. Any FILE is handed to the program as it would be from a file manager.
# usage: scripts/screenshot.sh [OUT.png] [FILE...]
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-build/screenshots/window.png}
shift || true
program=build/default/app/vxr-unitwldface
[ -x "$program" ] || { echo "screenshot: build first (scripts/run.sh)" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT

XDG_RUNTIME_DIR=$runtime xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  out=$1; program=$2; shift 2
  "$program" "$@" 2>/dev/null &
  pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "^VXR UNIT/WLDFACE$" | head -1)
  sleep 1
  import -window "$window" "$out"
  kill "$pid"' bash "$out" "$program" "$@"
echo "screenshot of the window: $out"
