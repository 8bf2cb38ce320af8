#!/usr/bin/env bash
# Starts the window on a virtual X server, saves a picture of it and prints
# where. Any FILE is handed to the program as it would be from a file manager;
# --keys types xdotool key names into the window first ("Down Down Tab");
# --window takes the picture of the window whose caption matches the pattern
# instead (a window the keys opened, such as the character editor's).
# usage: scripts/screenshot.sh [--keys KEYS] [--window PATTERN] [OUT.png] [FILE...]
set -euo pipefail
cd "$(dirname "$0")/.."

keys=
if [ "${1:-}" = --keys ]; then
  keys=$2
  shift 2
fi
pattern=
if [ "${1:-}" = --window ]; then
  pattern=$2
  shift 2
fi
out=${1:-build/screenshots/window.png}
shift || true
program=build/default/app/vxr-unitwldface
[ -x "$program" ] || { echo "screenshot: build first (scripts/run.sh)" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT

XDG_RUNTIME_DIR=$runtime xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  out=$1; program=$2; keys=$3; pattern=$4; shift 4
  "$program" "$@" 2>/dev/null &
  pid=$!
  # The caption ends with the program name, after the open file when there is one.
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "VXR UNIT/WLDFACE$" | head -1)
  if [ -z "$window" ]; then
    kill "$pid"
    echo "screenshot: the window did not appear" >&2
    exit 1
  fi
  sleep 1
  if [ -n "$keys" ]; then
    xdotool windowfocus --sync "$window" key --delay 20 $keys
    sleep 1
  fi
  if [ -n "$pattern" ]; then
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "$pattern" | head -1)
    sleep 1
  fi
  import -window "$window" "$out"
  kill "$pid"' bash "$out" "$program" "$keys" "$pattern" "$@"
echo "screenshot of the window: $out"
