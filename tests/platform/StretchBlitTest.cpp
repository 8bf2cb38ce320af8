// The stretch blit on hand-made DIBs: RLE data with skips and damage, raster
// operations, surfaces of every format, and DIBs it must refuse.
#include "platform/StretchBlit.h"
#include "platform/SurfaceCanvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

BITMAPINFOHEADER Header(int width, int height, int bitCount, std::uint32_t compression = BI_RGB, std::uint32_t colors = 0)
{
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = std::uint16_t(bitCount);
    h.biCompression = compression;
    h.biClrUsed = colors;
    return h;
}

// Entry i is grey level 10 * i.
std::vector<RGBQUAD> Greys(int count)
{
    std::vector<RGBQUAD> table;
    for (int i = 0; i < count; ++i)
        table.push_back({std::uint8_t(10 * i), std::uint8_t(10 * i), std::uint8_t(10 * i), 0});
    return table;
}

TColor Grey(int index)
{
    return RGB(std::uint8_t(10 * index), std::uint8_t(10 * index), std::uint8_t(10 * index));
}

constexpr TColor kMark = RGB(200, 100, 50);

// The target starts filled with kMark, which is none of the grey levels, so a pixel that is still
// kMark was not drawn, unlike one drawn as index 0.
struct Target {
    TSurfaceCanvas canvas;
    explicit Target(int width, int height, TSurfaceFormat format = TSurfaceFormat::Bgrx32)
        : canvas(TPixelSurface(format, width, height))
    {
        canvas.Brush.Color = kMark;
        canvas.FillRect(TRect{0, 0, width, height});
    }
    int Draw(const BITMAPINFOHEADER& h, const std::vector<RGBQUAD>& colors, const Bytes& bits, int x, int y, int w,
             int height, std::uint32_t rop = SRCCOPY)
    {
        // Returns what StretchDIBits returns; these tests expect the source's row count on success
        // and 0 on refusal or damage.
        return StretchDIBits(canvas.Context(), x, y, w, height, h, colors, bits, rop);
    }
    TColor At(int x, int y) { return canvas.GetPixel(x, y); }
};

} // namespace

// Bottom-up 4 x 3 RLE8: the bottom row is a run, the middle row is skipped by a
// delta that lands at column 2 of the top row, which then ends early.
TEST(StretchBlitRle, SkippedPixelsShowIndexZero)
{
    const Bytes rle = {4, 1, 0, 0, 0, 2, 2, 1, 1, 3, 0, 1};
    Target target(4, 3);
    // The codes are a run of 4 of index 1, end of line, a delta of 2 right and 1 down, one pixel
    // of index 3, and end of bitmap. All 3 rows are reported, and pixels the codes skip read
    // Grey(0), not kMark.
    EXPECT_EQ(target.Draw(Header(4, 3, 8, BI_RLE8), Greys(4), rle, 0, 0, 4, 3), 3);
    // Rows are listed from the target's top, so the bottom-up source's bottom row is expected[2].
    const TColor expected[3][4] = {{Grey(0), Grey(0), Grey(3), Grey(0)},
                                   {Grey(0), Grey(0), Grey(0), Grey(0)},
                                   {Grey(1), Grey(1), Grey(1), Grey(1)}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.At(x, y), expected[y][x]) << x << "," << y;
}

// RLE4, 5 pixels wide (odd): a run of alternating nibbles and an absolute run.
TEST(StretchBlitRle, Rle4RunsAlternateNibblesAndAbsoluteRunsUnpack)
{
    // The codes are a run of 5 with nibbles 1 and 2, end of line, an absolute run of 5 nibbles in
    // bytes 0x34 0x56 0x70 plus a pad byte that keeps the run word-aligned, end of line, and end
    // of bitmap.
    const Bytes rle = {5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 0, 0, 1};
    Target target(5, 2);
    EXPECT_EQ(target.Draw(Header(5, 2, 4, BI_RLE4), Greys(16), rle, 0, 0, 5, 2), 2);
    const int bottom[] = {1, 2, 1, 2, 1}, top[] = {3, 4, 5, 6, 7};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(target.At(x, 1), Grey(bottom[x]));
        EXPECT_EQ(target.At(x, 0), Grey(top[x]));
    }
}

TEST(StretchBlitRle, DamagedDataKeepTheRowsBeforeTheDamageAndReportFailure)
{
    const std::vector<Bytes> damaged = {
        {2, 5, 0, 0, 9, 7},          // a run that leaves its row
        {2, 5, 0, 0, 0, 4, 1, 2},    // an absolute run cut off
        {2, 5, 0, 0, 0, 2, 1},       // a delta cut off
        {2, 5, 0, 0, 2},             // a code cut off
        {2, 5, 0, 0, 0, 2, 9, 0},    // a delta beyond the row
    };
    // Each case opens with a run of two of index 5 and an end of line, which completes the bottom
    // row. The damage follows, so the call returns 0 yet that row stays drawn.
    for (const Bytes& rle : damaged) {
        Target target(2, 2);
        EXPECT_EQ(target.Draw(Header(2, 2, 8, BI_RLE8), Greys(8), rle, 0, 0, 2, 2), 0);
        EXPECT_EQ(target.At(0, 1), Grey(5)); // the bottom row was whole
    }
}

