// The DIB records shared by every part of the library: the BMP file header, the
// self-contained DIB description TQvDIBInfos, and the one place where image
// sizes are computed. The info header, colour entries and row stride come from
// the platform's drawing layer, which draws DIBs too.
#pragma once

#include "platform/BitmapInfo.h"
#include "platform/SharedMemory.h"

#include <cstddef>
#include <cstdint>
#include <optional>

inline constexpr std::uint16_t kBitmapFileType = 0x4D42; // "BM"
inline constexpr std::int32_t kDefaultPelsPerMeter = 3780; // 96 dots per inch

#pragma pack(push, 1)
struct BITMAPFILEHEADER {
    std::uint16_t bfType;
    std::uint32_t bfSize;
    std::uint16_t bfReserved1;
    std::uint16_t bfReserved2;
    std::uint32_t bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

inline constexpr int kColorTableEntries = 260; // 256 colours and 4 spare (bit-field masks while reading)
inline constexpr int kMaxPaletteSize = 256;

// One complete DIB. A record owns the pixel memory that Bits and FileMapping
// name; copying the whole record moves that ownership.
struct TQvDIBInfos {
    std::int32_t BitsSize = 0;
    THandle FileMapping = 0;
    std::uint8_t* Bits = nullptr;
    BITMAPINFOHEADER Header{};
    RGBQUAD ColorTable[kColorTableEntries]{};
};
// Header and ColorTable together are the BITMAPINFO written to files and the clipboard.
static_assert(offsetof(TQvDIBInfos, ColorTable) == offsetof(TQvDIBInfos, Header) + sizeof(BITMAPINFOHEADER));

// The header and colour table as one block of bytes, as they lie in the record.
inline std::uint8_t* InfoBytes(TQvDIBInfos& infos)
{
    return reinterpret_cast<std::uint8_t*>(&infos) + offsetof(TQvDIBInfos, Header);
}
inline const std::uint8_t* InfoBytes(const TQvDIBInfos& infos)
{
    return reinterpret_cast<const std::uint8_t*>(&infos) + offsetof(TQvDIBInfos, Header);
}

// The largest pixel block that exists: BitsSize is a signed 32-bit number.
inline constexpr std::int64_t kMaxBitsSize = INT32_MAX;

// |height| rows of the stride, or nothing when the image could not be held in one
// block of at most kMaxBitsSize bytes (or the width is not positive).
constexpr std::optional<std::int32_t> DIBImageSize(std::int64_t bitCount, std::int64_t width, std::int64_t height)
{
    if (width <= 0 || bitCount <= 0 || bitCount > 32)
        return std::nullopt;
    const std::int64_t rows = height < 0 ? -height : height;
    const std::int64_t stride = DIBStride(bitCount, width);
    if (rows != 0 && stride > kMaxBitsSize / rows)
        return std::nullopt;
    return std::int32_t(stride * rows);
}

// Absolute row count of a header; biHeight of INT32_MIN has no int32 absolute value.
constexpr std::int64_t DIBRows(const BITMAPINFOHEADER& header)
{
    const std::int64_t height = header.biHeight;
    return height < 0 ? -height : height;
}

// One call is one progress step of a running conversion.
#include <functional>
using TQvProgressProc = std::function<void()>;
