/*
 * Reads pictures from streams or files into a TQvDIB or into RGBA pixels, and writes them as BMP
 * or PNG. Each reader first peeks at the signature without moving the stream, then sends PNG data
 * to the PNG loader and anything else to the DIB reader. Both paths check the declared size
 * against the pixel limit and an optional expected size before pixel memory is taken. The DIB path
 * loads into a separate picture and adopts it only after success, so a throw leaves the caller's
 * picture as it was.
 */
#include "pictures/PictureFile.h"

#include "pictures/PixelLimit.h"
#include "pictures/AdoptPicture.h"
#include "pictures/PngFile.h"
#include "platform/Stream.h"
#include "platform/TextCase.h"
#include "qvdib/QvDIB.h"

#include <array>
#include <cstdint>
#include <filesystem>

namespace {

// Reads up to the signature length and then rewinds to where it started. A short stream passes
// only the bytes it actually read, so it cannot match by chance on leftover zeros.
bool StartsAsPng(TStream& stream)
{
    const std::int64_t start = stream.Position();
    std::array<std::uint8_t, kPngSignatureSize> head{};
    const std::size_t got = stream.Read(head.data(), head.size());
    stream.SetPosition(start);
    return HasPngSignature(std::span(head.data(), got));
}

// The pixel limit is checked first. A size within the limit that differs from the expected one
// throws EPictureSize carrying the size actually found.
void RequireSize(std::int64_t width, std::int64_t height, std::int64_t maxPixels,
                 const std::optional<TDeclaredSize>& expected)
{
    RequireWithinPixelLimit(width, height, maxPixels);
    // Within the limit, both sides fit an int.
    if (expected && (width != expected->Width || height != expected->Height))
        throw EPictureSize(TDeclaredSize{int(width), int(height)});
}

// The picture's index of each pixel, rows from the top, when it has a colour
// table of up to 256 entries (RLE decoded); empty otherwise.
std::vector<std::uint8_t> IndicesOf(const TQvDIB& dib)
{
    // Above 8 bits there is no colour table to index.
    if (dib.GetBitCount() > 8)
        return {};
    // A copy is converted to 8 bits so that 1-bit, 4-bit and RLE pictures all give one byte per
    // pixel.
    TQvDIB bytes(false);
    bytes.Assign(&dib);
    bytes.SetPixelFormat(TQvPixelFormat::qvPf8Bit);
    std::vector<std::uint8_t> indices;
    indices.reserve(std::size_t(bytes.GetWidth()) * std::size_t(bytes.GetHeight()));
    for (int y = 0; y < bytes.GetHeight(); ++y) {
        const std::uint8_t* row = bytes.GetScanLine(y);
        indices.insert(indices.end(), row, row + bytes.GetWidth());
    }
    return indices;
}

TPictureRead ReadPng(TStream& stream, TQvDIB& dib, std::int64_t maxPixels, const std::optional<TDeclaredSize>& expected,
                     TTransparentPixels* transparent)
{
    // Reading the header advances the stream, so the loader is rewound to the start and reads the
    // whole file.
    const std::int64_t start = stream.Position();
    const TPngHeader header = ReadPngHeader(stream);
    // Both sides are below 2^31 (the header's rule, which libspng checks).
    RequireSize(header.Width, header.Height, maxPixels, expected);
    stream.SetPosition(start);
    return {TPictureFormat::Png, LoadPngFromStream(stream, dib, transparent).NonOpaquePixels};
}

} // namespace

TPictureRead ReadPicture(TStream& stream, TQvDIB& dib, std::int64_t maxPixels, std::optional<TDeclaredSize> expected,
                         TTransparentPixels* transparent)
{
    if (StartsAsPng(stream))
        return ReadPng(stream, dib, maxPixels, expected, transparent);
    // The non-PNG formats carry no transparency, so any earlier record is cleared.
    if (transparent != nullptr)
        *transparent = {};
    // The reader's own checks of the headers come first; the size is judged
    // before any pixel memory is taken.
    TQvDIB loaded(dib.GetUseFMO());
    loaded.LoadFromStream(stream, [&](const BITMAPINFOHEADER& header) {
        RequireSize(header.biWidth, DIBRows(header), maxPixels, expected);
    });
    // Reached only if loading and the size checks did not throw.
    AdoptPicture(dib, loaded);
    // Unlike the PNG branch, this result is default-built and neither names the format nor counts
    // non-opaque pixels.
    return {};
}

