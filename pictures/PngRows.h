// How the rows of a PNG become the rows of a DIB and back: the DIB depth and
// palette that hold a PNG exactly, and the per-row sample conversions.
#pragma once

#include "pictures/PixelRows.h"
#include "qvdib/DIBTypes.h"

#include <spng.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Copies the bytes of a row of width pixels of bitCount (1, 4 or 8) bits and
// clears the unused bits of its last byte, whose content neither format fixes.
void CopyPackedRow(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, int bitCount);
// Red and blue change places: RGB to BGR and back, width pixels of 3 bytes.
// in and out must not overlap.
void SwapRedBlue(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width);

// Turns rows of one PNG, decoded by libspng as stored (SPNG_FMT_PNG), into
// DIB rows. Indexed PNGs keep indices and palette; 2-bit ones are widened to
// 4 bits. Greyscale of 1 to 8 bits becomes a palette picture of greys, 16-bit
// and alpha greyscale an 8-bit one; RGB and RGBA become 24-bit. 16-bit samples
// are rounded to 8 bits; alpha and tRNS are put onto black, except in an
// indexed PNG, whose entries keep their colours whatever their alpha: games
// keep a real colour in the entry they draw as transparent.
class PngRowReader {
public:
    // plte is used for indexed PNGs; trns may be null.
    PngRowReader(const spng_ihdr& ihdr, const spng_plte& plte, const spng_trns* trns);

    int BitCount() const { return bitCount_; }
    // The DIB's colour table: an indexed PNG's entries as stored, greys
    // composited onto black where tRNS made a level transparent; empty for 24-bit.
    const std::vector<RGBQUAD>& Palette() const { return palette_; }
    // Converts one decoded PNG row into a DIB row of BitCount bits.
    void Convert(const std::uint8_t* png, std::uint8_t* dib);
    std::int64_t NonOpaquePixels() const { return nonOpaque_; }
    // Flags the fully transparent pixels of one decoded PNG row (alpha 0, an
    // entry or level tRNS makes transparent, or the tRNS colour): flags[x] is
    // 1 for such a pixel, else 0.
    void MarkTransparent(const std::uint8_t* png, std::uint8_t* flags) const;

private:
    enum class Kind { Packed, Widen2To4, RGB8, Samples };
    void MakeIndexedPalette(const spng_plte& plte, const spng_trns* trns);
    void MakeGreyPalette(int levels, const spng_trns* trns);
    void CountTransparentIndices(const std::uint8_t* dib);
    void ConvertSamples(const std::uint8_t* png, std::uint8_t* dib);
    bool FullyTransparent(const std::uint8_t* png, std::uint32_t x) const;

    spng_ihdr ihdr_;
    Kind kind_ = Kind::Packed;
    int bitCount_ = 8;
    std::vector<RGBQUAD> palette_;
    std::array<bool, 256> transparentIndex_{}; // grey palettes: the level tRNS put onto black
    std::array<std::uint8_t, 256> indexAlpha_{}; // indexed PNGs: each entry's alpha from tRNS
    std::optional<std::array<std::uint16_t, 3>> trnsKey_; // grey or RGB: the colour tRNS names
    bool anyTransparentIndex_ = false;
    bool hasKey_ = false; // tRNS names one colour (or grey) of a 16-bit or true-colour PNG
    std::array<std::uint16_t, 3> key_{};
    std::int64_t nonOpaque_ = 0;
};