TEST(StretchBlit, RefusesWhatItCannotDrawAndDrawsNothing)
{
    // Eight bytes hold two 8-bit rows of width 4 at 4 bytes each, so the 3-row header lacks a row.
    const Bytes twoRows(8, 1);
    struct Case {
        BITMAPINFOHEADER header;
        Bytes bits;
    };
    const Case cases[] = {
        {Header(4, 3, 8), twoRows},               // rows missing
        {Header(4, 2, 8, BI_RLE4), twoRows},      // compression of another depth
        {Header(4, 2, 24, BI_RLE8), twoRows},
        {Header(1, 2, 2), twoRows},               // no such depth
        {Header(0, 2, 8), twoRows},
        {Header(2, 0, 8), twoRows},
        {Header(2, 2, 16, BI_BITFIELDS), twoRows}, // masks that are not 5-5-5 or 5-6-5
    };
    for (const Case& c : cases) {
        Target target(4, 3);
        EXPECT_EQ(target.Draw(c.header, Greys(4), c.bits, 0, 0, 4, 3), 0);
        // The top-left pixel still being kMark shows that a refused DIB draws nothing.
        EXPECT_EQ(target.At(0, 0), kMark);
    }
    TDeviceContext noSurface;
    EXPECT_EQ(StretchDIBits(noSurface, 0, 0, 2, 2, Header(2, 2, 8), Greys(4), twoRows, SRCCOPY), 0);
}

