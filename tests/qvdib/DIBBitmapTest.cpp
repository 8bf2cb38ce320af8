// Assign from and AssignTo the framework's bitmap in each of its pixel formats.
#include "DrawFixtures.h"
#include "support/CaseNames.h"
#include "support/ExpectThrow.h"

#include <gtest/gtest.h>

namespace {

// bitCount and paletteSize describe the TQvDIB that results from Assign, not the bitmap.
struct BitmapFormat {
    const char* name;
    TPixelFormat format;
    int bitCount;   // of the image made from it
    int paletteSize;
};

// Indexed formats keep their depth and a full palette, while every other format becomes 24-bit
// without a colour table.
const BitmapFormat kBitmapFormats[] = {
    {"pf1bit", TPixelFormat::pf1bit, 1, 2},    {"pf4bit", TPixelFormat::pf4bit, 4, 16},
    {"pf8bit", TPixelFormat::pf8bit, 8, 256},  {"pf15bit", TPixelFormat::pf15bit, 24, 0},
    {"pf16bit", TPixelFormat::pf16bit, 24, 0}, {"pf24bit", TPixelFormat::pf24bit, 24, 0},
    {"pf32bit", TPixelFormat::pf32bit, 24, 0}, {"pfDevice", TPixelFormat::pfDevice, 24, 0},
};

class AssignFromBitmap : public ::testing::TestWithParam<BitmapFormat> {};

// Colours that every format holds exactly: black, white and the pure
// primaries are in the default tables of the indexed formats.
constexpr TColor kShown[] = {clBlack, clWhite, clRed, clBlue, clLime};

} // namespace

TEST_P(AssignFromBitmap, TakesSizeDepthColourTableAndPixels)
{
    const BitmapFormat& param = GetParam();
    TBitmap bitmap;
    bitmap.SetPixelFormat(param.format);
    bitmap.SetWidth(5);
    bitmap.SetHeight(3);
    // A 1-bit bitmap holds only two colours, so its pattern uses only black and white.
    const int colours = param.format == TPixelFormat::pf1bit ? 2 : 5;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            bitmap.Canvas().SetPixel(x, y, kShown[(x + y) % colours]);

    TQvDIB dib;
    int changes = 0;
    // Assign must raise exactly one change notification, however much it replaces.
    dib.OnChange = [&](TGraphic&) { ++changes; };
    dib.Assign(&bitmap);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dib.GetWidth(), 5);
    EXPECT_EQ(dib.GetHeight(), 3);
    EXPECT_EQ(dib.GetBitCount(), param.bitCount);
    EXPECT_EQ(dib.GetPaletteSize(), param.paletteSize);
    // Drawing at the image's own size maps each destination pixel to exactly one source pixel.
    const Drawn drawn = DrawOnto(dib, 5, 3, TRect{0, 0, 5, 3});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(drawn.At(x, y), kShown[(x + y) % colours]) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(PixelFormats, AssignFromBitmap, ::testing::ValuesIn(kBitmapFormats),
                         ByName());

TEST(AssignFromBitmap, AnEmptyBitmapIsRefusedAndTheImageKept)
{
    TBitmap bitmap;
    TQvDIB dib;
    EXPECT_THROW_MESSAGE(dib.Assign(&bitmap), EQvDIBInvalidDIBPara, "TQvInternalDIB.CreateDIB: Invalid Parameters");
    // The refused image keeps its previous content, which is the default width of 1.
    EXPECT_EQ(dib.GetWidth(), 1);
}

namespace {

// expected is the bitmap format that results. RLE storage gives an uncompressed bitmap of the same
// depth.
struct ImageFormat {
    const char* name;
    TQvPixelFormat format;
    TPixelFormat expected;
};

const ImageFormat kImageFormats[] = {
    {"qvPf4Bit", TQvPixelFormat::qvPf4Bit, TPixelFormat::pf4bit},
    {"qvPf4BitRLE", TQvPixelFormat::qvPf4BitRLE, TPixelFormat::pf4bit},
    {"qvPf8Bit", TQvPixelFormat::qvPf8Bit, TPixelFormat::pf8bit},
    {"qvPf8BitRLE", TQvPixelFormat::qvPf8BitRLE, TPixelFormat::pf8bit},
    {"qvPf24Bit", TQvPixelFormat::qvPf24Bit, TPixelFormat::pf24bit},
};

class AssignToBitmap : public ::testing::TestWithParam<ImageFormat> {};

} // namespace

TEST_P(AssignToBitmap, GivesSizeFormatPaletteCopyAndPixels)
{
    TQvDIB dib;
    MakePicture(dib, 20, 5);
    dib.SetPixelFormat(GetParam().format);
    // The halftone mode must not replace the palette handed to the bitmap, and Assign must not
    // reset the mode.
    dib.HalfToneMode = 1; // the bitmap still gets the image's own palette
    TBitmap bitmap;
    bitmap.Assign(&dib); // asks the image to assign itself
    EXPECT_EQ(dib.HalfToneMode, 1);
    EXPECT_EQ(bitmap.GetWidth(), 20);
    EXPECT_EQ(bitmap.GetHeight(), 5);
    EXPECT_EQ(bitmap.GetPixelFormat(), GetParam().expected);
    const auto entries = GetPaletteEntries(bitmap.GetPalette());
    // With the mode back at 0, GetPalette returns the palette made from the colour table rather
    // than a shared halftone one. The bitmap must hold its own copy, not that handle.
    dib.HalfToneMode = 0;
    EXPECT_NE(bitmap.GetPalette(), dib.GetPalette());
    ASSERT_EQ(entries.size(), std::size_t(dib.GetPaletteSize()));
    // Entry 3 of the bitmap's palette must carry the image's colour 3.
    EXPECT_EQ(RGB(entries[3].peRed, entries[3].peGreen, entries[3].peBlue), dib.GetColors(3));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(bitmap.Canvas().GetPixel(x, y), PictureColour(PictureIndex(x, y))) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(PixelFormats, AssignToBitmap, ::testing::ValuesIn(kImageFormats),
                         ByName());

TEST(AssignToBitmap, OneBitImagesGiveOneBitBitmaps)
{
    TQvDIB dib;
    MakeTwoColourPicture(dib, 9, 2, RGB(0, 0, 128), RGB(255, 255, 0));
    TBitmap bitmap;
    bitmap.Assign(&dib); // asks the image to assign itself
    EXPECT_EQ(bitmap.GetPixelFormat(), TPixelFormat::pf1bit);
    // Pixel 0 shows the second colour given and pixel 1 the first.
    EXPECT_EQ(bitmap.Canvas().GetPixel(0, 0), RGB(255, 255, 0));
    EXPECT_EQ(bitmap.Canvas().GetPixel(1, 0), RGB(0, 0, 128));
    TQvDIB back;
    back.Assign(&bitmap);
    // Assigning the bitmap back must draw the same as the original image.
    EXPECT_EQ(DrawOnto(back, 9, 2, TRect{0, 0, 9, 2}), DrawOnto(dib, 9, 2, TRect{0, 0, 9, 2}));
}
