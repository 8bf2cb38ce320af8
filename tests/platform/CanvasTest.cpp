// The canvas primitives, the surfaces they draw on, and the bitmap stand-in.
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/SurfaceCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The surface as text: '#' where the colour is set, '.' elsewhere.
std::vector<std::string> Picture(TCanvas& canvas, int width, int height, TColor set)
{
    // Rows run from the top and each row from the left, so rows[y][x] is the pixel at (x, y); a
    // pixel counts as set only when GetPixel returns exactly that colour.
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x)
            row += canvas.GetPixel(x, y) == set ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(Canvas, LinesLeaveOutTheirEndPointAndMoveThePen)
{
    TSurfaceCanvas canvas(TPixelSurface(TSurfaceFormat::Bgr24, 6, 4));
    canvas.Pen.Color = clRed;
    canvas.MoveTo(0, 0);
    // This line sets (0,0), (1,0), (2,1), (3,1) and (4,2) but not its end (5,2); that pixel shows
    // up only because the next line starts there.
    canvas.LineTo(5, 2);
    canvas.LineTo(5, 4);
    EXPECT_EQ(canvas.PenPos(), (TPoint{5, 4}));
    EXPECT_EQ(Picture(canvas, 6, 4, clRed), (std::vector<std::string>{"##....", "..##..", "....##", ".....#"}));
}

TEST(Canvas, RectanglesHaveAPenOutlineAndABrushInsideAndAreClipped)
{
    TSurfaceCanvas canvas(TPixelSurface(TSurfaceFormat::Bgrx32, 6, 5));
    canvas.Pen.Color = clRed;
    canvas.Brush.Color = clBlue;
    // The right and bottom edges at 5 are left out, so the outline covers columns and rows 1 to 4,
    // and the pixels inside it take the brush colour.
    canvas.Rectangle(1, 1, 5, 5);
    EXPECT_EQ(Picture(canvas, 6, 5, clRed), (std::vector<std::string>{"......", ".####.", ".#..#.", ".#..#.", ".####."}));
    EXPECT_EQ(canvas.GetPixel(2, 2), clBlue);
    // FillRect paints with the brush; this rectangle reaches past the top and the right, so it is
    // clipped to columns 4 and 5 of rows 0 and 1.
    canvas.FillRect(TRect{4, -3, 99, 2});
    EXPECT_EQ(Picture(canvas, 6, 5, clBlue)[0], "....##");
    EXPECT_EQ(canvas.GetPixel(6, 0), kInvalidColor);
}

TEST(Canvas, DrawingWithoutASurfaceIsRefused)
{
    TCanvas canvas;
    EXPECT_THROW(canvas.SetPixel(0, 0, clRed), EInvalidOperation);
    TDeviceContext empty;
    canvas.SetHandle(&empty);
    EXPECT_THROW(canvas.FillRect(TRect{0, 0, 1, 1}), EInvalidOperation);
}

TEST(PixelSurface, EveryFormatKeepsItsColours)
{
    // RGBQUAD holds blue, green, red and a reserved byte, so these entries are black, red and
    // white.
    const std::vector<RGBQUAD> table = {{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 255, 255, 0}};
    struct Case {
        TSurfaceFormat format;
        TColor in;
        TColor out;
    };
    const Case cases[] = {
        {TSurfaceFormat::Indexed1, RGB(250, 240, 255), RGB(255, 0, 0)}, // nearest of black and red
        {TSurfaceFormat::Indexed4, RGB(250, 240, 255), clWhite},
        {TSurfaceFormat::Indexed8, RGB(200, 10, 0), clRed},
        {TSurfaceFormat::Rgb555, RGB(255, 132, 8), RGB(255, 131, 8)},
        {TSurfaceFormat::Rgb565, RGB(255, 132, 8), RGB(255, 133, 8)},
        {TSurfaceFormat::Bgr24, RGB(1, 2, 3), RGB(1, 2, 3)},
        {TSurfaceFormat::Bgrx32, RGB(1, 2, 3), RGB(1, 2, 3)},
    };
    for (const Case& c : cases) {
        // The 1-bit surface takes only black and red, two colours for its two index values; the
        // other indexed formats take all three.
        const std::vector<RGBQUAD> colours(table.begin(), table.begin() + (c.format == TSurfaceFormat::Indexed1 ? 2 : 3));
        TPixelSurface surface(c.format, 9, 2, TRowOrder::BottomUp, IsIndexed(c.format) ? colours : std::vector<RGBQUAD>{});
        // x = 8 is the last pixel of a nine-pixel row; the 16-bit formats cannot hold every 8-bit
        // level, so green 132 reads back as 131 or 133.
        surface.SetPixel(8, 0, c.in);
        EXPECT_EQ(surface.GetPixel(8, 0), c.out) << BitsPerPixel(c.format);
        EXPECT_EQ(surface.GetPixel(8, 1), clBlack) << "bottom-up rows are separate";
    }
}

