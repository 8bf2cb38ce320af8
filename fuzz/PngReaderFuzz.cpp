// Untrusted PNG files through the PNG reader. Every input must either load or
// be refused with an exception, leaving the picture as it was. A loaded
// picture must write as PNG and read back to the same pixels and palette,
// and read as RGBA (for new art) to the same size.
#include "pictures/PngFile.h"
#include "platform/Stream.h"
#include "qvdib/QvDIB.h"

#include <cstdlib>
#include <cstring>
#include <span>

namespace {

// Larger inputs only repeat what small ones reach, and slow the search down.
constexpr std::size_t kMaxInputSize = 1 << 20;
// A few bytes can declare a picture of gigabytes; the reader's own size checks
// are reached above this, but decoding such pictures would only be slow.
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 22;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool Small(std::span<const std::uint8_t> data)
{
    TMemoryStream stream(data);
    try {
        const TPngHeader header = ReadPngHeader(stream);
        return std::int64_t(header.Width) * header.Height <= kMaxPixels;
    } catch (const Exception&) {
        return true; // refused anyway: let the loader refuse it too
    }
}

void CheckRoundTrip(TQvDIB& dib)
{
    TMemoryStream saved;
    SavePngToStream(dib, saved);
    saved.SetPosition(0);
    TQvDIB again;
    Check(LoadPngFromStream(saved, again).NonOpaquePixels == 0);
    Check(again.GetWidth() == dib.GetWidth() && again.GetHeight() == dib.GetHeight());
    Check(again.GetBitCount() == dib.GetBitCount() && again.GetPaletteSize() >= dib.GetPaletteSize());
    for (int i = 0; i < dib.GetPaletteSize(); ++i)
        Check(again.GetColors(i) == dib.GetColors(i));
    const std::size_t rowBytes = (std::size_t(dib.GetWidth()) * std::size_t(dib.GetBitCount()) + 7) / 8;
    for (int y = 0; y < dib.GetHeight(); ++y)
        Check(std::memcmp(again.GetScanLine(y), dib.GetScanLine(y), rowBytes) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    if (size > kMaxInputSize || !Small(bytes))
        return 0;
    TMemoryStream stream(bytes);
    TQvDIB dib;
    TPngLoadResult loaded;
    try {
        loaded = LoadPngFromStream(stream, dib);
    } catch (const Exception&) {
        Check(dib.GetWidth() == 1 && dib.GetHeight() == 1 && dib.GetBitCount() == 8);
        return 0;
    }
    Check(loaded.NonOpaquePixels >= 0 && loaded.NonOpaquePixels <= std::int64_t(dib.GetWidth()) * dib.GetHeight());
    CheckRoundTrip(dib);
    TMemoryStream again(bytes);
    const TRgbaPixels rgba = LoadPngRgba(again);
    Check(rgba.Width == dib.GetWidth() && rgba.Height == dib.GetHeight() && rgba.Rgba.size() == 4 * rgba.Count());
    return 0;
}
