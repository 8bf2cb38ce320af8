#include "pictures/PictureFile.h"

#include "pictures/PixelLimit.h"
#include "pictures/AdoptPicture.h"
#include "pictures/PngFile.h"
#include "platform/Stream.h"
#include "platform/TextCase.h"
#include "qvdib/QvDIB.h"

#include <array>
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

TPictureRead ReadPng(TStream& stream, TQvDIB& dib, std::int64_t maxPixels)
{
    const std::int64_t start = stream.Position();
    const TPngHeader header = ReadPngHeader(stream);
    RequireWithinPixelLimit(header.Width, header.Height, maxPixels);
    stream.SetPosition(start);
    return {TPictureFormat::Png, LoadPngFromStream(stream, dib).NonOpaquePixels};
}

} // namespace

TPictureRead ReadPicture(TStream& stream, TQvDIB& dib, std::int64_t maxPixels)
{
    if (StartsAsPng(stream))
        return ReadPng(stream, dib, maxPixels);
    TQvDIB loaded(dib.GetUseFMO());
    loaded.LoadFromStream(stream);
    RequireWithinPixelLimit(loaded.GetWidth(), DIBRows(loaded.Storage().DIBInfos.Header), maxPixels);
    AdoptPicture(dib, loaded);
    return {};
}

TPictureRead ReadPictureFile(const std::string& path, TQvDIB& dib, std::int64_t maxPixels)
{
    TFileStream stream(path, TFileMode::fmOpenRead);
    return ReadPicture(stream, dib, maxPixels);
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
