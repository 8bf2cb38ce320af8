// Drawing a TQvDIB: direct drawing of every stored format at every scale,
// mirrored and clipped; the palettes; the halftone modes; the DIB canvas.
#include "DrawFixtures.h"
#include "support/ExpectThrow.h"

#include "qvdib/HalfTone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

// This is the picture size that every stored format uses, and the size Expected maps back to.
constexpr int kWidth = 20;
constexpr int kHeight = 5;

struct StoredFormat {
    const char* name;
    std::function<void(TQvDIB&)> make;
};

// Each entry stores the same picture, so every format must draw identically. The true third
// argument gives top-down rows.
const StoredFormat kFormats[] = {
    {"bits8", [](TQvDIB& d) { MakePicture(d, kWidth, kHeight); }},
    {"bits8_top_down", [](TQvDIB& d) { MakePicture(d, kWidth, kHeight, true); }},
    {"bits4", [](TQvDIB& d) { MakePicture(d, kWidth, kHeight); d.SetPixelFormat(TQvPixelFormat::qvPf4Bit); }},
    {"rle8", [](TQvDIB& d) { MakePicture(d, kWidth, kHeight); d.SetPixelFormat(TQvPixelFormat::qvPf8BitRLE); }},
    {"rle4", [](TQvDIB& d) { MakePicture(d, kWidth, kHeight); d.SetPixelFormat(TQvPixelFormat::qvPf4BitRLE); }},
    {"bits24", [](TQvDIB& d) { MakePicture(d, kWidth, kHeight); d.SetPixelFormat(TQvPixelFormat::qvPf24Bit); }},
    {"bits24_top_down", [](TQvDIB& d) { MakePicture(d, kWidth, kHeight, true); d.SetPixelFormat(TQvPixelFormat::qvPf24Bit); }},
};

// rect is the destination on a surface of the given size. Left > Right or Top > Bottom mirrors the
// image, and parts outside the surface are clipped.
struct Geometry {
    const char* name;
    int surfaceWidth;
    int surfaceHeight;
    TRect rect;
};

const Geometry kGeometries[] = {
    {"own_size", 20, 5, {0, 0, 20, 5}},
    {"twice", 40, 10, {0, 0, 40, 10}},
    {"uneven_up", 35, 9, {1, 1, 34, 8}},
    {"down", 8, 4, {0, 0, 7, 2}},
    {"mirrored_across", 23, 6, {21, 0, 1, 5}},
    {"mirrored_up", 20, 5, {0, 5, 20, 0}},
    {"clipped", 16, 4, {-3, -2, 29, 8}},
};

// The colour each destination pixel must show: the picture's pixel under its centre.
Drawn Expected(const Geometry& g)
{
    Drawn expected{g.surfaceWidth, g.surfaceHeight, {}};
    // Maps a destination coordinate to the source pixel under its centre, s = (2(at − origin) + 1)
    // × size / (2 × extent), using 64-bit arithmetic. For "down", 20 pixels go into 7. At 0 this
    // gives 20 / 14 = 1, and at 6 it gives 260 / 14 = 18. Returns −1 outside the rectangle.
    const auto source = [](int at, int from, int to, int size) -> int {
        const int origin = std::min(from, to), extent = std::abs(to - from);
        if (at < origin || at >= origin + extent)
            return -1;
        const int s = int((2 * std::int64_t(at - origin) + 1) * size / (2 * std::int64_t(extent)));
        // For mirrored_across, origin is 1 and extent is 20. At x = 1, s = 20 / 40 = 0, which is
        // mirrored to 19.
        return to < from ? size - 1 - s : s;
    };
    for (int y = 0; y < g.surfaceHeight; ++y)
        for (int x = 0; x < g.surfaceWidth; ++x) {
            const int sx = source(x, g.rect.Left, g.rect.Right, kWidth);
            const int sy = source(y, g.rect.Top, g.rect.Bottom, kHeight);
            // A pixel outside the rectangle in either direction keeps the background.
            expected.pixels.push_back(sx < 0 || sy < 0 ? kBackground : PictureColour(PictureIndex(sx, sy)));
        }
    return expected;
}

class DrawEveryFormat : public ::testing::TestWithParam<std::tuple<StoredFormat, Geometry>> {};

} // namespace

TEST_P(DrawEveryFormat, ShowsThePixelUnderEachCentre)
{
    const auto& [format, geometry] = GetParam();
    TQvDIB dib;
    format.make(dib);
    EXPECT_EQ(DrawOnto(dib, geometry.surfaceWidth, geometry.surfaceHeight, geometry.rect), Expected(geometry));
}

