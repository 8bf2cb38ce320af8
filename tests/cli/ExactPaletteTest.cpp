// --exact: a picture's own colours as the palette, every pixel keeping its
// colour, or a refusal that says how many colours there are.
#include "cli/ColourCount.h"
#include "cli/ExactPalette.h"
#include "support/DIBPixels.h"
#include "support/ExpectThrow.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 24-bit picture of count colours, each in a run of three pixels, the last
// colour first so that first appearance differs from any sorted order.
void MakeColours(TQvDIB& dib, int count, int height = -2)
{
    // A width of 3 * count gives each colour a run of three pixels.
    dib.SetBitCount(24);
    dib.SetWidth(3 * count);
    // The default height of -2 makes a top-down picture, whose negative height the first test
    // expects to survive conversion.
    dib.SetHeight(height);
    for (int y = 0; y < dib.GetHeight(); ++y)
        for (int x = 0; x < 3 * count; ++x) {
            // Column x holds colour count - 1 - x / 3. With count 16, columns 0 to 2 hold colour
            // 15: blue 15, green 240, red 105, the first palette entry the first test expects.
            const int colour = count - 1 - x / 3;
            std::uint8_t* pixel = dib.GetScanLine(y) + 3 * x;
            pixel[0] = std::uint8_t(colour);
            pixel[1] = std::uint8_t(255 - colour);
            // Blue alone differs for each colour, so the colours are distinct; colour * 7 is at
            // most 112 for 17 colours and fits a byte.
            pixel[2] = std::uint8_t(colour * 7);
        }
}

} // namespace

TEST(ConvertExact, SixteenColoursBecomeTheFourBitPaletteInOrderOfFirstAppearance)
{
    TQvDIB dib;
    MakeColours(dib, 16);
    const Bytes before = OurPixels(dib);
    ConvertExact(dib, 4);
    EXPECT_EQ(dib.GetBitCount(), 4);
    EXPECT_EQ(dib.GetPaletteSize(), 16);
    EXPECT_EQ(OurPixels(dib), before) << "every pixel keeps its colour";
    EXPECT_EQ(dib.GetColors(0), RGB(15 * 7, 255 - 15, 15)) << "the top-left colour comes first";
    EXPECT_LT(dib.Storage().DIBInfos.Header.biHeight, 0) << "rows keep their order";
    EXPECT_EQ(CountColours(dib), 16);
}

TEST(ConvertExact, TooManyColoursAreRefusedWithTheirCountAndThePictureStays)
{
    TQvDIB dib;
    MakeColours(dib, 17);
    const Bytes before = OurPixels(dib);
    // The refusal must leave the picture as it was, both depth and pixels, which the next two
    // lines check.
    EXPECT_THROW_MESSAGE(ConvertExact(dib, 4), ETooManyColours, "the picture has 17 colours; --format 4 --exact keeps at most 16");
    EXPECT_EQ(dib.GetBitCount(), 24);
    EXPECT_EQ(OurPixels(dib), before);
    // For 1 bit the message gives a limit of 2 colours.
    EXPECT_THROW_MESSAGE(ConvertExact(dib, 1), ETooManyColours, "the picture has 17 colours; --format 1 --exact keeps at most 2");
}

TEST(ConvertExact, FewerColoursAreFilledUpWithBlackToTheDepthsPalette)
{
    TQvDIB dib;
    MakeColours(dib, 3, 5);
    const Bytes before = OurPixels(dib);
    ConvertExact(dib, 8);
    EXPECT_EQ(dib.GetPaletteSize(), 256);
    EXPECT_EQ(OurPixels(dib), before);
    // Colour 2 appears first, in columns 0 to 2, so it takes index 0, and colours 1 and 0 follow.
    const Bytes row = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    Bytes rows;
    for (int y = 0; y < 5; ++y)
        rows.insert(rows.end(), row.begin(), row.end());
    EXPECT_EQ(OurIndices(dib), rows);
    EXPECT_EQ(dib.GetColors(3), clBlack);
    EXPECT_EQ(dib.GetColors(255), clBlack);

    TQvDIB two;
    MakeColours(two, 2);
    ConvertExact(two, 1);
    // Two colours at width 6 over two rows give twelve indices, each row being 0, 0, 0, 1, 1, 1.
    EXPECT_EQ(OurIndices(two), (Bytes{0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1}));
}

TEST(ConvertExact, APictureOfTheDepthKeepsIndicesAndPaletteAndRleIsDecoded)
{
    TQvDIB dib;
    dib.SetBitCount(8);
    dib.SetWidth(40);
    dib.SetPaletteSize(256);
    dib.SetColors(9, clRed);
    // Entries 9 and 200 both hold red. CountColours therefore sees one colour, yet the conversion
    // keeps both entries and the indices that use them.
    dib.SetColors(200, clRed); // the same colour twice stays twice
    std::fill_n(dib.GetScanLine(0), 20, 200);
    std::fill_n(dib.GetScanLine(0) + 20, 20, 9);
    const Bytes indices = OurIndices(dib);
    // Switching to 8-bit RLE makes ConvertExact decode it, so the result is plain 8-bit with the
    // same indices.
    dib.SetPixelFormat(TQvPixelFormat::qvPf8BitRLE);
    EXPECT_EQ(CountColours(dib), 1);
    ConvertExact(dib, 8);
    EXPECT_EQ(dib.GetPixelFormat(), TQvPixelFormat::qvPf8Bit);
    EXPECT_EQ(OurIndices(dib), indices);
    EXPECT_EQ(dib.GetPaletteSize(), 256);
}
