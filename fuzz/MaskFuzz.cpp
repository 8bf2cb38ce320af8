// The 1-bit masks of one colour on arbitrary small records (see FuzzRecord.h);
// three colour bytes (red, green, blue) come first. Each routine either
// refuses the record with the library's exception or sets exactly the pixels
// whose colour is that colour, with a black and white palette and zero row
// padding.
#include "FuzzRecord.h"
#include "qvdib/QvDIBErrors.h"
#include "qvdib/ReducePalette.h"

namespace {

using Mask = void (*)(const TQvDIBInfos&, TQvDIBInfos&, std::uint32_t, bool);

// The colour of pixel x of row y as red | green << 8 | blue << 16.
std::uint32_t ColourAt(const TQvDIBInfos& source, std::int64_t x, std::int64_t y)
{
    if (source.Header.biBitCount == 24) {
        const std::uint8_t* p = source.Bits + y * DIBStride(24, source.Header.biWidth) + 3 * x;
        return std::uint32_t(p[2] | p[1] << 8 | p[0] << 16);
    }
    const RGBQUAD& c = source.ColorTable[FuzzIndexAt(source, x, y)];
    return std::uint32_t(c.rgbRed | c.rgbGreen << 8 | c.rgbBlue << 16);
}

void CheckResult(const TQvDIBInfos& source, const TQvDIBInfos& result, std::uint32_t colour)
{
    const BITMAPINFOHEADER& h = result.Header;
    FuzzRequire(h.biBitCount == 1 && h.biCompression == BI_RGB && h.biClrUsed == 2);
    FuzzRequire(result.BitsSize == DIBStride(1, h.biWidth) * DIBRows(h));
    const RGBQUAD black{0, 0, 0, 0}, white{255, 255, 255, 0};
    FuzzRequire(std::memcmp(&result.ColorTable[0], &black, 4) == 0 && std::memcmp(&result.ColorTable[1], &white, 4) == 0);
    FuzzRequire(FuzzPaddingIsZero(result));
    for (std::int64_t y = 0; y < DIBRows(h); ++y)
        for (std::int64_t x = 0; x < h.biWidth; ++x)
            FuzzRequire(FuzzIndexAt(result, x, y) == (ColourAt(source, x, y) == colour ? 1 : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 8192)
        return 0;
    FuzzInput in{data, size};
    const std::uint8_t red = in.Next(), green = in.Next(), blue = in.Next();
    const std::uint32_t colour = std::uint32_t(red | green << 8 | blue << 16);
    const bool useFMO = (in.Next() & 1) != 0;
    OwnedDIBInfos source(false);
    MakeFuzzRecord(in, source, FuzzTable::Indexed);
    for (const Mask run : {ConvertTrueColorTo1BitRGB, Convert8BitTo1BitRGB, Convert4BitRGBTo1BitRGB}) {
        OwnedDIBInfos result(useFMO);
        try {
            run(source.Get(), *result, colour, useFMO);
        } catch (const EQvDIBError&) {
            continue;
        }
        CheckResult(source.Get(), result.Get(), colour);
    }
    return 0;
}
