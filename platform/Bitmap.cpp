/*
 * Holds a bitmap's pixels in a bottom-up surface that the bitmap's own device context selects and
 * its canvas draws through, and converts between the framework's pixel formats, colour tables and
 * DIB records. Size and format changes build a new surface and copy the old pixels into it. The
 * bitmap owns its palette handle, either set from outside or made on request from the colour
 * table. Draw and GetDIBits describe the same memory as DIB rows, one for display and one for
 * copying out.
 */
#include "platform/Bitmap.h"

#include "platform/Exceptions.h"
#include "platform/StretchBlit.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::array<RGBQUAD, 16> kStandardColors{{
    {0, 0, 0, 0},     {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},
    {128, 0, 0, 0},   {128, 0, 128, 0}, {128, 128, 0, 0}, {192, 192, 192, 0},
    {128, 128, 128, 0}, {0, 0, 255, 0}, {0, 255, 0, 0},   {0, 255, 255, 0},
    {255, 0, 0, 0},   {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0},
}};

// The 5-6-5 masks of a 16-bit DIB with bit fields, as they lie in its colour table.
std::vector<RGBQUAD> Masks565()
{
    const std::uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
    // Each 32-bit mask fills one 4-byte RGBQUAD entry; the layout is little-endian, as
    // BitmapInfo.h asserts.
    std::vector<RGBQUAD> table(3);
    std::memcpy(table.data(), masks, sizeof masks);
    return table;
}

// A palette's entries as the colour table of an indexed format, as many as it has indices.
std::vector<RGBQUAD> PaletteTable(HPALETTE palette, TSurfaceFormat format)
{
    std::vector<RGBQUAD> table;
    // The limit is 2 to the power of the depth: for Indexed4 that is 16, so a 256-entry palette
    // gives only its first 16 entries.
    const std::size_t limit = std::size_t(1) << BitsPerPixel(format);
    for (const PALETTEENTRY& e : GetPaletteEntries(palette))
        if (table.size() < limit)
            table.push_back({e.peBlue, e.peGreen, e.peRed, 0});
    return table;
}

std::span<std::uint8_t> Memory(const TPixelSurface& surface)
{
    if (surface.Height() == 0)
        return {};
    // The row step is negated, so the surface is taken as bottom-up: row Height-1 lies lowest in
    // memory. For example, 3 pixels of Bgr24 give 12-byte rows, and a height of 2 spans 24 bytes
    // starting at row 1.
    const auto bytes = std::size_t(-surface.RowStep()) * std::size_t(surface.Height());
    return {surface.Row(surface.Height() - 1), bytes};
}

} // namespace

TSurfaceFormat SurfaceFormatOf(TPixelFormat format)
{
    switch (format) {
    case TPixelFormat::pf1bit: return TSurfaceFormat::Indexed1;
    case TPixelFormat::pf4bit: return TSurfaceFormat::Indexed4;
    case TPixelFormat::pf8bit: return TSurfaceFormat::Indexed8;
    case TPixelFormat::pf15bit: return TSurfaceFormat::Rgb555;
    case TPixelFormat::pf16bit: return TSurfaceFormat::Rgb565;
    case TPixelFormat::pf24bit: return TSurfaceFormat::Bgr24;
    case TPixelFormat::pfDevice:
    case TPixelFormat::pf32bit: return TSurfaceFormat::Bgrx32;
    }
    // Reached only for a value outside the enumeration; it then gets the 32-bit format.
    return TSurfaceFormat::Bgrx32;
}