TEST(StretchBlit, RasterOperationsCombinePatternSourceAndDestination)
{
    const std::uint32_t s = 0x00A0B0C0, d = 0x00123456, p = 0x00FF00FF;
    struct Case {
        std::uint32_t rop;
        std::uint32_t expected;
    };
    // Each expected value is that operation's bitwise formula applied to the whole 32-bit words.
    const Case cases[] = {
        {SRCCOPY, s},       {SRCPAINT, s | d},      {SRCAND, s & d},       {SRCINVERT, s ^ d},
        {SRCERASE, s & ~d}, {NOTSRCCOPY, ~s},       {NOTSRCERASE, ~(s | d)}, {MERGECOPY, p & s},
        {MERGEPAINT, ~s | d}, {PATCOPY, p},         {PATPAINT, p | ~s | d}, {PATINVERT, p ^ d},
        {DSTINVERT, ~d},    {BLACKNESS, 0},         {WHITENESS, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyRasterOperation(c.rop, p, s, d), c.expected) << std::hex << c.rop;
}

TEST(StretchBlit, RasterOperationsWorkOnColoursOrOnIndices)
{
    const Bytes pixel = {0x30, 0x20, 0x10, 0};
    Target colour(1, 1);
    // The 24-bit pixel is blue 0x30, green 0x20 and red 0x10, padded to four bytes. SRCPAINT ORs
    // each channel with kMark's 200, 100, 50.
    colour.Draw(Header(1, 1, 24), {}, pixel, 0, 0, 1, 1, SRCPAINT);
    EXPECT_EQ(colour.At(0, 0), RGB(0x10 | 200, 0x20 | 100, 0x30 | 50));

    TSurfaceCanvas indexed(TPixelSurface(TSurfaceFormat::Indexed8, 1, 1, TRowOrder::TopDown, Greys(16)));
    indexed.Surface().SetValue(0, 0, 6);
    // On an indexed surface the operation combines the indices themselves (3 XOR 6 = 5), not the
    // colours they stand for.
    StretchDIBits(indexed.Context(), 0, 0, 1, 1, Header(1, 1, 8), Greys(16), Bytes{3, 0, 0, 0}, SRCINVERT);
    EXPECT_EQ(indexed.Surface().Value(0, 0), 3u ^ 6u);
}

TEST(StretchBlit, DrawsOntoSurfacesOfEveryFormat)
{
    // Two pixels, pure red and white, as 24-bit source.
    const Bytes bits = {0, 0, 255, 255, 255, 255, 0, 0};
    const TSurfaceFormat formats[] = {TSurfaceFormat::Indexed1, TSurfaceFormat::Indexed4, TSurfaceFormat::Indexed8,
                                      TSurfaceFormat::Rgb555,   TSurfaceFormat::Rgb565,   TSurfaceFormat::Bgr24,
                                      TSurfaceFormat::Bgrx32};
    // The table is black, white and red in RGBQUAD order; the 1-bit surface gets only black and
    // white.
    const std::vector<RGBQUAD> table = {{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 255, 0}};
    for (TSurfaceFormat format : formats) {
        const bool oneBit = format == TSurfaceFormat::Indexed1;
        const std::vector<RGBQUAD> colours = IsIndexed(format) ? std::vector<RGBQUAD>(table.begin(), table.begin() + (oneBit ? 2 : 3)) : std::vector<RGBQUAD>{};
        TSurfaceCanvas canvas(TPixelSurface(format, 4, 1, TRowOrder::TopDown, colours));
        // Two source pixels are stretched over four columns, so the first covers columns 0 and 1
        // and the second covers 2 and 3.
        EXPECT_EQ(StretchDIBits(canvas.Context(), 0, 0, 4, 1, Header(2, 1, 24), {}, bits, SRCCOPY), 1);
        EXPECT_EQ(canvas.GetPixel(1, 0), oneBit ? clBlack : clRed) << BitsPerPixel(format); // nearest of black and white
        EXPECT_EQ(canvas.GetPixel(3, 0), clWhite) << BitsPerPixel(format);
    }
}

TEST(StretchBlit, SixteenAndThirtyTwoBitRowsDrawTheirColours)
{
    const std::uint32_t masks565[3] = {0xF800, 0x07E0, 0x001F};
    std::vector<RGBQUAD> maskTable(3);
    // With BI_BITFIELDS, the three masks are read as 32-bit words from where the colour table
    // goes.
    std::memcpy(maskTable.data(), masks565, sizeof masks565);
    Target target(3, 1);
    // 0x7C00 and 0x07E0 are stored low byte first and fill the red field of 5-5-5 and the green
    // field of 5-6-5; in the 32-bit pixel the first byte is blue.
    target.Draw(Header(1, 1, 16), {}, Bytes{0x00, 0x7C, 0, 0}, 0, 0, 1, 1);              // 5-5-5 red
    target.Draw(Header(1, 1, 16, BI_BITFIELDS), maskTable, Bytes{0xE0, 0x07, 0, 0}, 1, 0, 1, 1); // 5-6-5 green
    target.Draw(Header(1, 1, 32), {}, Bytes{255, 0, 0, 0}, 2, 0, 1, 1);                   // blue
    EXPECT_EQ(target.At(0, 0), clRed);
    EXPECT_EQ(target.At(1, 0), clLime);
    EXPECT_EQ(target.At(2, 0), clBlue);
}

TEST(StretchBlit, IndicesPastTheValidColoursShowBlack)
{
    Target target(4, 1);
    const Bytes bits = {0, 1, 2, 3};
    // A biClrUsed of 2 makes only entries 0 and 1 valid, so index 2 draws black even though
    // Greys(4) has an entry for it.
    target.Draw(Header(4, 1, 8, BI_RGB, 2), Greys(4), bits, 0, 0, 4, 1);
    EXPECT_EQ(target.At(1, 0), Grey(1));
    EXPECT_EQ(target.At(2, 0), clBlack);
}

// A header may claim any size its data do not fill: drawing keeps only the
// sampled pixels of one row and jumps over rows without codes.
TEST(StretchBlitRle, AHugeClaimedSizeCostsOnlyWhatIsDrawn)
{
    // The codes are a run of 3 of index 2, a delta of 0 right and 100 down, and end of bitmap,
    // which leaves every later row without codes.
    const Bytes rle = {3, 2, 0, 2, 0, 100, 0, 1};
    Target wide(4, 1);
    // A row claimed to be 2 billion pixels wide is drawn one to one onto a 4-wide target. Columns
    // 0 to 2 get the run, and column 3, which the codes skip, reads index 0.
    EXPECT_EQ(wide.Draw(Header(2000000000, 1, 8, BI_RLE8), Greys(4), rle, 0, 0, 2000000000, 1), 1);
    EXPECT_EQ(wide.At(2, 0), Grey(2));
    EXPECT_EQ(wide.At(3, 0), Grey(0));
    Target tall(1, 4);
    // A negative height makes the source top-down, so its first row is the target's top row; row 1
    // was jumped over by the delta and reads index 0.
    EXPECT_EQ(tall.Draw(Header(4, -1000000000, 8, BI_RLE8), Greys(4), rle, 0, 0, 4, 1000000000), 1000000000);
    EXPECT_EQ(tall.At(0, 0), Grey(2));
    EXPECT_EQ(tall.At(0, 1), Grey(0));
    Target shrunk(4, 4);
    // A billion rows squeezed into four still report the claimed height.
    EXPECT_EQ(shrunk.Draw(Header(4, 1000000000, 8, BI_RLE8), Greys(4), rle, 0, 0, 4, 4), 1000000000);
    EXPECT_EQ(shrunk.At(0, 3), Grey(0));
}
