#!/usr/bin/python3
"""Starts the built window program on the X server that xvfb-run provides,
grabs its window and checks that the window has its fixed size and that the
file-name label shows the Japanese text "未選択" as glyphs, not as the hollow
boxes a font without Japanese draws.

usage: xvfb-run -a window_screenshot_test.py PROGRAM
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

CLIENT_WIDTH, CLIENT_HEIGHT = 537, 348
TITLE = "^VXR UNIT/WLDFACE$"


def luminance(pixel):
    r, g, b = pixel[:3]
    return (r * 299 + g * 587 + b * 114) // 1000


def frame_lines(image):
    """Rows crossed by a long grey line: the group box frames, top to bottom."""
    rows = []
    for y in range(image.height):
        dark = sum(1 for x in range(12, 330) if luminance(image.getpixel((x, y))) < 200)
        if dark > 250:
            rows.append(y)
    return rows


def ink_box(image, top, bottom):
    """Bounding box of the dark pixels between two rows, inside the label's columns."""
    points = [(x, y) for y in range(top, bottom) for x in range(12, 330)
              if luminance(image.getpixel((x, y))) < 128]
    if not points:
        return None
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def cell_has_inner_ink(image, left, top, right, bottom):
    """A glyph has strokes inside its cell; a missing-glyph box is hollow."""
    return any(luminance(image.getpixel((x, y))) < 160
               for y in range(top + 3, bottom - 3) for x in range(left + 3, right - 3))


def check(shot):
    image = Image.open(shot).convert("RGB")
    width, height = image.size
    assert width == CLIENT_WIDTH, f"window width {width}, expected {CLIENT_WIDTH}"
    menu = height - CLIENT_HEIGHT
    assert 12 <= menu <= 40, f"window height {height}: no room for a menu bar above the 348-pixel client area"
    lines = frame_lines(image)
    assert len(lines) >= 2, f"the Filename group box was not found (lines at {lines})"
    box = ink_box(image, lines[0] + 7, lines[1])
    assert box is not None, "the file-name label drew nothing"
    left, top, right, bottom = box
    assert 30 <= right - left <= 45 and 9 <= bottom - top <= 14, f"label ink {box} is not three 12-pixel glyphs"
    cells = [(left + i * (right - left) // 3, top - 1, left + (i + 1) * (right - left) // 3, bottom + 1) for i in range(3)]
    for cell in cells:
        assert cell_has_inner_ink(image, *cell), f"cell {cell} is hollow: a missing-glyph box"
    crops = [image.crop(cell).tobytes() for cell in cells]
    assert len(set(crops)) == 3, "the three characters look alike: missing-glyph boxes"


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        # A copy of its own, so that the settings it writes stay in the folder.
        copy = os.path.join(folder, "vxr-unitwldface")
        shutil.copy(program, copy)
        env = dict(os.environ, XDG_RUNTIME_DIR=folder)
        process = subprocess.Popen([copy], env=env, stderr=subprocess.DEVNULL)
        try:
            found = subprocess.check_output(
                ["xdotool", "search", "--sync", "--onlyvisible", "--name", TITLE], timeout=60)
            window = found.split()[0].decode()
            time.sleep(1.0)  # the first paint follows the mapping
            shot = os.path.join(folder, "window.png")
            subprocess.check_call(["import", "-window", window, shot])
            check(shot)
        finally:
            process.terminate()
            process.wait(timeout=30)
    print("window size and Japanese label: OK")


if __name__ == "__main__":
    main()
