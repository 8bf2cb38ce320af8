// Pictures and palette files made by code for the import tests: a palette on
// the game's steps, RIFF palette files of given colours, and BMP files of any
// depth whose pixels have given colours.
#pragma once

#include "editors/game/GameEncoding.h"
#include "editors/palettes/RiffPalette.h"
#include "qvdib/QvDIB.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

using Palette16 = std::array<TColor, 16>;
using ColourAt = std::function<TColor(int x, int y)>;

// Sixteen colours the game keeps exactly, all different but entry 9, which
// repeats entry 4.
inline Palette16 StepPalette()
{
    Palette16 colours{};
    for (unsigned i = 0; i < 16; ++i)
        colours[i] = RGB(Expand5To8(2 * i), Expand5To8(31 - 2 * i), Expand5To8(i));
    colours[9] = colours[4];
    return colours;
}

inline void WritePalette(const std::string& path, const Palette16& colours)
{
    TQvDIB dib;
    dib.SetBitCount(4);
    for (int i = 0; i < 16; ++i)
        dib.SetColors(i, colours[std::size_t(i)]);
    WriteRiffPalette(path, dib);
}

// The palette index of pixel (x, y) of a 4-bit picture.
inline int FourBitIndex(TQvDIB& dib, int x, int y)
{
    return (dib.GetScanLine(y)[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15;
}

inline void PutIndex(TQvDIB& dib, int x, int y, int index)
{
    std::uint8_t* row = dib.GetScanLine(y);
    if (dib.GetBitCount() == 8) {
        row[x] = std::uint8_t(index);
        return;
    }
    const int shift = x % 2 == 0 ? 4 : 0;
    row[x / 2] = std::uint8_t((row[x / 2] & ~(0xF << shift)) | (index << shift));
}

// A picture whose pixel (x, y) has colourAt(x, y). A 24-bit one holds the
// colours; a 4- or 8-bit one a colour table of the colours used, in the
// reverse order of their first use, so that table and palette order differ.
// compressed asks for RLE4 or RLE8.
inline void MakeColourPicture(TQvDIB& dib, int bits, bool compressed, int width, int height, const ColourAt& colourAt)
{
    dib.SetBitCount(bits);
    dib.SetWidth(width);
    dib.SetHeight(height);
    if (bits == 24) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const TColor c = colourAt(x, y);
                std::uint8_t* p = dib.GetScanLine(y) + 3 * x;
                p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
            }
        return;
    }
    std::vector<TColor> used;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (std::find(used.begin(), used.end(), colourAt(x, y)) == used.end())
                used.push_back(colourAt(x, y));
    std::reverse(used.begin(), used.end());
    for (std::size_t i = 0; i < used.size(); ++i)
        dib.SetColors(int(i), used[i]);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            PutIndex(dib, x, y, int(std::find(used.begin(), used.end(), colourAt(x, y)) - used.begin()));
    if (compressed)
        dib.SetPixelFormat(bits == 4 ? TQvPixelFormat::qvPf4BitRLE : TQvPixelFormat::qvPf8BitRLE);
}

inline void SaveColourPicture(const std::string& path, int bits, bool compressed, int width, int height,
                              const ColourAt& colourAt)
{
    TQvDIB dib;
    MakeColourPicture(dib, bits, compressed, width, height, colourAt);
    dib.SaveToFile(path);
}
