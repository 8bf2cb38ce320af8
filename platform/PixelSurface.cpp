/*
 * Reads, writes and converts pixels in several DIB formats, either in zero-filled memory the
 * surface owns or over memory the caller owns. Rows are reached through a pointer to the top line
 * and a signed step, so bottom-up memory is indexed top-down like any other. Value and SetValue
 * work on raw encoded values, and Encode and Decode convert between those values and TColor.
 * GetPixel and SetPixel chain these steps behind a bounds check. CopySurface moves raw values or
 * bytes when both formats match and goes through TColor when they differ.
 */
#include "platform/PixelSurface.h"

#include <algorithm>
#include <cstring>

namespace {

// Widens a channel of the given number of bits to 0..255 the way the BMP
// reader widens 16-bit pixels, so that both agree on every colour.
constexpr std::uint8_t Widen(std::uint32_t value, std::uint32_t max)
{
    // For example, a 5-bit channel of 31 gives 31*255/31 = 255, and 16 gives 4080/31 = 131 after
    // truncation.
    return std::uint8_t(value * 255u / max);
}

std::uint16_t LoadWord(const std::uint8_t* p)
{
    // memcpy reads a host-order word from any byte address, with no alignment needed.
    std::uint16_t word;
    std::memcpy(&word, p, 2);
    return word;
}

void StoreWord(std::uint8_t* p, std::uint32_t value)
{
    const auto word = std::uint16_t(value);
    std::memcpy(p, &word, 2);
}

} // namespace

int BitsPerPixel(TSurfaceFormat format)
{
    switch (format) {
    case TSurfaceFormat::Indexed1: return 1;
    case TSurfaceFormat::Indexed4: return 4;
    case TSurfaceFormat::Indexed8: return 8;
    case TSurfaceFormat::Rgb555:
    case TSurfaceFormat::Rgb565: return 16;
    case TSurfaceFormat::Bgr24: return 24;
    case TSurfaceFormat::Bgrx32: return 32;
    }
    return 0;
}

std::optional<TSurfaceFormat> SurfaceFormatOf(const BITMAPINFOHEADER& header, std::span<const RGBQUAD> colors)
{
    // Reads the first three colour-table entries as 32-bit masks; with fewer than three entries
    // they compare as zeros and match no format.
    const auto masks = [&](std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
        std::uint32_t m[3] = {};
        if (colors.size() >= 3)
            std::memcpy(m, colors.data(), sizeof m);
        return m[0] == red && m[1] == green && m[2] == blue;
    };
    switch (header.biBitCount) {
    case 1: return header.biCompression == BI_RGB ? std::optional(TSurfaceFormat::Indexed1) : std::nullopt;
    case 4: return header.biCompression == BI_RGB ? std::optional(TSurfaceFormat::Indexed4) : std::nullopt;
    case 8: return header.biCompression == BI_RGB ? std::optional(TSurfaceFormat::Indexed8) : std::nullopt;
    case 24: return header.biCompression == BI_RGB ? std::optional(TSurfaceFormat::Bgr24) : std::nullopt;
    case 32: return header.biCompression == BI_RGB ? std::optional(TSurfaceFormat::Bgrx32) : std::nullopt;
    case 16:
        // A 16-bit BI_RGB header means 5-5-5, the same as bit fields with the 5-5-5 masks.
        if (header.biCompression == BI_RGB || (header.biCompression == BI_BITFIELDS && masks(0x7C00, 0x03E0, 0x001F)))
            return TSurfaceFormat::Rgb555;
        if (header.biCompression == BI_BITFIELDS && masks(0xF800, 0x07E0, 0x001F))
            return TSurfaceFormat::Rgb565;
        return std::nullopt;
    default: return std::nullopt;
    }
}