std::vector<RGBQUAD> DefaultColorTable(TSurfaceFormat format)
{
    switch (format) {
    case TSurfaceFormat::Indexed1: return {{0, 0, 0, 0}, {255, 255, 255, 0}};
    case TSurfaceFormat::Indexed4: return {kStandardColors.begin(), kStandardColors.end()};
    // 16 standard colours, 216 cube entries and 24 greys make 256 entries. Blue varies fastest in
    // steps of 51, so entry 16 + 36r + 6g + b is the cube colour; for example, r = 5, g = 0, b = 0
    // gives entry 196, pure red.
    case TSurfaceFormat::Indexed8: {
        std::vector<RGBQUAD> table(kStandardColors.begin(), kStandardColors.end());
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    table.push_back({std::uint8_t(51 * b), std::uint8_t(51 * g), std::uint8_t(51 * r), 0});
        for (int i = 1; i <= 24; ++i)
            table.push_back({std::uint8_t(i * 10), std::uint8_t(i * 10), std::uint8_t(i * 10), 0});
        return table;
    }
    // Formats without indices have no table.
    default: return {};
    }
}

TBitmap::TBitmap() : surface_(TSurfaceFormat::Bgrx32, 0, 0, TRowOrder::BottomUp)
{
    // The context keeps a pointer to surface_. Rebuild move-assigns into that same member, so the
    // address the context holds stays valid.
    context_.SelectSurface(&surface_);
    canvas_.SetHandle(&context_);
}

TBitmap::~TBitmap()
{
    // The canvas is detached before the context it points at is destroyed.
    canvas_.SetHandle(nullptr);
    if (palette_ != 0)
        DeletePalette(palette_);
}

std::vector<RGBQUAD> TBitmap::TableFor(TSurfaceFormat format) const
{
    if (!IsIndexed(format))
        return {};
    // At the same depth the current table is kept. At another depth the palette gives the table,
    // cut to the new depth's size, or the default table is used when there is no palette.
    if (format == surface_.Format())
        return surface_.Colors();
    return palette_ == 0 ? DefaultColorTable(format) : PaletteTable(palette_, format);
}

void TBitmap::Rebuild(TPixelFormat format, int width, int height)
{
    const TSurfaceFormat surfaceFormat = SurfaceFormatOf(format);
    TPixelSurface fresh(surfaceFormat, width, height, TRowOrder::BottomUp, TableFor(surfaceFormat));
    // The old surface is copied into the fresh one before it takes surface_'s place, so the
    // overlapping pixels survive in the new format.
    CopySurface(surface_, fresh);
    surface_ = std::move(fresh);
    format_ = format;
    Changed();
}

void TBitmap::SetWidth(int value)
{
    if (value != GetWidth())
        Rebuild(format_, std::max(value, 0), GetHeight());
}

void TBitmap::SetHeight(int value)
{
    if (value != GetHeight())
        Rebuild(format_, GetWidth(), std::max(value, 0));
}

void TBitmap::SetPixelFormat(TPixelFormat value)
{
    if (value != format_)
        Rebuild(value, GetWidth(), GetHeight());
}

HPALETTE TBitmap::GetPalette() const
{
    // palette_ is mutable, so this const getter can cache the palette it makes. The bitmap then
    // owns it, and the destructor or SetPalette deletes it.
    if (palette_ == 0 && IsIndexed(surface_.Format()) && !surface_.Colors().empty()) {
        std::vector<PALETTEENTRY> entries;
        for (const RGBQUAD& c : surface_.Colors())
            entries.push_back({c.rgbRed, c.rgbGreen, c.rgbBlue, 0});
        palette_ = CreatePalette(entries);
    }
    return palette_;
}

void TBitmap::SetPalette(HPALETTE palette)
{
    // Setting the handle already held returns early; otherwise it would be deleted and then kept.
    if (palette == palette_)
        return;
    if (palette_ != 0)
        DeletePalette(palette_);
    palette_ = palette;
    // Only the colour table changes; the pixel indices keep naming the same table positions.
    // Setting 0 only drops the palette.
    if (palette != 0 && IsIndexed(surface_.Format()))
        surface_.SetColors(PaletteTable(palette, surface_.Format()));
    SetPaletteModified(true);
    Changed();
}

