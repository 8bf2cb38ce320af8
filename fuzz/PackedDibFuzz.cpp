// Untrusted clipboard blocks through the packed-DIB reader. Every block must
// either load or be refused with one of the library's or the platform's
// exceptions, leaving the image as it was. A loaded image must come back the
// same through the writer, and must draw (directly, mirrored, clipped, and
// through a halftone) without touching memory outside its own.
#include "platform/SurfaceCanvas.h"
#include "qvdib/QvDIB.h"

#include <cstdlib>
#include <cstring>

namespace {

// Larger blocks only repeat what small ones reach, and slow the search down.
constexpr std::size_t kMaxInputSize = 1 << 18;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

HGLOBAL MakeBlock(const std::uint8_t* data, std::size_t size)
{
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    const TGlobalLock lock(block);
    if (size != 0)
        std::memcpy(lock.Data(), data, size);
    return block;
}

// Bit-field masks stay in the colour table of a 1- to 24-bit image and are not
// written as masks, so such an image is the one kind that need not read back.
void CheckRoundTrip(const TQvDIB& dib)
{
    const TQvDIBInfos& a = dib.Storage().DIBInfos;
    if (a.Header.biCompression == BI_BITFIELDS)
        return;
    std::uint16_t format = 0;
    HGLOBAL data = 0;
    HPALETTE palette = 0;
    dib.SaveToClipboardFormat(format, data, palette);
    TQvDIB again;
    again.LoadFromClipboardFormat(format, data, palette);
    GlobalFree(data);
    const TQvDIBInfos& b = again.Storage().DIBInfos;
    Check(std::memcmp(&a.Header, &b.Header, sizeof a.Header) == 0);
    Check(std::memcmp(a.ColorTable, b.ColorTable, 4 * a.Header.biClrUsed) == 0);
    Check(a.BitsSize == b.BitsSize && std::memcmp(a.Bits, b.Bits, std::size_t(a.BitsSize)) == 0);
}

// A rectangle from the last bytes of the input: any size up to twice the
// surface, either direction, partly outside.
void CheckDrawing(TQvDIB& dib, const std::uint8_t* data, std::size_t size)
{
    const auto byte = [&](std::size_t back) { return size > back ? int(data[size - 1 - back]) : 0; };
    const TRect rect{byte(0) % 48 - 8, byte(1) % 48 - 8, byte(2) % 96 - 24, byte(3) % 96 - 24};
    TSurfaceCanvas canvas(TPixelSurface(TSurfaceFormat::Bgrx32, 32, 32));
    dib.Draw(canvas, rect);
    dib.HalfToneMode = std::uint8_t(1 + byte(4) % 2);
    if (dib.Storage().DIBInfos.Header.biCompression <= BI_RLE4)
        dib.Draw(canvas, rect);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInputSize)
        return 0;
    const HGLOBAL block = MakeBlock(data, size);
    TQvDIB dib;
    try {
        dib.LoadFromClipboardFormat(CF_DIB, block, 0);
    } catch (const Exception&) {
        GlobalFree(block);
        Check(dib.GetWidth() == 1 && dib.GetHeight() == 1 && dib.GetBitCount() == 8);
        return 0;
    }
    GlobalFree(block);
    CheckRoundTrip(dib);
    try {
        CheckDrawing(dib, data, size);
    } catch (const EQvDIBError&) {
        // A halftone of a picture whose pixel format has no conversion is refused.
    }
    return 0;
}
