// Picture files for the window and the vxr verbs: BMP through the library's
// reader and writer, PNG through pictures/PngFile. A file read is told apart by
// its first bytes, a file written by the extension of its name.
#pragma once

#include "pictures/RgbaPixels.h"
#include "platform/Exceptions.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TQvDIB;
class TStream;
struct TTransparentPixels;

enum class TPictureFormat { Bmp, Png };

struct TPictureRead {
    TPictureFormat Format = TPictureFormat::Bmp;
    std::int64_t NonOpaquePixels = 0; // PNG pixels whose alpha was put onto black
};

// The size a caller takes a picture in, such as a character's.
struct TDeclaredSize {
    int Width = 0;
    int Height = 0;
};

// A picture whose header declares another size than the one asked for:
// "Bitmap has wrong resolution.", as the window says it, with the size found.
class EPictureSize : public Exception {
public:
    explicit EPictureSize(const TDeclaredSize& found) : Exception("Bitmap has wrong resolution."), found_(found) {}
    const TDeclaredSize& Found() const { return found_; }

private:
    TDeclaredSize found_;
};

// Replaces dib by the picture read from the stream's position; the stream
// must be able to seek back over the first bytes. The size the header declares
// is judged before anything is decoded: a picture of more than maxPixels
// raises EPixelLimit, one of another size than expected (when given)
// EPictureSize. dib is as it was after any failure. When transparent is
// given, it receives the fully transparent pixels of a PNG; it stays empty for
// a BMP, which has no alpha.
TPictureRead ReadPicture(TStream& stream, TQvDIB& dib, std::int64_t maxPixels,
                         std::optional<TDeclaredSize> expected = std::nullopt, TTransparentPixels* transparent = nullptr);
// The same from the file path; EFOpenError when it cannot be opened.
TPictureRead ReadPictureFile(const std::string& path, TQvDIB& dib, std::int64_t maxPixels,
                             std::optional<TDeclaredSize> expected = std::nullopt);

// The picture of the file as 8-bit RGBA, judged as ReadPictureFile judges it:
// a PNG keeps its alpha, a BMP (any depth) is opaque. A picture stored as
// indices (a BMP of up to 8 bits, an indexed PNG) gives them too.
TRgbaPixels ReadRgbaPictureFile(const std::string& path, std::int64_t maxPixels,
                                std::optional<TDeclaredSize> expected = std::nullopt);
// The same from the stream's position.
TRgbaPixels ReadRgbaPicture(TStream& stream, std::int64_t maxPixels, std::optional<TDeclaredSize> expected = std::nullopt);

// True when head begins as every BMP file does ("BM", the reader's own test).
bool HasBmpSignature(std::span<const std::uint8_t> head);

// The format a file name asks for: ".bmp" and ".dib" BMP, ".png" PNG, in any
// case; nothing for any other name.
std::optional<TPictureFormat> FormatForName(const std::string& path);

// Writes the picture as BMP or PNG.
void WritePicture(const TQvDIB& dib, TPictureFormat format, TStream& stream);
// The whole file WritePicture writes, for writers that save the bytes later.
std::vector<std::uint8_t> PictureFileBytes(const TQvDIB& dib, TPictureFormat format);
