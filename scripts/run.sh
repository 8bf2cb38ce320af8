#!/usr/bin/env bash
# The main job: installs what is missing, builds everything and starts the
# window. Without a display it starts the window on a virtual X server, saves a
# screenshot and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default

echo
echo "Built in build/default:"
for product in build/default/qvdib/libqvdib.a build/default/editors/libvxr_{game,palettes,art,operations,page}.a \
               build/default/cli/vxr \
               build/default/app/vxr-unitwldface; do
  [ -e "$product" ] && echo "  $product"
done
echo

# Game files of our own drawing, so that there is something to open. vxr demo
# replaces neither of them once there: they may hold the user's edits.
if [ ! -e demo/UNIT.BIN ] && [ ! -e demo/WLDFACE.BIN ]; then
  build/default/cli/vxr demo demo
  echo "Made demo/UNIT.BIN and demo/WLDFACE.BIN (our own drawing, no game data)."
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting the window with the demo files open (close it to end)."
  exec build/default/app/vxr-unitwldface demo/WLDFACE.BIN demo/UNIT.BIN
fi
echo "No display: starting the window on a virtual X server."
scripts/screenshot.sh build/screenshots/window.png demo/WLDFACE.BIN demo/UNIT.BIN
