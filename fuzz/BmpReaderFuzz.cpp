// Untrusted BMP files through the reader. Every input must either load or be
// refused with one of the library's or the platform's exceptions. A loaded
// plain image must have every row inside its pixel memory, and what the writer
// makes of a loaded image must read back to the same image.
//
// A small loaded picture is then converted to every pixel format, once in heap
// and once in shareable memory, as the program and vxr would: each conversion
// is refused with the library's exception and leaves the picture as it was, or
// gives a picture of the asked format in the same kind of memory that keeps
// its rows inside its memory and reads back to itself once written.
#include "qvdib/QvDIB.h"

#include <cstdlib>
#include <cstring>
#include <span>

namespace {

// Larger inputs only repeat what small ones reach, and slow the search down.
constexpr std::size_t kMaxInputSize = 1 << 20;
// Pictures of at most this many pixels are converted to every format.
constexpr std::int64_t kMaxConvertedPixels = 4096;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void TouchEveryRow(TQvDIB& dib)
{
    const BITMAPINFOHEADER& h = dib.Storage().DIBInfos.Header;
    if (h.biCompression != BI_RGB)
        return;
    const auto stride = DIBStride(h.biBitCount, h.biWidth);
    for (int y = 0; y < dib.GetHeight(); ++y) {
        std::uint8_t* row = dib.GetScanLine(y);
        row[0] ^= 0;
        row[stride - 1] ^= 0;
    }
}

TMemoryStream Saved(const TQvDIB& dib)
{
    TMemoryStream saved;
    dib.SaveToStream(saved);
    saved.SetPosition(0);
    return saved;
}

void CheckRoundTrip(const TQvDIB& dib)
{
    const TQvDIBInfos& a = dib.Storage().DIBInfos;
    TMemoryStream saved = Saved(dib);
    TQvDIB again;
    again.LoadFromStream(saved);
    const TQvDIBInfos& b = again.Storage().DIBInfos;
    Check(std::memcmp(&a.Header, &b.Header, sizeof a.Header) == 0);
    // Entries beyond biClrUsed are not part of the file; a conversion may leave
    // the source's there.
    Check(std::memcmp(a.ColorTable, b.ColorTable, a.Header.biClrUsed * sizeof(RGBQUAD)) == 0);
    Check(a.BitsSize == b.BitsSize && std::memcmp(a.Bits, b.Bits, std::size_t(a.BitsSize)) == 0);
}

TQvPixelFormat FormatAfter(TQvPixelFormat asked)
{
    if (asked == TQvPixelFormat::qvPfHalfTone)
        return TQvPixelFormat::qvPf8Bit;
    return asked == TQvPixelFormat::qvPfHalfToneBW ? TQvPixelFormat::qvPf1Bit : asked;
}

// Converts a copy of the loaded picture, which shares its storage until the
// conversion writes.
void Convert(TQvDIB& loaded, TQvPixelFormat format, std::uint8_t mode, TColor mono)
{
    TQvDIB copy(loaded.GetUseFMO());
    copy.Assign(&loaded);
    copy.ConvertMode = mode;
    copy.MonoColor = mono;
    try {
        copy.SetPixelFormat(format);
    } catch (const EQvDIBError&) {
        Check(Saved(copy).Bytes() == Saved(loaded).Bytes());
        return;
    }
    Check(copy.GetPixelFormat() == FormatAfter(format) || copy.GetPixelFormat() == loaded.GetPixelFormat());
    Check(copy.GetUseFMO() == loaded.GetUseFMO());
    Check(copy.GetWidth() == loaded.GetWidth() && copy.GetHeight() == loaded.GetHeight());
    TouchEveryRow(copy);
    CheckRoundTrip(copy);
}

void ConvertToEveryFormat(const std::uint8_t* data, std::size_t size, bool useFMO)
{
    TMemoryStream stream(std::span<const std::uint8_t>(data, size));
    TQvDIB loaded(useFMO);
    loaded.LoadFromStream(stream);
    const TMemoryStream before = Saved(loaded);
    // The last byte, usually a pixel, picks the reduction and the mask colour.
    const std::uint8_t choice = data[size - 1];
    const TColor mono = loaded.GetPaletteSize() > 0 ? loaded.GetColors(choice % loaded.GetPaletteSize()) : clWhite;
    for (int format = 0; format <= int(TQvPixelFormat::qvPfHalfToneBW); ++format)
        Convert(loaded, TQvPixelFormat(format), choice & 1, mono);
    Check(Saved(loaded).Bytes() == before.Bytes());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInputSize)
        return 0;
    TMemoryStream stream(std::span<const std::uint8_t>(data, size));
    TQvDIB dib(false);
    try {
        dib.LoadFromStream(stream);
    } catch (const Exception&) {
        Check(dib.GetWidth() == 1 && dib.GetHeight() == 1 && dib.GetBitCount() == 8);
        return 0;
    }
    TouchEveryRow(dib);
    CheckRoundTrip(dib);
    if (std::int64_t{dib.GetWidth()} * dib.GetHeight() <= kMaxConvertedPixels)
        for (const bool useFMO : {false, true})
            ConvertToEveryFormat(data, size, useFMO);
    return 0;
}
