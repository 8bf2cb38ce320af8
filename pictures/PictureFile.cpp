#include "pictures/PictureFile.h"

#include "pictures/PixelLimit.h"
#include "pictures/AdoptPicture.h"
#include "pictures/PngFile.h"
#include "platform/Stream.h"
#include "platform/TextCase.h"
#include "qvdib/QvDIB.h"

#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>

namespace {

bool StartsAsPng(TStream& stream)
{
    const std::int64_t start = stream.Position();
    std::array<std::uint8_t, kPngSignatureSize> head{};
    const std::size_t got = stream.Read(head.data(), head.size());
    stream.SetPosition(start);
    return HasPngSignature(std::span(head.data(), got));
}

std::int64_t LittleEndian(const std::uint8_t* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// Width and height as a BMP header declares them (a top-down picture's height
// as a count of rows); nothing for a file that is no BMP or whose header is too
// short or damaged to tell, which the reader then refuses with its own reason.
std::optional<TDeclaredSize> DeclaredBmpSize(TStream& stream)
{
    constexpr int kFileHeader = 14;
    std::array<std::uint8_t, kFileHeader + 12> head{};
    const std::int64_t start = stream.Position();
    const std::size_t got = stream.Read(head.data(), head.size());
    stream.SetPosition(start);
    if (got < head.size() || head[0] != 'B' || head[1] != 'M')
        return std::nullopt;
    const std::int64_t headerSize = LittleEndian(&head[kFileHeader], 4);
    const bool core = headerSize == 12;
    const std::int64_t width = core ? LittleEndian(&head[18], 2) : std::int32_t(LittleEndian(&head[18], 4));
    std::int64_t height = core ? LittleEndian(&head[20], 2) : std::int32_t(LittleEndian(&head[22], 4));
    height = height < 0 ? -height : height;
    if (width <= 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
        return std::nullopt;
    return TDeclaredSize{int(width), int(height)};
}

void RequireSize(const TDeclaredSize& size, std::int64_t maxPixels, const std::optional<TDeclaredSize>& expected)
{
    RequireWithinPixelLimit(size.Width, size.Height, maxPixels);
    if (expected && (size.Width != expected->Width || size.Height != expected->Height))
        throw EPictureSize(size);
}

TPictureRead ReadPng(TStream& stream, TQvDIB& dib, std::int64_t maxPixels, const std::optional<TDeclaredSize>& expected,
                     TTransparentPixels* transparent)
{
    const std::int64_t start = stream.Position();
    const TPngHeader header = ReadPngHeader(stream);
    // Both sides are below 2^31 (the header's rule, which libspng checks).
    RequireSize(TDeclaredSize{int(header.Width), int(header.Height)}, maxPixels, expected);
    stream.SetPosition(start);
    return {TPictureFormat::Png, LoadPngFromStream(stream, dib, transparent).NonOpaquePixels};
}

} // namespace

TPictureRead ReadPicture(TStream& stream, TQvDIB& dib, std::int64_t maxPixels, std::optional<TDeclaredSize> expected,
                         TTransparentPixels* transparent)
{
    if (StartsAsPng(stream))
        return ReadPng(stream, dib, maxPixels, expected, transparent);
    if (transparent != nullptr)
        *transparent = {};
    if (const std::optional<TDeclaredSize> declared = DeclaredBmpSize(stream))
        RequireSize(*declared, maxPixels, expected);
    TQvDIB loaded(dib.GetUseFMO());
    loaded.LoadFromStream(stream);
    RequireSize(TDeclaredSize{loaded.GetWidth(), int(DIBRows(loaded.Storage().DIBInfos.Header))}, maxPixels, expected);
    AdoptPicture(dib, loaded);
    return {};
}

TPictureRead ReadPictureFile(const std::string& path, TQvDIB& dib, std::int64_t maxPixels,
                             std::optional<TDeclaredSize> expected)
{
    TFileStream stream(path, TFileMode::fmOpenRead);
    return ReadPicture(stream, dib, maxPixels, expected);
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
    return std::nullopt;
}

void WritePicture(const TQvDIB& dib, TPictureFormat format, TStream& stream)
{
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