TEST(PixelSurface, ThirtyTwoBitSurfacesOverCallerMemoryKeepBytesBlueGreenRedOpaque)
{
    std::vector<std::uint8_t> memory(2 * 12, 0);
    // Width 2, height 2 and 12 bytes per row: the two pixels take 8 bytes and the last 4 bytes of
    // each row are a gap, so pixel (1,1) starts at byte 12 + 4 = 16.
    TSurfaceCanvas canvas(memory.data(), 2, 2, 12);
    canvas.SetPixel(1, 1, RGB(10, 20, 30));
    EXPECT_EQ((std::vector<std::uint8_t>(memory.begin() + 16, memory.begin() + 20)), (std::vector<std::uint8_t>{30, 20, 10, 255}));
    EXPECT_EQ(memory[11], 0); // the gap at the end of a row is not the picture's
}

TEST(Bitmap, FormatAndSizeChangesKeepThePicture)
{
    TBitmap bitmap;
    EXPECT_TRUE(bitmap.GetEmpty());
    EXPECT_EQ(bitmap.GetPixelFormat(), TPixelFormat::pfDevice);
    bitmap.SetWidth(3);
    bitmap.SetHeight(2);
    bitmap.Canvas().SetPixel(2, 1, clRed);
    bitmap.SetPixelFormat(TPixelFormat::pf4bit);
    EXPECT_EQ(bitmap.Canvas().GetPixel(2, 1), clRed);
    bitmap.SetWidth(4);
    EXPECT_EQ(bitmap.Canvas().GetPixel(2, 1), clRed);
    EXPECT_EQ(bitmap.Canvas().GetPixel(3, 1), clBlack);
    const BITMAP record = bitmap.GetObject();
    EXPECT_EQ(record.bmWidth, 4);
    EXPECT_EQ(record.bmHeight, 2);
    EXPECT_EQ(record.bmBitsPixel, 4);
    // Four pixels at 4 bits need 2 bytes, and the row is reported padded to 4.
    EXPECT_EQ(record.bmWidthBytes, 4);
}

TEST(Bitmap, APaletteBecomesTheColourTableAndIsOwned)
{
    const std::size_t before = LivePaletteCount();
    {
        TBitmap bitmap;
        bitmap.SetPixelFormat(TPixelFormat::pf1bit);
        bitmap.SetWidth(2);
        bitmap.SetHeight(1);
        bitmap.Canvas().SetPixel(1, 0, clWhite);
        // PALETTEENTRY holds red, green, blue and flags, so these are blue, yellow and a
        // near-black. The 1-bit bitmap keeps only the first two entries, so pixel 0 (index 0)
        // turns blue and the white pixel 1 (index 1) turns yellow.
        const PALETTEENTRY entries[] = {{0, 0, 255, 0}, {255, 255, 0, 0}, {1, 1, 1, 0}};
        bitmap.SetPalette(CreatePalette(entries));
        EXPECT_EQ(bitmap.Canvas().GetPixel(0, 0), clBlue);
        EXPECT_EQ(bitmap.Canvas().GetPixel(1, 0), RGB(255, 255, 0));
        EXPECT_EQ(bitmap.Surface().Colors().size(), 2u);
        bitmap.SetPalette(CreatePalette(entries));
    }
    EXPECT_EQ(LivePaletteCount(), before);
}

TEST(Bitmap, DrawsStretchedOntoACanvas)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(TPixelFormat::pf16bit);
    bitmap.SetWidth(2);
    bitmap.SetHeight(1);
    bitmap.Canvas().SetPixel(1, 0, clLime);
    TSurfaceCanvas canvas(TPixelSurface(TSurfaceFormat::Bgrx32, 4, 2));
    // Left 4 and right 0 mirror the picture. The two source pixels are stretched to four columns
    // and two rows, which puts lime at columns 0 and 1 and black at 2 and 3.
    canvas.StretchDraw(TRect{4, 0, 0, 2}, bitmap);
    EXPECT_EQ(canvas.GetPixel(0, 1), clLime);
    EXPECT_EQ(canvas.GetPixel(3, 0), clBlack);
}
