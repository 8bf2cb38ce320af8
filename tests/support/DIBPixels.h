// The pixels of one of our pictures as peers see them: RGB (indices expanded
// through the colour table) or the indices themselves, top row first.
#pragma once

#include "qvdib/QvDIB.h"

#include <cstdint>
#include <vector>

// The index of pixel x of a 1-, 4- or 8-bit row.
inline int PixelIndex(const std::uint8_t* row, int x, int bitCount)
{
    return bitCount == 8 ? row[x]
         : bitCount == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF
                         : (row[x / 8] >> (7 - x % 8)) & 1;
}

// Every pixel as red, green, blue.
inline std::vector<std::uint8_t> OurPixels(TQvDIB& dib)
{
    const int bits = dib.GetBitCount();
    const RGBQUAD* table = dib.Storage().DIBInfos.ColorTable;
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < dib.GetHeight(); ++y) {
        const std::uint8_t* row = dib.GetScanLine(y);
        for (int x = 0; x < dib.GetWidth(); ++x) {
            if (bits == 24) {
                rgb.insert(rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
                continue;
            }
            const RGBQUAD& entry = table[PixelIndex(row, x, bits)];
            rgb.insert(rgb.end(), {entry.rgbRed, entry.rgbGreen, entry.rgbBlue});
        }
    }
    return rgb;
}

// Every pixel's index, one byte each, of a 1-, 4- or 8-bit picture.
inline std::vector<std::uint8_t> OurIndices(TQvDIB& dib)
{
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < dib.GetHeight(); ++y)
        for (int x = 0; x < dib.GetWidth(); ++x)
            indices.push_back(std::uint8_t(PixelIndex(dib.GetScanLine(y), x, dib.GetBitCount())));
    return indices;
}
