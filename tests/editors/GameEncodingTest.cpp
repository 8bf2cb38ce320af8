/*
 * Checks the conversion between the game's bytes and a 4-bit DIB in both directions. Palettes are
 * sixteen little-endian words of 5-bit components that decode to 8-bit colours, and pixels are
 * bytes copied between a 128-byte-wide sheet and the DIB's scan lines with their halves swapped.
 * Each test builds a picture with the local helper, decodes or encodes at an offset, and compares
 * bytes. The last test checks that a region running past the buffer's end throws EAssertionFailed
 * instead of being read or written.
 */
#include "editors/game/GameEncoding.h"
#include "qvdib/QvDIB.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Sets only the bit count and the size, and no colour or pixel, so each test first sets or decodes
// whatever it later reads back.
void MakeFourBitPicture(TQvDIB& dib, int width, int height)
{
    dib.SetBitCount(4);
    dib.SetWidth(width);
    dib.SetHeight(height);
}

// The generator is seeded, so a given seed gives the same bytes on every run; each byte keeps the
// low 8 bits of one 32-bit draw.
std::vector<std::uint8_t> RandomBuffer(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> buffer(size);
    for (auto& b : buffer)
        b = std::uint8_t(random());
    return buffer;
}

// Writes each word low byte first from the start of a buffer of kGamePaletteBytes; entries after
// the given words stay zero. More words than the buffer holds would write past its end.
std::vector<std::uint8_t> PaletteWords(std::initializer_list<std::uint16_t> words)
{
    std::vector<std::uint8_t> bytes(kGamePaletteBytes);
    std::size_t i = 0;
    for (const std::uint16_t w : words) {
        bytes[i++] = std::uint8_t(w & 0xFF);
        bytes[i++] = std::uint8_t(w >> 8);
    }
    return bytes;
}

} // namespace

TEST(GamePalette, WordsDecodeToExpandedComponents)
{
    TQvDIB dib;
    MakeFourBitPicture(dib, 2, 1);
    // Red sits in the low five bits and blue in bits 10 to 14, so 0x001F is pure red and 0x7C00
    // pure blue.
    const auto bytes = PaletteWords({0x7FFF, 0x8000, 0x0000, 0x001F, 0x03E0, 0x7C00, 0x4210, 0x0421});
    DecodePalette(dib, bytes, 0);
    EXPECT_EQ(dib.GetColors(0), RGB(255, 255, 255));
    EXPECT_EQ(dib.GetColors(1), RGB(0, 0, 0)) << "bit 15 is ignored";
    EXPECT_EQ(dib.GetColors(2), RGB(0, 0, 0));
    EXPECT_EQ(dib.GetColors(3), RGB(255, 0, 0));
    EXPECT_EQ(dib.GetColors(4), RGB(0, 255, 0));
    EXPECT_EQ(dib.GetColors(5), RGB(0, 0, 255));
    // 0x4210 holds 16 in each field: 16 * 8 is 128, plus 16 >> 2 = 4 in the low bits, gives 132;
    // 0x0421 holds 1 in each, giving 8.
    EXPECT_EQ(dib.GetColors(6), RGB(132, 132, 132));
    EXPECT_EQ(dib.GetColors(7), RGB(8, 8, 8));
}

TEST(GamePalette, EveryWordSurvivesDecodeThenEncodeExceptBit15)
{
    TQvDIB dib;
    MakeFourBitPicture(dib, 2, 1);
    std::vector<std::uint8_t> source(kGamePaletteBytes), back(kGamePaletteBytes);
    // Sixteen words per palette over all 65,536 values, so every word is decoded and encoded once
    // in 4,096 passes.
    for (unsigned first = 0; first < 0x10000; first += 16) {
        for (unsigned i = 0; i < 16; ++i) {
            source[2 * i] = std::uint8_t((first + i) & 0xFF);
            source[2 * i + 1] = std::uint8_t((first + i) >> 8);
        }
        DecodePalette(dib, source, 0);
        EncodePalette(dib, back, 0);
        for (unsigned i = 0; i < kGamePaletteBytes; i += 2) {
            ASSERT_EQ(back[i], source[i]);
            // Only the high byte loses bit 15 (0x80 of that byte), since decoding ignores it and
            // encoding writes it as zero.
            ASSERT_EQ(back[i + 1], source[i + 1] & 0x7F);
        }
    }
}

