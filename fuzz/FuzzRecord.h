// Arbitrary small DIB records for the targets that call conversion routines
// directly, past the reader's checks: any bit count and compression, any
// colour table, and a pixel block of any length, shorter than the header says
// included. Input: a shape byte (bit count from its low three bits, top-down
// when 0x40 is set, compression (shape >> 3) & 3 when 0x80 is set), a width
// byte (1..48), a height byte (0..32 rows), the colour table, then the pixels.
#pragma once

#include "qvdib/DIBStorage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

struct FuzzInput {
    const std::uint8_t* data;
    std::size_t size;

    std::uint8_t Next()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    // Copies up to count bytes into out; returns how many there were.
    std::size_t Take(void* out, std::size_t count)
    {
        const std::size_t n = std::min(count, size);
        std::memcpy(out, data, n);
        data += n;
        size -= n;
        return n;
    }
};

// How much of the colour table the input supplies: the whole record's table, or
// only the entries the bit count can index (none for true colour), which keeps
// inputs short where the rest is never read.
enum class FuzzTable { Whole, Indexed };

inline void MakeFuzzRecord(FuzzInput& in, OwnedDIBInfos& record, FuzzTable table)
{
    static constexpr std::uint16_t kBitCounts[] = {1, 4, 8, 24, 16, 32, 2, 0};
    const std::uint8_t shape = in.Next();
    const int width = 1 + in.Next() % 48;
    const int height = (in.Next() % 33) * ((shape & 0x40) ? -1 : 1);
    const std::uint16_t bitCount = kBitCounts[shape & 7];

    const std::size_t indexed = bitCount <= 8 ? std::size_t(4) << bitCount : 0;
    in.Take(record->ColorTable, table == FuzzTable::Whole ? sizeof record->ColorTable : indexed);
    PixelBuffer pixels(std::int64_t(in.size), false);
    in.Take(pixels.Bits(), in.size);
    pixels.MoveInto(*record);

    BITMAPINFOHEADER& h = record->Header;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    h.biCompression = (shape & 0x80) ? (shape >> 3) & 3 : 0;
    h.biClrUsed = std::uint32_t(GetNumColors(bitCount));
}

inline void FuzzRequire(bool condition)
{
    if (!condition)
        std::abort();
}

// Pixel x of row y (in memory order) of an uncompressed 1-, 4- or 8-bit record.
inline int FuzzIndexAt(const TQvDIBInfos& d, std::int64_t x, std::int64_t y)
{
    const int bits = d.Header.biBitCount;
    const std::uint8_t byte = d.Bits[y * DIBStride(bits, d.Header.biWidth) + x * bits / 8];
    const int shift = 8 - bits - int(x * bits % 8);
    return (byte >> shift) & ((1 << bits) - 1);
}

// Whether the bytes of every row after its last pixel are all zero.
inline bool FuzzPaddingIsZero(const TQvDIBInfos& d)
{
    const BITMAPINFOHEADER& h = d.Header;
    const std::int64_t stride = DIBStride(h.biBitCount, h.biWidth);
    const std::int64_t usedBits = std::int64_t{h.biWidth} * h.biBitCount;
    for (std::int64_t y = 0; y < DIBRows(h); ++y) {
        const std::uint8_t* row = d.Bits + y * stride;
        if (usedBits % 8 != 0 && (row[usedBits / 8] & (0xFF >> (usedBits % 8))) != 0)
            return false;
        for (std::int64_t i = (usedBits + 7) / 8; i < stride; ++i)
            if (row[i] != 0)
                return false;
    }
    return true;
}