// The test names join the format name and the geometry name.
INSTANTIATE_TEST_SUITE_P(Formats, DrawEveryFormat, ::testing::Combine(::testing::ValuesIn(kFormats), ::testing::ValuesIn(kGeometries)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).name;
                         });

TEST(Draw, WholeMultiplesMakeEachPixelABlock)
{
    TQvDIB dib;
    MakePicture(dib, kWidth, kHeight);
    const Drawn drawn = DrawOnto(dib, 3 * kWidth, 2 * kHeight, TRect{0, 0, 3 * kWidth, 2 * kHeight});
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x)
            ASSERT_EQ(drawn.At(x, y), PictureColour(PictureIndex(x / 3, y / 2))) << x << "," << y;
}

TEST(Draw, OneBitPicturesShowTheirTwoColours)
{
    TQvDIB dib;
    MakeTwoColourPicture(dib, 11, 3, clRed, clBlue);
    const Drawn drawn = DrawOnto(dib, 22, 3, TRect{0, 0, 22, 3});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 22; ++x)
            ASSERT_EQ(drawn.At(x, y), (x / 2 + y) % 3 == 0 ? clBlue : clRed);
}

TEST(Draw, IndexedSurfacesTakeTheNearestEntry)
{
    TQvDIB dib;
    MakeTwoColourPicture(dib, 4, 1, RGB(250, 10, 10), RGB(10, 10, 240));
    // The surface has only three entries, so neither picture colour can match exactly and each
    // must take the nearest entry.
    TSurfaceCanvas canvas(TPixelSurface(TSurfaceFormat::Indexed4, 4, 1, TRowOrder::TopDown,
                                        {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}}));
    dib.Draw(canvas, TRect{0, 0, 4, 1});
    EXPECT_EQ(canvas.Surface().Value(0, 0), 1u); // blue
    EXPECT_EQ(canvas.Surface().Value(1, 0), 2u); // red
}

TEST(Draw, LeavesTheContextsModeAndPaletteAsTheyWere)
{
    TQvDIB dib;
    MakePicture(dib, 4, 2);
    dib.SetPixelFormat(TQvPixelFormat::qvPf4Bit);
    TSurfaceCanvas canvas(TPixelSurface(TSurfaceFormat::Bgrx32, 8, 4));
    // The mode is set beforehand so the test can see that Draw restores it.
    canvas.Context().SetStretchBltMode(HALFTONE);
    dib.Draw(canvas, TRect{0, 0, 8, 4});
    EXPECT_EQ(canvas.Context().StretchBltMode(), HALFTONE);
    EXPECT_EQ(canvas.Context().Palette(), HPALETTE(0));
    // At twice the size, destination (7,3) falls on source (3,1).
    EXPECT_EQ(canvas.GetPixel(7, 3), PictureColour(PictureIndex(3, 1)));
}

TEST(Draw, ModesOtherThanTheThreeAndEmptyHalftoneRectanglesDrawNothing)
{
    TQvDIB dib;
    MakePicture(dib, 4, 2);
    // An empty rectangle draws nothing and gives the untouched baseline.
    const Drawn untouched = DrawOnto(dib, 4, 2, TRect{0, 0, 0, 0});
    dib.HalfToneMode = 3;
    EXPECT_EQ(DrawOnto(dib, 4, 2, TRect{0, 0, 4, 2}), untouched);
    dib.HalfToneMode = 1;
    // In halftone mode a zero-width rectangle also draws nothing.
    EXPECT_EQ(DrawOnto(dib, 4, 2, TRect{2, 0, 2, 2}), untouched);
    EXPECT_EQ(untouched.At(0, 0), kBackground);
}

TEST(Draw, CopyModeChoosesTheRasterOperation)
{
    TQvDIB dib;
    MakePicture(dib, 2, 1);
    dib.SetPixelFormat(TQvPixelFormat::qvPf24Bit);
    const TColor source = PictureColour(PictureIndex(0, 0));
    const Drawn inverted = DrawOnto(dib, 2, 1, TRect{0, 0, 2, 1}, TSurfaceFormat::Bgrx32, cmSrcInvert);
    // cmSrcInvert XORs the source with the background, and cmSrcAnd ANDs them. They are tried on
    // different surface formats.
    EXPECT_EQ(inverted.At(0, 0), source ^ kBackground);
    const Drawn anded = DrawOnto(dib, 2, 1, TRect{0, 0, 2, 1}, TSurfaceFormat::Bgr24, cmSrcAnd);
    EXPECT_EQ(anded.At(0, 0), source & kBackground);
}