TPictureRead ReadPictureFile(const std::string& path, TQvDIB& dib, std::int64_t maxPixels,
                             std::optional<TDeclaredSize> expected)
{
    TFileStream stream(path, TFileMode::fmOpenRead);
    return ReadPicture(stream, dib, maxPixels, expected);
}

TRgbaPixels ReadRgbaPictureFile(const std::string& path, std::int64_t maxPixels, std::optional<TDeclaredSize> expected)
{
    // Only a regular file: a FIFO or device would hold the program.
    TFileStream stream(path, TFileMode::fmOpenRegular);
    return ReadRgbaPicture(stream, maxPixels, expected);
}

TRgbaPixels ReadRgbaPicture(TStream& stream, std::int64_t maxPixels, std::optional<TDeclaredSize> expected)
{
    const std::int64_t start = stream.Position();
    if (StartsAsPng(stream)) {
        const TPngHeader header = ReadPngHeader(stream);
        RequireSize(header.Width, header.Height, maxPixels, expected);
        stream.SetPosition(start);
        TRgbaPixels pixels = LoadPngRgba(stream);
        // An indexed PNG is read a third time, into a DIB, because the RGBA loader gives colours
        // but not indices.
        if (header.ColorType == TPngColorType::Indexed) {
            stream.SetPosition(start);
            TQvDIB indexed(false);
            LoadPngFromStream(stream, indexed);
            pixels.Indices = IndicesOf(indexed);
        }
        return pixels;
    }
    TQvDIB dib(false);
    ReadPicture(stream, dib, maxPixels, expected);
    // Indices must be taken before the conversion to 24 bits discards the colour table.
    std::vector<std::uint8_t> indices = IndicesOf(dib);
    dib.SetPixelFormat(TQvPixelFormat::qvPf24Bit);
    TRgbaPixels pixels{dib.GetWidth(), dib.GetHeight(), {}, std::move(indices)};
    pixels.Rgba.reserve(4 * pixels.Count());
    for (int y = 0; y < pixels.Height; ++y) {
        const std::uint8_t* row = dib.GetScanLine(y);
        for (int x = 0; x < pixels.Width; ++x, row += 3)
            pixels.Rgba.insert(pixels.Rgba.end(), {row[2], row[1], row[0], 255}); // the DIB keeps blue first
    }
    return pixels;
}

bool HasBmpSignature(std::span<const std::uint8_t> head)
{
    // The first two bytes are read as a little-endian 16-bit value; fewer than two bytes never
    // match.
    return head.size() >= 2 && (head[0] | head[1] << 8) == kBitmapFileType;
}

std::optional<TPictureFormat> FormatForName(const std::string& path)
{
    // A name whose only dot starts it (".png") has no extension here.
    if (!std::filesystem::path(path).has_extension())
        return std::nullopt;
    if (HasExtension(path, ".bmp") || HasExtension(path, ".dib"))
        return TPictureFormat::Bmp;
    if (HasExtension(path, ".png"))
        return TPictureFormat::Png;
    // Any other extension is unknown, not assumed to be BMP.
    return std::nullopt;
}

void WritePicture(const TQvDIB& dib, TPictureFormat format, TStream& stream)
{
    // Every format other than PNG is written as BMP.
    if (format == TPictureFormat::Png)
        SavePngToStream(dib, stream);
    else
        dib.SaveToStream(stream);
}

std::vector<std::uint8_t> PictureFileBytes(const TQvDIB& dib, TPictureFormat format)
{
    TMemoryStream stream;
    WritePicture(dib, format, stream);
    return stream.Bytes();
}
