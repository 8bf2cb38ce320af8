// PNG files, the format modders' paint programs save: any PNG read into a
// TQvDIB, and 1-, 4-, 8- and 24-bit pictures written as PNG, through libspng.
//
// Reading keeps what a DIB can hold exactly: an indexed PNG keeps its indices
// and palette, greyscale of up to 8 bits becomes a palette picture of greys,
// true colour becomes 24-bit. Samples of 16 bits are rounded to 8. A DIB has no
// alpha, so alpha (an alpha channel or a tRNS chunk) is dropped onto black and
// the pixels that were not opaque are counted for the caller to report; an
// indexed PNG's entries keep their colours whatever their alpha. A caller
// that gives each fully transparent pixel a meaning of its own asks for them.
//
// Writing: 1-, 4- and 8-bit pictures become indexed PNGs of the same depth
// with their palette, 24-bit pictures RGB; RLE pictures are decoded first.
#pragma once

#include "platform/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class TQvDIB;
class TStream;

// A PNG file that is damaged, cut short or too large to hold; the message
// names the reason.
VXR_DECLARE_EXCEPTION(EPngError, Exception);

inline constexpr std::size_t kPngSignatureSize = 8;
// True when bytes begins with the eight bytes every PNG file begins with.
bool HasPngSignature(std::span<const std::uint8_t> bytes);

// PNG colour types, as stored in the header.
enum class TPngColorType : std::uint8_t {
    Grey = 0,
    RGB = 2,
    Indexed = 3,
    GreyAlpha = 4,
    RGBA = 6,
};
// "greyscale", "RGB", "indexed", "greyscale with alpha", "RGBA".
const char* PngColorTypeName(TPngColorType type);

// A PNG as stored: its header and the chunks before the pixel data.
struct TPngHeader {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    int BitDepth = 0; // bits per sample (per index for indexed PNGs)
    TPngColorType ColorType = TPngColorType::Grey;
    bool Interlaced = false;
    int PaletteEntries = 0;        // entries of the PLTE chunk; 0 when it has none
    bool HasTransparency = false;  // a tRNS chunk
};

// Reads the chunks up to the pixel data from the stream's position.
// EPngError when the file is not a PNG or those chunks are damaged.
TPngHeader ReadPngHeader(TStream& stream);

// The fully transparent pixels of a picture: one flag a pixel, 1 for such a
// pixel, row by row from the top.
struct TTransparentPixels {
    int Width = 0;
    std::vector<std::uint8_t> Flags;

    bool At(int x, int y) const { return Flags[std::size_t(y) * std::size_t(Width) + std::size_t(x)] != 0; }
};

struct TPngLoadResult {
    // Pixels whose alpha was below full and that were therefore put onto black.
    std::int64_t NonOpaquePixels = 0;
};

// Replaces the picture of dib by the PNG read from the stream's position, in
// pixel memory of dib's kind; the conversion settings of dib stay. EPngError
// (or the stream's error) on a damaged or cut-off file and on a picture that
// no DIB can hold, refused before any pixel memory is taken; dib is then as it
// was. When transparent is given, it receives the fully transparent pixels.
TPngLoadResult LoadPngFromStream(TStream& stream, TQvDIB& dib, TTransparentPixels* transparent = nullptr);

// Writes the picture as a PNG file at the stream's position. Raises the
// stream's error when it refuses bytes, EPngError when the encoder fails.
void SavePngToStream(const TQvDIB& dib, TStream& stream);
