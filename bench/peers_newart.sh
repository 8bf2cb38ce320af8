#!/usr/bin/env bash
# New art for a character: our reduction to 16 colours the game shows against
# Pillow's quantize(16) with MEDIANCUT and with LIBIMAGEQUANT, each peer's
# palette then rounded as the game rounds it (each component v shown as
# (v div 8) * 8 + v div 32). No dithering on any side. The pictures are made
# here, in bench/data/newart, from photographs (Debian's mate-backgrounds) and
# from art drawn with anti-aliasing, at 48 x 48, 32 x 48 and 96 x 96.
# Prints each picture's PSNR (dB, as the game shows it) for the three, the
# median, and our time from file to preview. Writes a before/after picture to
# docs/newart.png. VXR_BUILD_DIR chooses the build (default: build/default).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${VXR_BUILD_DIR:-build/default}
bash bench/photos.sh >/dev/null
if [ ! -x "$build/bench/NewArtQuality" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target NewArtQuality >/dev/null
fi
folder=bench/data/newart
mkdir -p "$folder"

/usr/bin/python3 - "$folder" <<'PYTHON'
import sys
from PIL import Image, ImageDraw, ImageFilter, features
folder = sys.argv[1]
if not features.check("libimagequant"):
    sys.exit("peers_newart.sh: this Pillow has no libimagequant; only median cut could be compared")

def photo(name, box, size, out):
    image = Image.open("/usr/share/backgrounds/mate/" + name).convert("RGB")
    w, h = image.size
    left, top, right, bottom = (int(box[0] * w), int(box[1] * h), int(box[2] * w), int(box[3] * h))
    image.crop((left, top, right, bottom)).resize(size, Image.LANCZOS).save(f"{folder}/{out}.png")

def drawn(size, out, paint):
    big = Image.new("RGB", (size[0] * 8, size[1] * 8))
    paint(ImageDraw.Draw(big), big.size)
    big.resize(size, Image.LANCZOS).save(f"{folder}/{out}.png")

def portrait(d, s):
    w, h = s
    for y in range(h):
        d.line([(0, y), (w, y)], fill=(40 + 60 * y // h, 60, 120 - 50 * y // h))
    d.ellipse([w * .2, h * .15, w * .8, h * .75], fill=(236, 190, 160), outline=(90, 50, 30), width=w // 40)
    d.pieslice([w * .15, h * .05, w * .85, h * .55], 180, 360, fill=(120, 70, 30))
    for ex in (.38, .62):
        d.ellipse([w * (ex - .06), h * .4, w * (ex + .06), h * .48], fill=(255, 255, 255))
        d.ellipse([w * (ex - .03), h * .41, w * (ex + .03), h * .47], fill=(40, 90, 160))
    d.arc([w * .38, h * .5, w * .62, h * .65], 20, 160, fill=(160, 40, 50), width=w // 30)
    d.rectangle([w * .1, h * .78, w * .9, h], fill=(60, 110, 70), outline=(20, 40, 25), width=w // 40)

def knight(d, s):
    w, h = s
    d.rectangle([0, 0, w, h], fill=(210, 220, 230))
    d.polygon([(w * .5, h * .05), (w * .8, h * .35), (w * .7, h * .95), (w * .3, h * .95), (w * .2, h * .35)],
              fill=(150, 155, 170), outline=(30, 30, 40))
    d.rectangle([w * .35, h * .3, w * .65, h * .36], fill=(20, 20, 30))
    d.ellipse([w * .42, h * .55, w * .58, h * .75], fill=(200, 40, 40), outline=(90, 10, 10), width=w // 50)
    d.line([(w * .1, h * .9), (w * .45, h * .2)], fill=(230, 200, 60), width=w // 25)

def slime(d, s):
    w, h = s
    d.rectangle([0, 0, w, h], fill=(30, 30, 45))
    for i in range(10, 0, -1):
        c = (40 + 18 * (10 - i), 160 + 8 * (10 - i), 60 + 10 * (10 - i))
        d.ellipse([w * (.5 - .04 * i), h * (.9 - .07 * i), w * (.5 + .04 * i), h * .92], fill=c)
    d.ellipse([w * .36, h * .45, w * .46, h * .58], fill=(250, 250, 250))
    d.ellipse([w * .54, h * .45, w * .64, h * .58], fill=(250, 250, 250))

photo("nature/FreshFlower.jpg", (.3, .2, .7, .8), (48, 48), "flower-48x48")
photo("nature/Garden.jpg", (.2, .2, .6, .8), (48, 48), "garden-48x48")
photo("abstract/Elephants.jpg", (.3, .1, .7, .9), (32, 48), "elephants-32x48")
photo("nature/Dune.jpg", (.1, .1, .6, .85), (32, 48), "dune-32x48")
photo("nature/Aqua.jpg", (.2, .1, .8, .9), (96, 96), "aqua-96x96")
photo("nature/GreenMeadow.jpg", (.1, .1, .7, .9), (96, 96), "meadow-96x96")
drawn((48, 48), "portrait-48x48", portrait)
drawn((32, 48), "portrait-32x48", portrait)
drawn((96, 96), "portrait-96x96", portrait)
drawn((48, 48), "knight-48x48", knight)
drawn((32, 48), "slime-32x48", slime)
drawn((96, 96), "knight-96x96", knight)
PYTHON

pairs=()
for png in "$folder"/*.png; do
  case $png in *.ours.png) continue ;; esac
  pairs+=("$png" "${png%.png}.ours.png")
done
timing=$("$build/bench/NewArtQuality" "${pairs[@]}")

/usr/bin/python3 - "$timing" <<'PYTHON'
import math, statistics, sys
from PIL import Image

def shown(v):
    return (v >> 3 << 3) | (v >> 5)

def psnr(source, result):
    a, b = source.tobytes(), result.convert("RGB").tobytes()
    squares = sum((x - y) ** 2 for x, y in zip(a, b))
    return 99.0 if squares == 0 else 10 * math.log10(255 ** 2 * len(a) / squares)

def peer(source, method):
    quantized = source.quantize(16, method=method, dither=Image.Dither.NONE)
    palette = quantized.getpalette()
    quantized.putpalette([shown(v) for v in palette])
    return psnr(source, quantized)

rows = []
for line in sys.argv[1].strip().splitlines():
    path, ms, _ = line.split("\t")
    source = Image.open(path).convert("RGB")
    ours = psnr(source, Image.open(path[:-4] + ".ours.png"))
    rows.append((path.rsplit("/", 1)[1][:-4], ours, peer(source, Image.Quantize.MEDIANCUT),
                 peer(source, Image.Quantize.LIBIMAGEQUANT), float(ms)))

print(f"{'picture':18} {'ours dB':>8} {'median cut':>11} {'libimagequant':>14} {'ours - mc':>10} {'ours - liq':>11} {'ms':>6}")
for name, o, mc, liq, ms in rows:
    print(f"{name:18} {o:8.2f} {mc:11.2f} {liq:14.2f} {o - mc:10.2f} {o - liq:11.2f} {ms:6.2f}")
# Before and after for the README: the drawn portrait at 4x, source then each result.
name = "bench/data/newart/portrait-48x48"
source = Image.open(name + ".png").convert("RGB")
mc = source.quantize(16, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
mc.putpalette([shown(v) for v in mc.getpalette()])
liq = source.quantize(16, method=Image.Quantize.LIBIMAGEQUANT, dither=Image.Dither.NONE)
liq.putpalette([shown(v) for v in liq.getpalette()])
panels = [source, Image.open(name + ".ours.png").convert("RGB"), mc.convert("RGB"), liq.convert("RGB")]
sheet = Image.new("RGB", (4 * 192 + 3 * 8, 192), (255, 255, 255))
for i, panel in enumerate(panels):
    sheet.paste(panel.resize((192, 192), Image.NEAREST), (i * 200, 0))
sheet.save("docs/newart.png")

gains = sorted(o - mc for _, o, mc, _, _ in rows)
print(f"median gain over median cut: {statistics.median(gains):.2f} dB; "
      f"least margin over libimagequant: {min(o - liq for _, o, _, liq, _ in rows):.2f} dB; "
      f"slowest file to preview: {max(r[4] for r in rows):.2f} ms")
PYTHON