TPixelSurface::TPixelSurface(TSurfaceFormat format, int width, int height, TRowOrder order,
                             std::vector<RGBQUAD> colors)
    : format_(format), width_(std::max(width, 0)), height_(std::max(height, 0)), colors_(std::move(colors))
{
    // The stride is held in 64 bits so that stride * height is not computed in int.
    const std::int64_t stride = DIBStride(BitsPerPixel(format), width_);
    owned_.assign(std::size_t(stride * height_), 0);
    // For bottom-up memory, top_ points at the last row in memory and the step is negative. With a
    // stride of 8 and a height of 3, top_ sits at offset 16 and Row(2) is 16 - 16 = 0.
    step_ = order == TRowOrder::TopDown ? std::ptrdiff_t(stride) : -std::ptrdiff_t(stride);
    top_ = owned_.data();
    if (order == TRowOrder::BottomUp && height_ > 0)
        top_ += std::ptrdiff_t(stride) * (height_ - 1);
    // New 32-bit pixels get 0xFF in their fourth byte.
    if (format == TSurfaceFormat::Bgrx32)
        for (std::size_t i = 3; i < owned_.size(); i += 4)
            owned_[i] = 0xFF;
}

TPixelSurface::TPixelSurface(void* bits, TSurfaceFormat format, int width, int height, std::ptrdiff_t stride,
                             TRowOrder order, std::vector<RGBQUAD> colors)
    : format_(format), width_(std::max(width, 0)), height_(std::max(height, 0)), colors_(std::move(colors))
{
    auto* first = static_cast<std::uint8_t*>(bits);
    step_ = order == TRowOrder::TopDown ? stride : -stride;
    // With a height of 0, no pointer is computed from stride * -1.
    top_ = order == TRowOrder::TopDown || height_ == 0 ? first : first + stride * (height_ - 1);
}

std::uint32_t TPixelSurface::Value(int x, int y) const
{
    const std::uint8_t* row = Row(y);
    switch (format_) {
    // For x = 10, this reads byte 1 and shifts it right by 7 - 2 = 5.
    case TSurfaceFormat::Indexed1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    // Even columns sit in the high nibble and odd columns in the low nibble.
    case TSurfaceFormat::Indexed4: return (x & 1) ? row[x >> 1] & 0x0Fu : std::uint32_t(row[x >> 1] >> 4);
    case TSurfaceFormat::Indexed8: return row[x];
    case TSurfaceFormat::Rgb555:
    case TSurfaceFormat::Rgb565: return LoadWord(row + 2 * std::ptrdiff_t(x));
    case TSurfaceFormat::Bgr24: {
        const std::uint8_t* p = row + 3 * std::ptrdiff_t(x);
        // Red goes to bits 16-23 and blue to bits 0-7, the same packing that Encode produces.
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    }
    case TSurfaceFormat::Bgrx32: {
        std::uint32_t value;
        std::memcpy(&value, row + 4 * std::ptrdiff_t(x), 4);
        return value;
    }
    }
    return 0;
}