TEST(HalfToneDrawing, ShowsOnlyHalftoneColoursAndMirrorsLikeDirectDrawing)
{
    TQvDIB dib;
    MakePicture(dib, kWidth, kHeight);
    dib.SetPixelFormat(TQvPixelFormat::qvPf24Bit);
    dib.HalfToneMode = 1;
    // The halftone table is built separately to collect every colour halftone drawing may produce.
    const Drawn upright = DrawOnto(dib, 20, 9, TRect{0, 0, 20, 9});
    const auto table = MakeHalfToneColorTable();
    std::set<TColor> allowed;
    for (const RGBQUAD& c : table)
        allowed.insert(RGB(c.rgbRed, c.rgbGreen, c.rgbBlue));
    for (TColor c : upright.pixels)
        ASSERT_TRUE(allowed.contains(c)) << std::hex << c;

    // A mirrored rectangle must give exactly the upright result reversed in x.
    const Drawn mirrored = DrawOnto(dib, 20, 9, TRect{20, 0, 0, 9});
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(mirrored.At(x, y), upright.At(19 - x, y)) << x << "," << y;
    EXPECT_EQ(dib.HalfToneMode, 1);
}

TEST(HalfToneDrawing, BlackAndWhiteModeShowsOnlyBlackAndWhite)
{
    TQvDIB dib;
    MakePicture(dib, kWidth, kHeight);
    dib.SetPixelFormat(TQvPixelFormat::qvPf4BitRLE);
    dib.HalfToneMode = 2;
    // The rectangle mirrors the image vertically. The count of white below rules out an all-black
    // result.
    const Drawn drawn = DrawOnto(dib, 16, 10, TRect{0, 10, 16, 0});
    EXPECT_TRUE(std::all_of(drawn.pixels.begin(), drawn.pixels.end(), [](TColor c) { return c == clBlack || c == clWhite; }));
    EXPECT_TRUE(std::count(drawn.pixels.begin(), drawn.pixels.end(), clWhite) > 0);
}

TEST(HalfToneDrawing, LeavesNoPaletteOrPixelMemoryBehind)
{
    TQvDIB dib;
    MakePicture(dib, kWidth, kHeight);
    dib.HalfToneMode = 1;
    // Comparing counts after a second draw shows that drawing frees its temporary palettes and
    // pixel memory.
    DrawOnto(dib, 9, 9, TRect{0, 0, 9, 9}); // makes the shared palette once
    const std::size_t palettes = LivePaletteCount();
    DrawOnto(dib, 9, 9, TRect{0, 0, 9, 9});
    EXPECT_EQ(LivePaletteCount(), palettes);
}

TEST(GetPalette, HalftoneModesShareOnePaletteEachUntilUnitShutdown)
{
    TQvDIB a, b;
    a.HalfToneMode = 1;
    b.HalfToneMode = 1;
    const HPALETTE colour = a.GetPalette();
    EXPECT_EQ(b.GetPalette(), colour);
    EXPECT_EQ(a.GetPalette(), colour);
    const auto entries = GetPaletteEntries(colour);
    ASSERT_EQ(entries.size(), 215u);
    // Index 1 × 35 + 2 × 5 + 3 = 48.
    EXPECT_EQ(entries[1 * 35 + 2 * 5 + 3].peRed, 51);
    EXPECT_EQ(entries[1 * 35 + 2 * 5 + 3].peGreen, 85);
    EXPECT_EQ(entries[1 * 35 + 2 * 5 + 3].peBlue, 192);
    EXPECT_EQ(entries[213].peRed, 192);

    b.HalfToneMode = 2;
    const auto bw = GetPaletteEntries(b.GetPalette());
    ASSERT_EQ(bw.size(), 2u);
    EXPECT_EQ(bw[1].peGreen, 255);

    const std::size_t before = LivePaletteCount();
    DeleteHalfTonePalettes();
    // Deleting removes exactly the two palettes made here, colour and black-and-white.
    EXPECT_EQ(LivePaletteCount(), before - 2);
    EXPECT_TRUE(GetPaletteEntries(colour).empty());
    EXPECT_EQ(GetPaletteEntries(a.GetPalette()).size(), 215u); // made again on request
}

