// Picture files for the window and the vxr verbs: BMP through the library's
// reader and writer, PNG through pictures/PngFile. A file read is told apart by
// its first bytes, a file written by the extension of its name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TQvDIB;
class TStream;

enum class TPictureFormat { Bmp, Png };

struct TPictureRead {
    TPictureFormat Format = TPictureFormat::Bmp;
    std::int64_t NonOpaquePixels = 0; // PNG pixels whose alpha was put onto black
};

// Replaces dib by the picture read from the stream's position; the stream
// must be able to seek back over the first bytes. A picture of more than
// maxPixels raises EPixelLimit: a PNG before its pixels are decoded, a BMP
// (whose pixels the file holds, perhaps compressed) before anything converts
// it. dib is as it was after any failure.
TPictureRead ReadPicture(TStream& stream, TQvDIB& dib, std::int64_t maxPixels);
// The same from the file path; EFOpenError when it cannot be opened.
TPictureRead ReadPictureFile(const std::string& path, TQvDIB& dib, std::int64_t maxPixels);

// The format a file name asks for: ".bmp" and ".dib" BMP, ".png" PNG, in any
// case; nothing for any other name.
std::optional<TPictureFormat> FormatForName(const std::string& path);

// Writes the picture as BMP or PNG.
void WritePicture(const TQvDIB& dib, TPictureFormat format, TStream& stream);
// The whole file WritePicture writes, for writers that save the bytes later.
std::vector<std::uint8_t> PictureFileBytes(const TQvDIB& dib, TPictureFormat format);