BITMAP TBitmap::GetObject() const
{
    // bmBits is the lowest address, where the bottom row lies. Example: a width of 3 at 32 bits
    // gives 12 bytes per row.
    return BITMAP{0, GetWidth(), GetHeight(), std::int32_t(DIBStride(BitsPerPixel(surface_.Format()), GetWidth())), 1,
                  std::uint16_t(BitsPerPixel(surface_.Format())), Memory(surface_).data()};
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect)
{
    TDeviceContext* dc = canvas.Handle();
    if (dc == nullptr || GetEmpty())
        return;
    const TSurfaceFormat format = surface_.Format();
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = GetWidth();
    // A positive height describes a bottom-up DIB, which matches how the surface lies in memory.
    header.biHeight = GetHeight();
    header.biPlanes = 1;
    header.biBitCount = std::uint16_t(BitsPerPixel(format));
    // In DIBs, 16-bit BI_RGB means 5-5-5, so Rgb555 needs no masks. Rgb565 needs BI_BITFIELDS,
    // with its masks in place of the colour table.
    header.biCompression = format == TSurfaceFormat::Rgb565 ? BI_BITFIELDS : BI_RGB;
    const std::vector<RGBQUAD> colors = format == TSurfaceFormat::Rgb565 ? Masks565() : surface_.Colors();
    header.biClrUsed = IsIndexed(format) ? std::uint32_t(colors.size()) : 0;
    StretchDIBits(*dc, rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top, header, colors,
                  Memory(surface_), canvas.CopyMode);
}

void TBitmap::LoadFromStream(TStream&)
{
    throw EInvalidGraphic("TBitmap.LoadFromStream: Not Supported");
}

void TBitmap::SaveToStream(TStream&) const
{
    throw EInvalidGraphic("TBitmap.SaveToStream: Not Supported");
}

void TBitmap::LoadFromClipboardFormat(std::uint16_t, HGLOBAL, HPALETTE)
{
    throw EInvalidGraphic("TBitmap.LoadFromClipboardFormat: Not Supported");
}

void TBitmap::SaveToClipboardFormat(std::uint16_t&, HGLOBAL&, HPALETTE&) const
{
    throw EInvalidGraphic("TBitmap.SaveToClipboardFormat: Not Supported");
}

int GetDIBits(const TBitmap& bitmap, const BITMAPINFOHEADER& header, std::span<RGBQUAD> colors,
              std::span<std::uint8_t> bits)
{
    // Only uncompressed headers are accepted; a bit count with no surface format gives 0 copied
    // rows.
    const auto format = header.biCompression == BI_RGB ? SurfaceFormatOf(header, {}) : std::nullopt;
    if (!format || header.biWidth <= 0 || header.biHeight == 0)
        return 0;
    // The row count is widened to 64 bits, so negating the most negative height cannot overflow,
    // and stride times rows fits too. Example: width 10 at 8 bits gives 12-byte rows, and a height
    // of -5 gives 5 top-down rows, which need 60 bytes.
    const std::int64_t rows = header.biHeight < 0 ? -std::int64_t(header.biHeight) : header.biHeight;
    const std::int64_t stride = DIBStride(header.biBitCount, header.biWidth);
    if (stride * rows > std::int64_t(bits.size()))
        return 0;
    const TPixelSurface& from = bitmap.Surface();
    std::vector<RGBQUAD> table;
    if (IsIndexed(*format)) {
        table = from.Format() == *format ? from.Colors() : DefaultColorTable(*format);
        // The caller's whole table is zeroed first, so entries past the copied table read as 0; a
        // table longer than colors is cut off.
        std::fill(colors.begin(), colors.end(), RGBQUAD{});
        std::copy_n(table.begin(), std::min(table.size(), colors.size()), colors.begin());
    }
    TPixelSurface to(bits.data(), *format, header.biWidth, int(rows), std::ptrdiff_t(stride),
                     header.biHeight > 0 ? TRowOrder::BottomUp : TRowOrder::TopDown, std::move(table));
    CopySurface(from, to);
    return int(rows);
}
