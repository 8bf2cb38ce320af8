// Reading the rows of a DIB record from the top, whichever way they are
// stored, and the pixel indices of palette rows.
#pragma once

#include "qvdib/DIBTypes.h"

#include <cstdint>

// Row y counted from the top of a picture held without compression.
inline const std::uint8_t* TopRow(const TQvDIBInfos& infos, std::int64_t y)
{
    const BITMAPINFOHEADER& h = infos.Header;
    const std::int64_t row = h.biHeight > 0 ? DIBRows(h) - 1 - y : y;
    return infos.Bits + row * DIBStride(h.biBitCount, h.biWidth);
}

// The pixel index at x of a row of 1, 4 or 8 bits per pixel, first pixel in
// the high bits.
inline std::uint8_t IndexAt(const std::uint8_t* row, std::uint32_t x, int bitCount)
{
    switch (bitCount) {
    case 1: return std::uint8_t((row[x / 8] >> (7 - x % 8)) & 1);
    case 4: return std::uint8_t(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
    default: return row[x];
    }
}

// Sets the pixel index at x of a row of 1, 4 or 8 bits per pixel whose bits
// there are still clear.
inline void SetIndexAt(std::uint8_t* row, std::uint32_t x, int bitCount, std::uint8_t index)
{
    switch (bitCount) {
    case 1: row[x / 8] = std::uint8_t(row[x / 8] | (index << (7 - x % 8))); break;
    case 4: row[x / 2] = std::uint8_t(row[x / 2] | (x % 2 == 0 ? index << 4 : index)); break;
    default: row[x] = index; break;
    }
}
