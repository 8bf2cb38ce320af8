#include "editors/game/DemoFiles.h"

#include "editors/game/CharacterPicture.h"
#include "qvdib/QvDIB.h"

#include <array>
#include <cmath>

namespace {

// The roles of the 16 palette entries in every demo picture.
enum Ink : std::uint8_t {
    Backdrop, Outline, Skin, SkinShade, Hair, EyeWhite, Pupil, Mouth,
    Cloth, ClothShade, Trim, Metal, Label, BackdropShade, Highlight, White,
};

// A picture of palette indices, one byte a pixel, drawn with a few shapes.
class IndexCanvas {
public:
    IndexCanvas(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width * height)) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint8_t At(int x, int y) const { return pixels_[std::size_t(y * width_ + x)]; }

    void Put(int x, int y, Ink ink)
    {
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            pixels_[std::size_t(y * width_ + x)] = ink;
    }
    // The rectangle from (x0, y0) up to but not including (x1, y1).
    void Box(int x0, int y0, int x1, int y1, Ink ink)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Put(x, y, ink);
    }
    // An ellipse around (cx, cy) with an outline one pixel wide.
    void Blob(double cx, double cy, double rx, double ry, Ink fill)
    {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                const double d = dx * dx + dy * dy;
                if (d <= 1.0)
                    Put(x, y, d > 0.72 ? Outline : fill);
            }
    }
    // The character's number in hexadecimal, 3 x 5 pixels a digit.
    void Number(int character, int x, int y)
    {
        static constexpr std::array<std::uint16_t, 16> kGlyphs = {
            0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9, 0x79CF, 0x79EF, 0x7292,
            0x7BEF, 0x7BCF, 0x2BED, 0x6BAE, 0x7927, 0x6B6E, 0x79E7, 0x79E4,
        };
        for (int digit = 0; digit < 2; ++digit) {
            const std::uint16_t glyph = kGlyphs[std::size_t((character >> (4 - 4 * digit)) & 15)];
            for (int row = 0; row < 5; ++row)
                for (int column = 0; column < 3; ++column)
                    if (glyph & (1 << (14 - row * 3 - column)))
                        Put(x + 4 * digit + column, y + row, Label);
        }
    }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

void PaintBackdrop(IndexCanvas& c)
{
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            c.Put(x, y, (x / 4 + y / 4) % 2 == 0 ? Backdrop : BackdropShade);
}

void Eyes(IndexCanvas& c, int left, int right, int y)
{
    for (int x : {left, right}) {
        c.Box(x - 1, y, x + 2, y + 2, EyeWhite);
        c.Put(x, y + 1, Pupil);
    }
}

// A standing soldier, 24 x 40: helmet or hair, tunic, legs, a spear for some.
void DrawSoldier(IndexCanvas& c, int character)
{
    c.Box(8, 27, 11, 37, ClothShade);
    c.Box(13, 27, 16, 37, ClothShade);
    c.Box(7, 36, 11, 39, Outline);
    c.Box(13, 36, 17, 39, Outline);
    c.Box(6, 14, 18, 28, Cloth);
    c.Box(6, 20, 18, 22, Trim);
    c.Box(3, 15, 6, 25, Skin);
    c.Box(18, 15, 21, 25, Skin);
    c.Blob(12, 9, 5.5, 6.5, Skin);
    c.Box(7, 2, 17, 5, character % 3 == 0 ? Metal : Hair);
    Eyes(c, 10, 14, 8);
    c.Box(11, 12, 14, 13, Mouth);
    if (character % 2 == 1) {
        c.Box(21, 3, 22, 38, Metal);
        c.Box(20, 1, 23, 4, Highlight);
    }
    c.Number(character, 0, 0);
}

// A four-legged beast, 48 x 48: body, head with horns, tail.
void DrawBeast(IndexCanvas& c, int character)
{
    for (int leg : {10, 18, 28, 36})
        c.Box(leg, 30, leg + 4, 44, ClothShade);
    c.Blob(23, 27, 17, 10, Cloth);
    c.Box(10, 25, 36, 27, Trim);
    c.Blob(37, 15, 8, 7, Skin);
    c.Box(32, 4, 34, 10, Metal);
    c.Box(40, 4, 42, 10, Metal);
    Eyes(c, 35, 40, 13);
    c.Box(35, 18, 41, 19, Mouth);
    c.Box(2, 18 + character % 5, 7, 21 + character % 5, Hair);
    c.Number(character, 1, 1);
}

