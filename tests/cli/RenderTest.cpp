// vxr render, end to end: the built program draws pictures as the preview does.
#include "pictures/PngFile.h"
#include "qvdib/QvDIB.h"
#include "support/DIBPixels.h"
#include "support/RunVxr.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 5 x 3 picture of 15 colours in 4 bits, as the editor exports characters.
void SavePicture(const std::string& path)
{
    // 4 bits per pixel, so two pixels share each byte.
    TQvDIB dib;
    dib.SetBitCount(4);
    dib.SetWidth(5);
    dib.SetHeight(3);
    dib.SetPaletteSize(16);
    for (int i = 0; i < 16; ++i)
        dib.SetColors(i, RGB(std::uint8_t(i * 16), std::uint8_t(255 - i * 16), std::uint8_t(i * 7)));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            std::uint8_t& byte = dib.GetScanLine(y)[x / 2];
            // (x + 5y) % 16 runs 0 to 14 over the 15 pixels, so entry 15 of the palette is never
            // drawn.
            const int index = (x + 5 * y) % 16;
            // Even x goes in the high nibble, odd x in the low one, keeping the other half; pixel
            // (2, 0) puts index 2 in the high nibble of byte 1.
            byte = std::uint8_t(x % 2 == 0 ? (byte & 0x0F) | index << 4 : (byte & 0xF0) | index);
        }
    dib.SaveToFile(path);
}

// The colour of pixel (x, y) (row 0 on top) of a 24-bit image.
TColor Pixel24(TQvDIB& dib, int x, int y)
{
    // Three bytes per pixel, stored blue, green, red, hence red from p[2].
    const std::uint8_t* p = dib.GetScanLine(y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

} // namespace

TEST(VxrRender, AtItsOwnSizeThePictureComesOutAsItsTrueColourConversion)
{
    TempFolder folder;
    SavePicture(folder / "in.bmp");
    ASSERT_EQ(Vxr(folder, "render in.bmp out.bmp --size 5x3").exitCode, 0);
    ASSERT_EQ(Vxr(folder, "convert in.bmp converted.bmp --format 24").exitCode, 0);
    TQvDIB out, converted;
    out.LoadFromFile(folder / "out.bmp");
    converted.LoadFromFile(folder / "converted.bmp");
    ASSERT_EQ(out.GetBitCount(), 24);
    EXPECT_EQ(out.Storage().DIBInfos.BitsSize, converted.Storage().DIBInfos.BitsSize);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(Bytes(out.GetScanLine(y), out.GetScanLine(y) + 15), Bytes(converted.GetScanLine(y), converted.GetScanLine(y) + 15));
}

TEST(VxrRender, WholeMultiplesMakeBlocksAndMirrorFlipsLeftToRight)
{
    TempFolder folder;
    SavePicture(folder / "in.bmp");
    // 15x6 is three times the width and twice the height.
    ASSERT_EQ(Vxr(folder, "render in.bmp big.bmp --size 15x6").exitCode, 0);
    ASSERT_EQ(Vxr(folder, "render in.bmp mirrored.bmp --size 15x6 --mirror").exitCode, 0);
    TQvDIB source, big, mirrored;
    source.LoadFromFile(folder / "in.bmp");
    // The source is made 24-bit so Pixel24 can read it like the rendered files.
    source.SetPixelFormat(TQvPixelFormat::qvPf24Bit);
    big.LoadFromFile(folder / "big.bmp");
    mirrored.LoadFromFile(folder / "mirrored.bmp");
    ASSERT_EQ(big.GetBitCount(), 24);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 15; ++x) {
            // Each source pixel becomes a 3 x 2 block: big (7, 3) must equal source (2, 1).
            ASSERT_EQ(Pixel24(big, x, y), Pixel24(source, x / 3, y / 2)) << x << "," << y;
            // Column x of the mirrored picture is column 14 - x of the plain one.
            ASSERT_EQ(Pixel24(mirrored, x, y), Pixel24(big, 14 - x, y)) << x << "," << y;
        }
}

TEST(VxrRender, HalftonesUseOnlyTheirColours)
{
    TempFolder folder;
    SavePicture(folder / "in.bmp");
    ASSERT_EQ(Vxr(folder, "render in.bmp bw.bmp --size 20x12 --halftone bw").exitCode, 0);
    ASSERT_EQ(Vxr(folder, "render in.bmp colour.bmp --size 20x12 --halftone colour --mirror").exitCode, 0);
    TQvDIB bw, colour;
    bw.LoadFromFile(folder / "bw.bmp");
    colour.LoadFromFile(folder / "colour.bmp");
    std::set<TColor> bwColours, levels;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            bwColours.insert(Pixel24(bw, x, y));
            const TColor c = Pixel24(colour, x, y);
            // Only the green channel of the colour halftone is collected and checked against the
            // allowed levels.
            levels.insert(GetGValue(c));
        }
    EXPECT_EQ(bwColours, (std::set<TColor>{clBlack, clWhite}));
    for (int green : levels) // the halftone palette's green levels, or an extra colour's
        EXPECT_TRUE(std::set<int>({0, 43, 85, 128, 171, 214, 255, 192}).contains(green)) << green;
}

// Bad sizes and halftone choices are in UsageTest.
TEST(VxrRender, MissingInputIsRefused)
{
    TempFolder folder;
    SavePicture(folder / "in.bmp");
    const Outcome missing = Vxr(folder, "render none.bmp out.bmp --size 4x4");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Cannot open file"), std::string::npos);
    // The refused render leaves no output behind: the folder still lists only in.bmp.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"in.bmp"});
}

TEST(VxrRender, ReadsAndWritesPngAsItDoesBmp)
{
    TempFolder folder;
    SavePicture(folder / "in.bmp");
    {
        TQvDIB picture;
        picture.LoadFromFile(folder / "in.bmp");
        // Scoped so the stream is closed before vxr reads in.png.
        TFileStream png(folder / "in.png", TFileMode::fmCreate);
        SavePngToStream(picture, png);
    }
    ASSERT_EQ(Vxr(folder, "render in.bmp out.bmp --size 15x6").exitCode, 0);
    const Outcome png = Vxr(folder, "render in.png out.png --size 15x6");
    ASSERT_EQ(png.exitCode, 0) << png.err;
    TQvDIB bmp;
    bmp.LoadFromFile(folder / "out.bmp");
    TQvDIB fromPng;
    TFileStream in(folder / "out.png", TFileMode::fmOpenRead);
    LoadPngFromStream(in, fromPng);
    EXPECT_EQ(fromPng.GetBitCount(), 24);
    // The PNG output holds the same pixels as the BMP output of the same render.
    EXPECT_EQ(OurPixels(fromPng), OurPixels(bmp));
    const Outcome jpeg = Vxr(folder, "render in.bmp out.jpg --size 15x6");
    // An unsupported extension is a usage error, refused with exit 2.
    EXPECT_EQ(jpeg.exitCode, 2);
    EXPECT_NE(jpeg.err.find("must end in .bmp, .dib or .png"), std::string::npos) << jpeg.err;
}