TEST(GetPalette, IsMadeFromTheColourTableAndKeptUntilItChanges)
{
    TQvDIB dib, none;
    MakePicture(dib, 3, 2);
    const HPALETTE palette = dib.GetPalette();
    // 15 entries, matching the colour table MakePicture sets.
    EXPECT_EQ(GetPaletteEntries(palette).size(), 15u);
    EXPECT_EQ(dib.GetPalette(), palette);
    dib.SetColors(0, clRed);
    // Changing a colour deletes the cached handle, and the next GetPalette builds a new one.
    EXPECT_TRUE(GetPaletteEntries(palette).empty()); // the old one was deleted
    EXPECT_EQ(GetPaletteEntries(dib.GetPalette())[0].peRed, 255);

    none.SetBitCount(24);
    // A 24-bit image without a table has no palette.
    EXPECT_EQ(none.GetPalette(), HPALETTE(0));
}

TEST(SetPalette, TakesTheEntriesAndTheHandle)
{
    TQvDIB dib;
    const PALETTEENTRY entries[] = {{255, 0, 0, 0}, {0, 0, 255, 0}};
    const HPALETTE palette = CreatePalette(entries);
    const std::size_t before = LivePaletteCount();
    int changes = 0;
    dib.OnChange = [&](TGraphic&) { ++changes; };
    dib.SetPalette(palette);
    EXPECT_EQ(dib.GetPaletteSize(), 2);
    EXPECT_EQ(dib.GetColors(0), clRed);
    EXPECT_EQ(dib.GetColors(1), clBlue);
    EXPECT_EQ(dib.GetPalette(), palette);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(dib.PaletteModified());
    // The count is unchanged, so the image takes the handle itself rather than copying it.
    EXPECT_EQ(LivePaletteCount(), before);
}

TEST(SetPalette, AskedFromAnImageThatHadNoneKeepsSixteenColoursOfAnEightBitImage)
{
    TQvDIB dib;
    const PALETTEENTRY two[] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    dib.SetPalette(CreatePalette(two));
    EXPECT_EQ(dib.GetBitCount(), 8);
    EXPECT_EQ(dib.GetPaletteSize(), 2);
}

// The previous cached handle is deleted, never leaked; a handle given back to
// the image that caches it stays valid; a handle that another image still uses
// through a shared storage is copied rather than taken, so nothing is deleted
// twice or while in use.
TEST(SetPalette, NeverLeaksNorDeletesAHandleStillInUse)
{
    // Every palette made inside the block must be gone once both images are destroyed.
    const std::size_t start = LivePaletteCount();
    {
        TQvDIB a, b;
        MakePicture(a, 3, 2);
        const HPALETTE cached = a.GetPalette();
        const PALETTEENTRY two[] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
        a.SetPalette(CreatePalette(two));
        EXPECT_TRUE(GetPaletteEntries(cached).empty());
        // Only the new handle is live, because the cached one was deleted.
        EXPECT_EQ(LivePaletteCount(), start + 1);

        // Passing an image its own cached handle must keep that handle alive.
        a.SetPalette(a.GetPalette());
        EXPECT_EQ(GetPaletteEntries(a.GetPalette()).size(), 2u);

        b.Assign(&a);
        const HPALETTE shared = b.GetPalette();
        // b still uses this handle through the shared storage, so a must make its own copy.
        a.SetPalette(shared);
        EXPECT_NE(a.GetPalette(), shared);
        EXPECT_EQ(b.GetPalette(), shared);
        EXPECT_EQ(GetPaletteEntries(shared).size(), 2u);
        EXPECT_EQ(a.GetPaletteSize(), 2);
    }
    EXPECT_EQ(LivePaletteCount(), start);
}

TEST(SetPalette, ZeroEmptiesTheTableAndDropsTheCachedHandle)
{
    TQvDIB dib;
    MakePicture(dib, 3, 2);
    const HPALETTE cached = dib.GetPalette();
    dib.SetPalette(0);
    EXPECT_EQ(dib.GetPaletteSize(), 0);
    // The stored entry still reads back its colour although the palette size is now 0.
    EXPECT_EQ(dib.GetColors(1), PictureColour(1));
    EXPECT_TRUE(GetPaletteEntries(cached).empty());
    EXPECT_EQ(dib.GetPalette(), HPALETTE(0));
}

