// Pictures and surfaces for the drawing tests: a small picture that every
// stored format can hold exactly, and a way to read back what was drawn.
#pragma once

#include "platform/SurfaceCanvas.h"
#include "qvdib/QvDIB.h"

#include <vector>

// 15 colours, far enough apart that no conversion merges two of them.
inline TColor PictureColour(int index)
{
    return RGB(std::uint8_t(index * 17), std::uint8_t(255 - index * 13), std::uint8_t((index * 53) % 256));
}

// The palette index of pixel (x, y) of the test picture (row 0 on top): runs
// of several lengths, so that 20 pixels wide rows compress with RLE4 and RLE8.
inline int PictureIndex(int x, int y)
{
    const int run = x < 4 ? 1 : x < 10 ? 3 : 4 + x / 16;
    return (run + y * 3) % 15;
}

// An 8-bit picture of width x height whose pixel (x, y) shows PictureColour(PictureIndex(x, y)).
inline void MakePicture(TQvDIB& dib, int width, int height, bool topDown = false)
{
    dib.SetBitCount(8);
    dib.SetWidth(width);
    dib.SetHeight(topDown ? -height : height);
    dib.SetPaletteSize(15);
    for (int i = 0; i < 15; ++i)
        dib.SetColors(i, PictureColour(i));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dib.GetScanLine(y)[x] = std::uint8_t(PictureIndex(x, y));
}

// A 1-bit picture in two colours: pixel (x, y) is set when (x + y) % 3 == 0.
inline void MakeTwoColourPicture(TQvDIB& dib, int width, int height, TColor off, TColor on)
{
    dib.SetBitCount(1);
    dib.SetWidth(width);
    dib.SetHeight(height);
    dib.SetColors(0, off);
    dib.SetColors(1, on);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x + y) % 3 == 0)
                dib.GetScanLine(y)[x / 8] |= std::uint8_t(0x80 >> (x % 8));
}

inline constexpr TColor kBackground = RGB(1, 2, 3);

// What a drawing leaves on a surface: one colour per pixel, top row first.
struct Drawn {
    int width = 0;
    int height = 0;
    std::vector<TColor> pixels;
    TColor At(int x, int y) const { return pixels[std::size_t(y * width + x)]; }
    friend bool operator==(const Drawn&, const Drawn&) = default;
};

inline Drawn ReadBack(TCanvas& canvas, int width, int height)
{
    Drawn drawn{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            drawn.pixels.push_back(canvas.GetPixel(x, y));
    return drawn;
}

// Draws the image into rect of a surface filled with kBackground and reads it back.
inline Drawn DrawOnto(TQvDIB& dib, int width, int height, const TRect& rect,
                      TSurfaceFormat format = TSurfaceFormat::Bgrx32, TCopyMode mode = cmSrcCopy)
{
    TSurfaceCanvas canvas(TPixelSurface(format, width, height));
    canvas.Brush.Color = kBackground;
    canvas.FillRect(TRect{0, 0, width, height});
    canvas.CopyMode = mode;
    dib.Draw(canvas, rect);
    return ReadBack(canvas, width, height);
}