void TPixelSurface::SetValue(int x, int y, std::uint32_t value)
{
    std::uint8_t* row = Row(y);
    switch (format_) {
    case TSurfaceFormat::Indexed1: {
        const auto bit = std::uint8_t(0x80 >> (x & 7));
        // Only this pixel's bit changes; the other seven pixels in the byte keep their values.
        row[x >> 3] = std::uint8_t((value & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
        return;
    }
    case TSurfaceFormat::Indexed4: {
        std::uint8_t& byte = row[x >> 1];
        byte = (x & 1) ? std::uint8_t((byte & 0xF0) | (value & 0x0F)) : std::uint8_t((byte & 0x0F) | (value & 0x0F) << 4);
        return;
    }
    case TSurfaceFormat::Indexed8: row[x] = std::uint8_t(value); return;
    case TSurfaceFormat::Rgb555:
    case TSurfaceFormat::Rgb565: StoreWord(row + 2 * std::ptrdiff_t(x), value); return;
    case TSurfaceFormat::Bgr24: {
        std::uint8_t* p = row + 3 * std::ptrdiff_t(x);
        p[0] = std::uint8_t(value);
        p[1] = std::uint8_t(value >> 8);
        p[2] = std::uint8_t(value >> 16);
        return;
    }
    case TSurfaceFormat::Bgrx32: {
        // The top byte of the value is forced to 0xFF, whatever the caller passed.
        const std::uint32_t opaque = value | 0xFF000000u;
        std::memcpy(row + 4 * std::ptrdiff_t(x), &opaque, 4);
        return;
    }
    }
}

std::uint32_t NearestEntry(const std::vector<RGBQUAD>& colors, TColor color)
{
    const int red = GetRValue(color), green = GetGValue(color), blue = GetBValue(color);
    std::uint32_t best = 0;
    int bestDistance = 1 << 30;
    // The search stops at an exact match. Because the test is a strict <, the first of several
    // equal entries wins, and an empty table leaves 0.
    for (std::size_t i = 0; i < colors.size() && bestDistance != 0; ++i) {
        const int dr = colors[i].rgbRed - red, dg = colors[i].rgbGreen - green, db = colors[i].rgbBlue - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = std::uint32_t(i);
        }
    }
    return best;
}

std::uint32_t TPixelSurface::Encode(TColor color) const
{
    color = ColorToRGB(color);
    const std::uint32_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    switch (format_) {
    case TSurfaceFormat::Indexed1:
    case TSurfaceFormat::Indexed4:
    case TSurfaceFormat::Indexed8: return NearestEntry(colors_, color);
    // For example, r=255, g=128, b=0 gives 31<<10 | 16<<5 | 0 = 0x7E00.
    case TSurfaceFormat::Rgb555: return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case TSurfaceFormat::Rgb565: return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    case TSurfaceFormat::Bgr24: return r << 16 | g << 8 | b;
    case TSurfaceFormat::Bgrx32: return 0xFF000000u | r << 16 | g << 8 | b;
    }
    return 0;
}

TColor TPixelSurface::Decode(std::uint32_t value) const
{
    switch (format_) {
    case TSurfaceFormat::Indexed1:
    case TSurfaceFormat::Indexed4:
    case TSurfaceFormat::Indexed8: {
        // An index past the end of the table decodes as black instead of reading outside it.
        if (value >= colors_.size())
            return clBlack;
        const RGBQUAD& c = colors_[value];
        return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
    case TSurfaceFormat::Rgb555:
        return RGB(Widen(value >> 10 & 31, 31), Widen(value >> 5 & 31, 31), Widen(value & 31, 31));
    case TSurfaceFormat::Rgb565:
        return RGB(Widen(value >> 11 & 31, 31), Widen(value >> 5 & 63, 63), Widen(value & 31, 31));
    case TSurfaceFormat::Bgr24:
    case TSurfaceFormat::Bgrx32:
        return RGB(std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value));
    }
    return clBlack;
}

TColor TPixelSurface::GetPixel(int x, int y) const
{
    // Coordinates outside the surface give kInvalidColor, which is not a valid colour.
    return Contains(x, y) ? Decode(Value(x, y)) : kInvalidColor;
}

void TPixelSurface::SetPixel(int x, int y, TColor color)
{
    if (Contains(x, y))
        SetValue(x, y, Encode(color));
}

void CopySurface(const TPixelSurface& from, TPixelSurface& to)
{
    const int width = std::min(from.Width(), to.Width());
    const int height = std::min(from.Height(), to.Height());
    const bool same = from.Format() == to.Format();
    // The colour table is copied first and even when nothing is copied, so raw indices keep their
    // colours.
    if (same && IsIndexed(from.Format()))
        to.SetColors(from.Colors());
    if (width == 0)
        return; // an empty surface has no memory to copy from or to
    for (int y = 0; y < height; ++y) {
        // Formats of 8 bits or more copy whole rows as bytes. The 1- and 4-bit formats go pixel by
        // pixel, so that bits past the copied width in a shared byte are left alone; with 4 bits
        // and a width of 3, the copy ends halfway through a byte.
        if (same && BitsPerPixel(from.Format()) >= 8) {
            std::memcpy(to.Row(y), from.Row(y), std::size_t(width) * std::size_t(BitsPerPixel(from.Format()) / 8));
            continue;
        }
        // When the formats differ, each pixel goes through TColor, and an indexed target takes the
        // nearest entry in its own table.
        for (int x = 0; x < width; ++x)
            to.SetValue(x, y, same ? from.Value(x, y) : to.Encode(from.Decode(from.Value(x, y))));
    }
}
