#!/usr/bin/env bash
# Makes docs/window.png, the README's picture of the window: the demo UNIT.BIN
# open at character 46 (seventy Down keys in the character list), which has
# three palettes; and docs/editor.png, the character editor on the same
# character (Ctrl+E) with the 8 x 8 tile grid on (Ctrl+T).
set -euo pipefail
cd "$(dirname "$0")/.."

demo=$(mktemp -d /tmp/vxr-demo-XXXXXX)
trap 'rm -rf "$demo"' EXIT
build/default/cli/vxr demo "$demo" >/dev/null
scripts/screenshot.sh --keys "$(printf 'Down %.0s' $(seq 70))" docs/window.png "$demo/UNIT.BIN"
scripts/screenshot.sh --keys "$(printf 'Down %.0s' $(seq 70)) ctrl+e ctrl+t" --window "^Character" docs/editor.png \
  "$demo/UNIT.BIN"
