/*
 * Builds a DIB section by checking the header, mapping the shared object and placing a pixel
 * surface over its bytes from the given offset.
 */
#include "platform/DIBSection.h"

#include <algorithm>

std::unique_ptr<TDIBSection> TDIBSection::Create(const BITMAPINFOHEADER& header, std::span<const RGBQUAD> colors,
                                                 THandle section, std::size_t offset)
{
    const auto format = SurfaceFormatOf(header, colors);
    if (!format || header.biWidth <= 0 || header.biHeight == 0)
        return nullptr;
    // A negative height means top-down rows; the count is its magnitude, taken in 64 bits so that
    // negating the lowest int cannot overflow.
    const std::int64_t rows = header.biHeight < 0 ? -std::int64_t(header.biHeight) : header.biHeight;
    const std::int64_t stride = DIBStride(header.biBitCount, header.biWidth);
    auto view = TSharedView::Map(section);
    // Needs stride times rows bytes after offset; for example, 4 rows of 12 bytes need 48.
    if (!view || offset > view->Length() || stride * rows > std::int64_t(view->Length() - offset))
        return nullptr;
    std::uint8_t* bits = view->Data() + offset;
    const TRowOrder order = header.biHeight > 0 ? TRowOrder::BottomUp : TRowOrder::TopDown;
    std::vector<RGBQUAD> table;
    if (IsIndexed(*format))
        table.assign(colors.begin(), colors.begin() + std::min<std::ptrdiff_t>(DIBColorCount(header), std::ssize(colors)));
    TPixelSurface surface(bits, *format, header.biWidth, int(rows), std::ptrdiff_t(stride), order, std::move(table));
    return std::unique_ptr<TDIBSection>(new TDIBSection(std::move(view), bits, std::move(surface)));
}
