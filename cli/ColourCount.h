// The colours a picture's pixels show: counted for vxr info, gathered for
// --exact.
#pragma once

#include "pictures/PixelRows.h"
#include "qvdib/QvDIB.h"

#include <cstdint>

// The picture's pixels without compression: dib's own record, or for an RLE
// picture that of a decoded copy kept in holder.
const TQvDIBInfos& PlainPixels(const TQvDIB& dib, TQvDIB& holder);

// A colour as one number, red in the high byte, as the pixels of a 24-bit row
// (blue, green, red) or a colour table entry give it.
inline std::uint32_t PackedColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | blue;
}

// Calls visit(colour) for every pixel of a record from PlainPixels, top row
// first and left to right, until visit returns false.
template <class Visit> void ForEachPixelColour(const TQvDIBInfos& plain, Visit visit)
{
    const BITMAPINFOHEADER& h = plain.Header;
    const auto width = std::uint32_t(h.biWidth);
    for (std::int64_t y = 0; y < DIBRows(h); ++y) {
        const std::uint8_t* row = TopRow(plain, y);
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint32_t colour;
            if (h.biBitCount == 24) {
                colour = PackedColour(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            } else {
                const RGBQUAD& entry = plain.ColorTable[IndexAt(row, x, h.biBitCount)];
                colour = PackedColour(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
            }
            if (!visit(colour))
                return;
        }
    }
}

// The number of different colours among the pixels.
std::int64_t CountColours(const TQvDIB& dib);