// A portrait, 32 x 48: shoulders, neck, face and one of three hair styles.
void DrawFace(IndexCanvas& c, int character)
{
    c.Blob(16, 46, 15, 10, Cloth);
    c.Box(10, 39, 22, 41, Trim);
    c.Box(13, 30, 19, 38, SkinShade);
    c.Blob(16, 20, 10, 12, Skin);
    if (character % 3 == 0) { // short
        c.Box(7, 7, 25, 12, Hair);
    } else if (character % 3 == 1) { // long
        c.Box(6, 8, 10, 30, Hair);
        c.Box(22, 8, 26, 30, Hair);
        c.Box(8, 6, 24, 11, Hair);
    } else { // spiky
        for (int x = 7; x < 25; x += 3)
            c.Box(x, 4 + x % 2 * 2, x + 2, 12, Hair);
    }
    Eyes(c, 12, 20, 18);
    c.Box(15, 21, 17, 24, SkinShade);
    c.Box(character % 2 == 0 ? 12 : 13, 27, character % 2 == 0 ? 20 : 19, 28, Mouth);
    c.Number(character, 1, 41);
}

// 8-bit components of a colour of hue (degrees), saturation and value (0 to 1).
TColor Hsv(int hue, double saturation, double value)
{
    const double h = double(hue % 360) / 60.0;
    const double f = h - std::floor(h);
    const double p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
    double r = value, g = t, b = p;
    switch (int(h)) {
    case 1: r = q; g = value; b = p; break;
    case 2: r = p; g = value; b = t; break;
    case 3: r = p; g = q; b = value; break;
    case 4: r = t; g = p; b = value; break;
    case 5: r = value; g = p; b = q; break;
    default: break;
    }
    const auto byte = [](double v) { return std::uint8_t(std::lround(v * 255)); };
    return RGB(byte(r), byte(g), byte(b));
}

// Each character and slot in its own colours; the slots of one character
// differ most in cloth and hair, as the game's palette swaps do.
void PaintPalette(TQvDIB& dib, int character, int slot)
{
    const int cloth = character * 37 + slot * 120;
    const int hair = character * 71 + slot * 50 + 20;
    const double skin = 0.6 + 0.1 * (character % 4);
    const int backdrop = character * 13 + 200;
    const std::array<TColor, 16> colours = {
        Hsv(backdrop, 0.45, 0.35),   // Backdrop
        RGB(16, 16, 24),             // Outline
        Hsv(25, 0.45, skin),         // Skin
        Hsv(20, 0.5, skin - 0.15),   // SkinShade
        Hsv(hair, 0.7, 0.75),        // Hair
        RGB(248, 248, 248),          // EyeWhite
        Hsv(character * 29, 0.8, 0.45), // Pupil
        Hsv(355, 0.65, 0.75),        // Mouth
        Hsv(cloth, 0.75, 0.85),      // Cloth
        Hsv(cloth, 0.8, 0.55),       // ClothShade
        Hsv(cloth + 180, 0.7, 0.95), // Trim
        RGB(176, 184, 200),          // Metal
        RGB(255, 240, 96),           // Label
        Hsv(backdrop, 0.45, 0.28),   // BackdropShade
        RGB(232, 240, 255),          // Highlight
        RGB(255, 255, 255),          // White
    };
    for (int i = 0; i < 16; ++i)
        dib.SetColors(i, colours[std::size_t(i)]);
}

IndexCanvas DrawCharacter(TPictureSize size, TPage page, int character)
{
    IndexCanvas canvas(size.Width, size.Height);
    PaintBackdrop(canvas);
    if (page == TPage::WLDF)
        DrawFace(canvas, character);
    else if (size.Width == 48)
        DrawBeast(canvas, character);
    else
        DrawSoldier(canvas, character);
    return canvas;
}

void CopyToPicture(const IndexCanvas& canvas, TQvDIB& dib)
{
    MakeFourBitPicture(dib, canvas.Width(), canvas.Height(), {});
    for (int y = 0; y < canvas.Height(); ++y) {
        std::uint8_t* row = dib.GetScanLine(y);
        for (int x = 0; x < canvas.Width(); ++x)
            SetFourBitIndex(row, x, canvas.At(x, y));
    }
}

} // namespace

std::vector<std::uint8_t> MakeDemoFile(const TBinLayout& layout)
{
    std::vector<std::uint8_t> buffer(layout.FileSize);
    TQvDIB dib(false);
    for (int character = 0; character < layout.CharacterCount; ++character) {
        CopyToPicture(DrawCharacter(layout.PictureSize(character), layout.Page, character), dib);
        PaintPalette(dib, character, 0);
        StoreCharacterPicture(layout, buffer, character, 0, dib);
        for (int slot = 1; slot < layout.SlotsOffered(character); ++slot) {
            PaintPalette(dib, character, slot);
            layout.StorePalette(dib, buffer, character, slot);
        }
    }
    return buffer;
}