TEST(GamePalette, EncodeDropsTheLowThreeBitsOfEachComponent)
{
    TQvDIB dib;
    MakeFourBitPicture(dib, 2, 1);
    dib.SetColors(0, RGB(255, 255, 255));
    dib.SetColors(1, RGB(7, 7, 7));
    dib.SetColors(2, RGB(8, 8, 8));
    dib.SetColors(3, RGB(255, 0, 0));
    std::vector<std::uint8_t> words(kGamePaletteBytes);
    EncodePalette(dib, words, 0);
    // 255 is step 31 in all three fields, giving 0x7FFF; 7 falls to step 0; 8 is step 1 in each
    // field, giving 0x0421.
    EXPECT_EQ(words[0] | words[1] << 8, 0x7FFF);
    EXPECT_EQ(words[2] | words[3] << 8, 0x0000);
    EXPECT_EQ(words[4] | words[5] << 8, 0x0421);
    EXPECT_EQ(words[6] | words[7] << 8, 0x001F);

    // A colour edited elsewhere comes back in the game's 32 steps per component.
    for (unsigned v = 0; v < 256; ++v) {
        dib.SetColors(0, RGB(std::uint8_t(v), 0, 0));
        EncodePalette(dib, words, 0);
        DecodePalette(dib, words, 0);
        // For v = 200: step 25, shown as 25 * 8 + 200 / 32 = 200 + 6 = 206, the same value
        // decoding gave for that word.
        ASSERT_EQ(GetRValue(dib.GetColors(0)), (v / 8) * 8 + v / 32) << v;
    }
}

TEST(GamePixels, BytesSwapTheirHalvesBetweenGameAndDIB)
{
    TQvDIB dib;
    MakeFourBitPicture(dib, 2, 1);
    const std::vector<std::uint8_t> sheet = {0xF0};
    DecodePixels(dib, sheet, 0);
    // 0xF0 in the sheet reads as 0x0F in the DIB, and the DIB's 0x12 is written back as 0x21.
    EXPECT_EQ(dib.GetScanLine(0)[0], 0x0F);
    std::vector<std::uint8_t> back = {0x21};
    dib.GetScanLine(0)[0] = 0x12;
    EncodePixels(dib, back, 0);
    EXPECT_EQ(back[0], 0x21);
}

TEST(GamePixels, DecodeThenEncodeRestoresThePictureAndLeavesTheRestOfTheSheet)
{
    for (const auto& [width, height] : {std::pair{24, 40}, std::pair{48, 48}, std::pair{32, 48}}) {
        const auto original = RandomBuffer(65536, unsigned(width * height));
        TQvDIB dib;
    MakeFourBitPicture(dib, width, height);
        // 3 * 128 * 48 + 24 = 18,456: with a 128-byte sheet row this is 144 rows down and 24 bytes
        // (48 pixels) across.
        const std::size_t offset = 3 * 128 * 48 + 24;
        DecodePixels(dib, original, offset);

        auto sheet = RandomBuffer(65536, 99);
        const auto untouched = sheet;
        EncodePixels(dib, sheet, offset);
        for (std::size_t i = 0; i < sheet.size(); ++i) {
            // A byte belongs to the picture when its row from the offset is under the height and
            // its column under width / 2, two pixels a byte; a 24-wide picture covers 12 bytes of
            // each row.
            const bool inPicture = i >= offset && (i - offset) / 128 < std::size_t(height) &&
                                   (i - offset) % 128 < std::size_t(width / 2);
            ASSERT_EQ(sheet[i], inPicture ? original[i] : untouched[i]) << width << "x" << height << " at " << i;
        }
    }
}

TEST(GamePixels, ARegionOutsideTheBufferIsRefused)
{
    TQvDIB dib;
    MakeFourBitPicture(dib, 24, 40);
    std::vector<std::uint8_t> buffer(65536);
    // Row 39 of a 24 x 40 picture starts 39 * 128 bytes past the offset and is 12 bytes long, so
    // the offset may be at most 65,536 - 39 * 128 - 12; the first call is 12 bytes over.
    EXPECT_THROW(DecodePixels(dib, buffer, 65536 - 39 * 128), EAssertionFailed);
    EXPECT_NO_THROW(DecodePixels(dib, buffer, 65536 - 39 * 128 - 12));
    // Only 31 bytes are left after this offset, too few for the palette, so the encode is refused
    // before writing.
    EXPECT_THROW(EncodePalette(dib, buffer, 65536 - 31), EAssertionFailed);
}
