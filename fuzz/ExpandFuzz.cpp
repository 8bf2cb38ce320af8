// The depth expansions on arbitrary small records (see FuzzRecord.h). Each
// routine either refuses the record with the library's exception or widens
// every pixel: the same palette index, or at 24 bits the colour-table entry
// the index names, with zero row padding and the source's table kept.
#include "FuzzRecord.h"
#include "qvdib/Expand.h"
#include "qvdib/QvDIBErrors.h"

namespace {

using Expansion = void (*)(const TQvDIBInfos&, TQvDIBInfos&, bool);

void CheckPixel(const TQvDIBInfos& source, const TQvDIBInfos& result, std::int64_t x, std::int64_t y)
{
    const int index = FuzzIndexAt(source, x, y);
    if (result.Header.biBitCount != 24) {
        FuzzRequire(FuzzIndexAt(result, x, y) == index);
        return;
    }
    const std::uint8_t* p = result.Bits + y * DIBStride(24, result.Header.biWidth) + 3 * x;
    const RGBQUAD& c = source.ColorTable[index];
    FuzzRequire(p[0] == c.rgbBlue && p[1] == c.rgbGreen && p[2] == c.rgbRed);
}

void CheckResult(const TQvDIBInfos& source, const TQvDIBInfos& result, int bitCount)
{
    const BITMAPINFOHEADER& h = result.Header;
    FuzzRequire(h.biBitCount == bitCount && h.biCompression == BI_RGB && h.biHeight == source.Header.biHeight);
    FuzzRequire(result.BitsSize == DIBStride(bitCount, h.biWidth) * DIBRows(h));
    FuzzRequire(std::memcmp(result.ColorTable, source.ColorTable, sizeof source.ColorTable) == 0);
    FuzzRequire(FuzzPaddingIsZero(result));
    for (std::int64_t y = 0; y < DIBRows(h); ++y)
        for (std::int64_t x = 0; x < h.biWidth; ++x)
            CheckPixel(source, result, x, y);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 8192)
        return 0;
    FuzzInput in{data, size};
    const bool useFMO = (in.Next() & 1) != 0;
    OwnedDIBInfos source(false);
    MakeFuzzRecord(in, source, FuzzTable::Indexed);
    const struct {
        Expansion run;
        int bitCount;
    } expansions[] = {
        {Convert1BitRGBTo4BitRGB, 4},   {Convert1BitRGBTo8BitRGB, 8},   {Convert4BitRGBTo8BitRGB, 8},
        {Convert1BitRGBToTrueColor, 24}, {Convert4BitRGBToTrueColor, 24}, {Convert8BitRGBToTrueColor, 24},
    };
    for (const auto& e : expansions) {
        OwnedDIBInfos result(useFMO);
        try {
            e.run(source.Get(), *result, useFMO);
        } catch (const EQvDIBError&) {
            continue;
        }
        CheckResult(source.Get(), result.Get(), e.bitCount);
    }
    return 0;
}
