// Pixel surfaces: the memory that a device context draws on. A surface is a
// rectangle of pixels in one of the formats below, with a colour table when its
// pixels are indices. It either owns zero-filled memory or lies over memory that
// someone else owns (an image's pixels, a window toolkit's image).
#pragma once

#include "platform/BitmapInfo.h"
#include "platform/Color.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

enum class TSurfaceFormat {
    Indexed1, // 8 pixels a byte, leftmost in the high bit
    Indexed4, // 2 pixels a byte, leftmost in the high nibble
    Indexed8,
    Rgb555,   // 16-bit words: 5 bits each of red, green, blue, top bit unused
    Rgb565,   // 16-bit words: 5 bits red, 6 green, 5 blue
    Bgr24,    // bytes blue, green, red
    Bgrx32,   // bytes blue, green, red, 0xFF
};

int BitsPerPixel(TSurfaceFormat format);
constexpr bool IsIndexed(TSurfaceFormat format)
{
    return format == TSurfaceFormat::Indexed1 || format == TSurfaceFormat::Indexed4 ||
           format == TSurfaceFormat::Indexed8;
}

enum class TRowOrder { TopDown, BottomUp };

// What GetPixel answers outside the surface.
inline constexpr TColor kInvalidColor = 0xFFFFFFFF;

class TPixelSurface {
public:
    // Zero-filled memory of its own, each row padded to 4 bytes as in a DIB.
    TPixelSurface(TSurfaceFormat format, int width, int height, TRowOrder order = TRowOrder::TopDown,
                  std::vector<RGBQUAD> colors = {});
    // Over memory the caller owns and keeps alive while the surface is used.
    // stride is the distance in bytes from one row to the next in memory order;
    // with TRowOrder::BottomUp the first row in memory is the bottom line.
    TPixelSurface(void* bits, TSurfaceFormat format, int width, int height, std::ptrdiff_t stride, TRowOrder order,
                  std::vector<RGBQUAD> colors = {});
    TPixelSurface(TPixelSurface&&) = default;
    TPixelSurface& operator=(TPixelSurface&&) = default;
    TPixelSurface(const TPixelSurface&) = delete;
    TPixelSurface& operator=(const TPixelSurface&) = delete;

    TSurfaceFormat Format() const { return format_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // First byte of row y, row 0 being the top line.
    std::uint8_t* Row(int y) const { return top_ + std::ptrdiff_t(y) * step_; }
    // Bytes from a row to the row below it (negative for bottom-up memory).
    std::ptrdiff_t RowStep() const { return step_; }

    // The colour table of an indexed surface; indices past its end show black.
    const std::vector<RGBQUAD>& Colors() const { return colors_; }
    void SetColors(std::vector<RGBQUAD> colors) { colors_ = std::move(colors); }

    // Pixel values in the surface's own encoding: an index, or a packed colour.
    // The coordinates must lie inside the surface.
    std::uint32_t Value(int x, int y) const;
    void SetValue(int x, int y, std::uint32_t value);
    // A colour as a pixel value: the nearest colour table entry (the first of
    // equals) for indexed surfaces, the colour reduced to the format otherwise.
    std::uint32_t Encode(TColor color) const;
    TColor Decode(std::uint32_t value) const;

    // Colour access that ignores coordinates outside the surface.
    TColor GetPixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

private:
    TSurfaceFormat format_;
    int width_;
    int height_;
    std::ptrdiff_t step_ = 0;
    std::uint8_t* top_ = nullptr;
    std::vector<std::uint8_t> owned_;
    std::vector<RGBQUAD> colors_;
};

// The surface format of an uncompressed DIB: 1, 4, 8 and 24 bits, 16 bits as
// 5-5-5 (BI_RGB) or with 5-6-5 / 5-5-5 bit-field masks at the front of the
// colour table, and 32 bits (BI_RGB); nothing for any other header.
std::optional<TSurfaceFormat> SurfaceFormatOf(const BITMAPINFOHEADER& header, std::span<const RGBQUAD> colors);

// The index of the entry nearest to a colour (squared distance, first of equals);
// 0 for an empty table.
std::uint32_t NearestEntry(const std::vector<RGBQUAD>& colors, TColor color);

// Copies the area that both surfaces cover, anchored at the top left: pixel
// values as they are when both have the same format (the colour table comes
// along for indexed ones), colours converted otherwise.
void CopySurface(const TPixelSurface& from, TPixelSurface& to);
