/*
 * Moves pictures and palettes between a game file's bytes and a 4-bit DIB. Each entry point first
 * checks that the DIB has 4 bits a pixel (for pixels) and that the whole region lies in the
 * buffer, and only then copies. Pixels go row by row with their nibbles swapped; palettes go
 * through GameColour's word and screen conversions. Decoding a picture and encoding it again
 * writes back the same bytes, because swapping twice restores each byte.
 */
#include "editors/game/GameEncoding.h"

#include "qvdib/QvDIB.h"

namespace {

// The two forms keep the pixel pair in opposite halves of the byte.
constexpr std::uint8_t SwapNibbles(std::uint8_t b)
{
    // 0x3A becomes 0xA3; the cast drops the bits that b << 4 pushes past the byte.
    return std::uint8_t((b << 4) | (b >> 4));
}

// The caller promises the region; a wrong promise must not become a stray write.
void RequireRegion(std::size_t bufferSize, std::size_t offset, std::size_t length, const char* operation)
{
    // Checking offset first and then comparing length with size - offset keeps offset + length
    // from overflowing size_t.
    const bool inside = offset <= bufferSize && length <= bufferSize - offset;
    AssertAlways(inside, std::string(operation) + ": Region is Outside the Buffer", "GameEncoding");
}

// Bytes a picture region spans in the sheet: H - 1 full sheet rows and the last row's pixels.
std::size_t PictureSpan(const TQvDIB& dib)
{
    // Two pixels a byte: a 24-pixel row is 12 bytes.
    const std::size_t rowBytes = std::size_t(dib.GetWidth()) / 2;
    // For 24 x 40 this is 39 * 128 + 12 = 5004 bytes; the last row counts only its own bytes, so a
    // picture at the very end of the buffer still fits.
    return (std::size_t(dib.GetHeight()) - 1) * kSheetRowBytes + rowBytes;
}

void RequireFourBit(const TQvDIB& dib, const char* operation)
{
    AssertAlways(dib.GetBitCount() == 4, std::string(operation) + ": DIB Must be 4Bit", "GameEncoding");
}

} // namespace

void DecodePixels(TQvDIB& dib, std::span<const std::uint8_t> buffer, std::size_t offset)
{
    RequireFourBit(dib, "DecodePixels");
    RequireRegion(buffer.size(), offset, PictureSpan(dib), "DecodePixels");
    const std::size_t rowBytes = std::size_t(dib.GetWidth()) / 2;
    for (int y = 0; y < dib.GetHeight(); ++y) {
        std::uint8_t* row = dib.GetScanLine(y);
        // Sheet rows lie 128 bytes apart, while the DIB's scan line holds only this picture's
        // bytes.
        const std::uint8_t* source = buffer.data() + offset + std::size_t(y) * kSheetRowBytes;
        for (std::size_t x = 0; x < rowBytes; ++x)
            row[x] = SwapNibbles(source[x]);
    }
}

void EncodePixels(TQvDIB& dib, std::span<std::uint8_t> buffer, std::size_t offset)
{
    RequireFourBit(dib, "EncodePixels");
    RequireRegion(buffer.size(), offset, PictureSpan(dib), "EncodePixels");
    const std::size_t rowBytes = std::size_t(dib.GetWidth()) / 2;
    for (int y = 0; y < dib.GetHeight(); ++y) {
        const std::uint8_t* row = dib.GetScanLine(y);
        std::uint8_t* target = buffer.data() + offset + std::size_t(y) * kSheetRowBytes;
        for (std::size_t x = 0; x < rowBytes; ++x)
            target[x] = SwapNibbles(row[x]);
    }
}

void DecodePalette(TQvDIB& dib, std::span<const std::uint8_t> buffer, std::size_t offset)
{
    RequireRegion(buffer.size(), offset, kGamePaletteBytes, "DecodePalette");
    const std::array<TColor, 16> colours = ScreenColours(ReadPaletteWords(buffer, offset));
    for (int i = 0; i < 16; ++i)
        dib.SetColors(i, colours[std::size_t(i)]);
}

void EncodePalette(const TQvDIB& dib, std::span<std::uint8_t> buffer, std::size_t offset)
{
    RequireRegion(buffer.size(), offset, kGamePaletteBytes, "EncodePalette");
    TGamePalette words{};
    for (int i = 0; i < 16; ++i)
        words[std::size_t(i)] = WordOfColour(StoredColour(dib.GetColors(i)));
    WritePaletteWords(buffer, offset, words);
}