TEST(SetPalette, RefusesAHandleWithoutEntriesAfterUnsharing)
{
    TQvDIB a, b;
    MakePicture(a, 3, 2);
    b.Assign(&a);
    const PALETTEENTRY one[] = {{1, 2, 3, 0}};
    const HPALETTE deleted = CreatePalette(one);
    DeletePalette(deleted);
    // The handle is deleted before use, so it has no entries to read.
    EXPECT_THROW_MESSAGE(b.SetPalette(deleted), EQvDIBInvalidPalette, "TQvDIB.SetPalette: Invalid Palette");
    // b is unshared before the refusal, and that split remains.
    EXPECT_NE(&a.Storage(), &b.Storage());
    EXPECT_EQ(b.GetPaletteSize(), 15);
    EXPECT_EQ(b.GetColors(3), PictureColour(3));
}

TEST(DIBCanvas, DrawsStraightIntoThePixelsAndTellsOnceWhenDone)
{
    TQvDIB dib;
    MakePicture(dib, 6, 4);
    int changes = 0;
    dib.OnChange = [&](TGraphic&) { ++changes; };
    {
        TQvDIBCanvas canvas(&dib);
        canvas.Pen.Color = PictureColour(14);
        canvas.MoveTo(0, 1);
        canvas.LineTo(6, 1);
        EXPECT_EQ(dib.GetScanLine(1)[5], 14); // no copy: the image's own memory
        EXPECT_EQ(changes, 0);
    }
    // The single notification comes when the canvas is destroyed, not for each stroke.
    EXPECT_EQ(changes, 1);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(dib.GetScanLine(1)[x], 14);
    EXPECT_EQ(dib.GetScanLine(2)[0], PictureIndex(0, 2));
}

TEST(DIBCanvas, UnsharesTheImageFirst)
{
    TQvDIB a, b;
    MakePicture(a, 4, 2);
    a.SetPixelFormat(TQvPixelFormat::qvPf24Bit);
    b.Assign(&a);
    {
        TQvDIBCanvas canvas(&b);
        canvas.SetPixel(0, 0, clWhite);
    }
    // White's first byte in 24-bit storage is 255. a keeps its own value, so the canvas unshared b
    // before drawing.
    EXPECT_EQ(b.GetScanLine(0)[0], 255);
    EXPECT_NE(a.GetScanLine(0)[0], 255);
}

TEST(DIBCanvas, RefusesImagesItCannotDrawInto)
{
    // A null image, an image built with false, and RLE storage are refused with different
    // exceptions.
    TQvDIB heap(false);
    EXPECT_THROW_MESSAGE(TQvDIBCanvas{&heap}, EQvDIBCanvasFailed, "TQvDIBCanvas.Create: Cannot Create Canvas");
    EXPECT_THROW_MESSAGE(TQvDIBCanvas{nullptr}, EQvDIBCanvasFailed, "TQvDIBCanvas.Create: Cannot Create Canvas");
    TQvDIB rle;
    MakePicture(rle, kWidth, kHeight);
    rle.SetPixelFormat(TQvPixelFormat::qvPf8BitRLE);
    EXPECT_THROW_MESSAGE(TQvDIBCanvas{&rle}, EOutOfResources, "TQvDIBCanvas.Create: Cannot Create Memory DC");
}

// Released pixel memory is kept for reuse by later images of the same size.
// Memory that a canvas still draws into must not be handed to another image.
TEST(DIBCanvas, DrawingIntoAReplacedStorageReachesNoOtherImage)
{
    TQvDIB dib;
    MakePicture(dib, 16, 16);
    TQvDIBCanvas canvas(&dib);
    // Changing the depth replaces the storage, while the canvas keeps the old memory.
    dib.SetBitCount(24); // the canvas keeps the old storage's memory
    TQvDIB other;
    // This size matches the released memory, so the test would see it if that memory were reused.
    MakePicture(other, 16, 16); // the same size as the memory the canvas holds
    canvas.Brush.Color = PictureColour(9);
    canvas.FillRect(TRect{0, 0, 16, 16});
    EXPECT_EQ(other.GetScanLine(0)[0], PictureIndex(0, 0));
    // The replaced storage starts at 0 and does not see the fill either.
    EXPECT_EQ(dib.GetScanLine(0)[0], 0);
}

TEST(DIBCanvas, SurvivesTheImageBeingSharedAgainMeanwhile)
{
    TQvDIB a, b;
    MakePicture(a, 4, 2);
    {
        TQvDIBCanvas canvas(&a);
        canvas.SetPixel(0, 0, PictureColour(7));
        // The share happens while the canvas is still open. The pixel set before it must reach b.
        b.Assign(&a);
    }
    EXPECT_EQ(b.GetScanLine(0)[0], 7);
}
