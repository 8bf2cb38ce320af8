// The plain records of a device-independent bitmap as the drawing layer and the
// image library both read them: the info header, colour table entries, the
// compression codes and the row stride.
#pragma once

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "DIB records are laid out little-endian");

inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr std::uint32_t BI_RLE8 = 1;
inline constexpr std::uint32_t BI_RLE4 = 2;
inline constexpr std::uint32_t BI_BITFIELDS = 3;

struct BITMAPINFOHEADER {
    std::uint32_t biSize;
    std::int32_t biWidth;
    std::int32_t biHeight;
    std::uint16_t biPlanes;
    std::uint16_t biBitCount;
    std::uint32_t biCompression;
    std::uint32_t biSizeImage;
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed;
    std::uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    std::uint8_t rgbBlue;
    std::uint8_t rgbGreen;
    std::uint8_t rgbRed;
    std::uint8_t rgbReserved;
    friend bool operator==(const RGBQUAD&, const RGBQUAD&) = default;
};
static_assert(sizeof(RGBQUAD) == 4);

struct RGBTRIPLE {
    std::uint8_t rgbtBlue;
    std::uint8_t rgbtGreen;
    std::uint8_t rgbtRed;
};
static_assert(sizeof(RGBTRIPLE) == 3);

// Bytes of one row, padded to 4 bytes. Exact for any width up to 2^31 and bit count up to 32.
constexpr std::int64_t DIBStride(std::int64_t bitCount, std::int64_t width)
{
    return ((bitCount * width + 31) / 32) * 4;
}

// Colour table entries that pixel indices of a DIB can name: biClrUsed, or all
// 2^bits of an indexed DIB when biClrUsed is 0; at most 256.
constexpr std::uint32_t DIBColorCount(const BITMAPINFOHEADER& header)
{
    const std::uint32_t implied = header.biBitCount <= 8 ? 1u << header.biBitCount : 0u;
    const std::uint32_t count = header.biClrUsed != 0 ? header.biClrUsed : implied;
    return count < 256 ? count : 256;
}
