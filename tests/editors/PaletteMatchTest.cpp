// "Import BMP (match palette)...", paste from the clipboard, and the rounding
// report: which pixels take which index, what is refused with which text, and
// what each leaves of the palette.
#include "editors/game/DemoFiles.h"
#include "editors/game/FileWrite.h"
#include "editors/game/WldfLayout.h"
#include "support/CaseNames.h"
#include "support/PageFixture.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The palette index the test pictures give pixel (x, y) before duplicates:
// every index, in runs long enough for RLE to pay.
int PlannedIndex(int x, int y)
{
    // Runs of six pixels share an index and each row starts five indices on, so a 24-pixel row
    // holds four consecutive indices: for (13, 3), 13 / 6 = 2 and 2 + 15 = 17, which wraps to 1.
    return (x / 6 + 5 * y) % 16;
}

// Entry 9 of StepPalette repeats entry 4: a pixel of that colour keeps the
// index it had when that is 4 or 9, else takes the lowest, 4.
int MatchedIndex(int x, int y, int had)
{
    const int index = PlannedIndex(x, y);
    // Only the two twin indices depend on what the pixel had: (0, 4) plans 20 % 16 = 4, so it
    // stays 9 if it was 9 and otherwise becomes 4.
    if (index != 4 && index != 9)
        return index;
    return had == 9 ? 9 : 4;
}

// How many pixels have the colour StepPalette holds twice.
int RepeatedColourPixels(int width, int height)
{
    // Every 16 rows hit index 4 or 9 eight times, six pixels each, and rows 32 to 39 add three
    // more runs, so a 24 x 40 picture counts 48 + 48 + 18 = 114.
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            count += PlannedIndex(x, y) == 4 || PlannedIndex(x, y) == 9;
    return count;
}

// The status a successful matched import of the 24 x 40 character must show; source is the file
// name or "clipboard".
std::string MatchedStatus(const std::string& source)
{
    return "Bitmap (" + source + ") opened, colours matched; " + std::to_string(RepeatedColourPixels(24, 40)) +
           " pixels have a colour the palette holds more than once";
}

// Each component moved inside its step, row by row: the game keeps the same colour.
TColor Jitter(TColor c, int y)
{
    // The low three bits of each component are replaced, red and blue with y % 8 and green with
    // its complement, so at y = 3 a component 0x48 becomes 0x4B in red and 0x4C in green.
    const int low = y % 8;
    return RGB(std::uint8_t((GetRValue(c) & ~7) | low), std::uint8_t((GetGValue(c) & ~7) | (7 - low)),
               std::uint8_t((GetBValue(c) & ~7) | low));
}

// UNIT.BIN's character 10 (24 x 40) in StepPalette, with the folder's
// WorkUserDir set to "/start/" and the events so far cleared.
void Prepare(PageFixture& f)
{
    // The character is shown before the palette is loaded, and the events are cleared last so that
    // later checks see only what the tested command shows.
    f.Show(TPage::UNIT, 10, 0);
    WritePalette(f.folder / "steps.pal", StepPalette());
    f.editors.LoadPal(TPage::UNIT, f.folder / "steps.pal");
    // A known starting folder lets the tests tell whether a command moved WorkUserDir.
    f.status.WorkUserDir = "/start/";
    f.port.events.clear();
}

TQvDIB& Shown(PageFixture& f)
{
    // Dereferences the page's preview, so the page must have been shown first, as Prepare does.
    return *f.port.Page(TPage::UNIT).preview;
}

// The character's indices before the import, row by row.
std::vector<int> IndicesOf(TQvDIB& shown)
{
    // Row-major order, so pixel (x, y) of the 24-wide character sits at 24 * y + x, which
    // ExpectMatchedPixels relies on.
    std::vector<int> indices;
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x)
            indices.push_back(FourBitIndex(shown, x, y));
    return indices;
}

void ExpectMatchedPixels(PageFixture& f, const std::vector<int>& before)
{
    // Indices are compared rather than colours, because the twins share a colour; ASSERT_EQ stops
    // at the first wrong pixel instead of reporting up to 960 of them.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(FourBitIndex(Shown(f), x, y), MatchedIndex(x, y, before[std::size_t(24 * y + x)])) << x << ", " << y;
    // Matching writes pixels only, so the table must still equal StepPalette.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Shown(f).GetColors(i), StepPalette()[std::size_t(i)]) << "the palette stays";
}

struct Input {
    const char* name;
    int bits;
    bool compressed;
    bool jitter; // colours off the steps (8 and 24 bits only: a 4-bit table has no room)
};

class MatchedImportOf : public ::testing::TestWithParam<Input> {};

} // namespace

TEST_P(MatchedImportOf, EveryPixelTakesTheIndexOfItsRoundedColourKeepingItsOwnAmongTwins)
{
    const Input& input = GetParam();
    PageFixture f;
    Prepare(f);
    const std::vector<int> before = IndicesOf(Shown(f));
    // Without pixels holding 9 beforehand, keeping one's own twin could not be told apart from
    // always taking 4.
    ASSERT_NE(std::ranges::count(before, 9), 0) << "some pixels have the second of the twins";
    const Palette16 palette = StepPalette();
    // The file repeats the character's planned colours, jittered per row when the case asks for
    // it, so after rounding every pixel has a palette colour.
    SaveColourPicture(f.folder / "in.bmp", input.bits, input.compressed, 24, 40, [&](int x, int y) {
        const TColor c = palette[std::size_t(PlannedIndex(x, y))];
        return input.jitter ? Jitter(c, y) : c;
    });
    // The scripted port hands out this file when the open dialog is shown.
    f.port.files = {f.folder / "in.bmp"};
    f.editors.LoadBmpMatched(TPage::UNIT);
    EXPECT_TRUE(f.port.Boxes().empty());
    EXPECT_EQ(f.port.status, MatchedStatus("in.bmp"));
    EXPECT_EQ(f.port.roundingReport, "") << "no colour is stored, so none is rounded";
    EXPECT_EQ(f.port.Page(TPage::UNIT).marker, TPageMarker::Changed);
    // The chosen file's folder becomes WorkUserDir, while the dialog itself opened at the earlier
    // "/start/".
    EXPECT_EQ(f.status.WorkUserDir, f.folder / "");
    const TFileDialogSettings& dialog = f.port.shownDialogs.back().second;
    EXPECT_EQ(f.port.shownDialogs.back().first, TFileDialog::opidF);
    EXPECT_EQ(dialog.Filter, "Bitmap, any colours (*.BMP)|*.bmp|PNG picture (*.PNG)|*.png");
    EXPECT_EQ(dialog.InitialDir, "/start/");
    ExpectMatchedPixels(f, before);
}

INSTANTIATE_TEST_SUITE_P(Depths, MatchedImportOf,
                         ::testing::Values(Input{"four_bit", 4, false, false}, Input{"rle4", 4, true, false},
                                           Input{"eight_bit", 8, false, true}, Input{"rle8", 8, true, true},
                                           Input{"true_colour", 24, false, true}),
                         ByName());

TEST(MatchedImport, PixelsOutsideThePaletteAreCountedAndTheFirstIsNamed)
{
    struct Case {
        std::vector<std::pair<int, int>> off; // pixels given a colour the palette lacks
        const char* box;
    };
    // The pixel named is the first in row order: (20, 3) lies on row 3, before (5, 7) and (0, 39).
    // A single pixel takes the singular wording.
    const Case cases[] = {
        {{{5, 7}}, "error:\r\n1 pixel has a colour outside the palette: (5, 7), colour #0102FF."},
        {{{0, 39}, {5, 7}, {20, 3}}, "error:\r\n3 pixels have colours outside the palette; the first is at (20, 3), colour #0102FF."},
    };
    for (const Case& c : cases) {
        PageFixture f;
        Prepare(f);
        const Palette16 palette = StepPalette();
        SaveColourPicture(f.folder / "in.bmp", 24, false, 24, 40, [&](int x, int y) {
            const bool off = std::find(c.off.begin(), c.off.end(), std::pair{x, y}) != c.off.end();
            return off ? RGB(1, 2, 255) : palette[std::size_t(PlannedIndex(x, y))];
        });
        const Bytes before = BitmapFileBytes(Shown(f));
        // The plain import also matches a 24-bit file, so its refusal joins "Not a 16 color
        // bitmap." with the matched text; substr(6) drops the "error:" prefix of c.box.
        f.editors.LoadBmp(TPage::UNIT, f.folder / "in.bmp"); // not 16 colours: matched, and refused
        f.port.files = {f.folder / "in.bmp"};
        f.editors.LoadBmpMatched(TPage::UNIT);
        const std::string matched = "error:\r\nNot a 16 color bitmap.\r\nthe picture has 24-bit colours without a table, so "
                                    "its colours were matched to the palette:" + std::string(c.box).substr(6);
        EXPECT_EQ(f.port.Boxes(), (std::vector<std::string>{matched, c.box}));
        EXPECT_EQ(f.port.status, "Could not load bitmap");
        // Both refusals leave the folder, the pixels and the undo history as they were: the only
        // step left to undo is the palette load from Prepare.
        EXPECT_EQ(f.status.WorkUserDir, "/start/");
        EXPECT_EQ(BitmapFileBytes(Shown(f)), before);
        f.editors.Undo(TPage::UNIT);
        EXPECT_EQ(f.port.status, "Undone: Palette (steps.pal) opened") << "the refusal left no step";
    }
}

TEST(MatchedImport, AWrongSizeIsRefusedWithTheUsualText)
{
    PageFixture f;
    Prepare(f);
    // The picture is 24 x 48 against the 24 x 40 character. The refusal uses the plain import's
    // text, and the box adds both sizes.
    SaveColourPicture(f.folder / "in.bmp", 24, false, 24, 48, [](int, int) { return StepPalette()[0]; });
    f.port.files = {f.folder / "in.bmp"};
    f.editors.LoadBmpMatched(TPage::UNIT);
    EXPECT_EQ(f.port.Boxes(),
              std::vector<std::string>{"error:\r\nBitmap has wrong resolution.\r\nthe picture is 24 x 48 pixels, the character 24 x 40"});
    EXPECT_EQ(f.port.status, "Could not load bitmap");
}

// Matching writes pixels only: the palette words keep even bit 15, and the
// copies WLDFACE.BIN keeps of a palette are not rewritten.
TEST(MatchedImport, LeavesEveryPaletteByteAlone)
{
    PageFixture f;
    Bytes file = MakeDemoFile(kWldfLayout);
    // Sets bit 15 of each of the 16 palette words of character 70's slot 0, through the second
    // byte of each two-byte word.
    for (std::size_t w = 0; w < 16; ++w)
        file[WLDF_PaletteOffset(70, 0) + 2 * w + 1] |= 0x80;
    file[0xFD80] ^= 0x1F; // the copy of slot 0 no longer equals it
    f.Open(TPage::WLDF, f.WriteBin(TPage::WLDF, file));
    f.ChooseCharacter(TPage::WLDF, 70);
    TQvDIB shown;
    shown.Assign(f.port.Page(TPage::WLDF).preview.get());
    // Mirroring moves every pixel, so the import must rewrite the picture while using only colours
    // that the shown palette already holds.
    SaveColourPicture(f.folder / "face.bmp", 24, false, 32, 48, [&shown](int x, int y) {
        return shown.GetColors(FourBitIndex(shown, 31 - x, y)); // mirrored
    });
    f.port.files = {f.folder / "face.bmp"};
    f.editors.LoadBmpMatched(TPage::WLDF);
    // rfind at position 0 tests for a prefix, since the pixel count that follows in the status is
    // not fixed here.
    ASSERT_EQ(f.port.status.rfind("Bitmap (face.bmp) opened, colours matched", 0), 0u) << f.port.status;
    f.editors.SaveFile(TPage::WLDF);

    const Bytes saved = ReadWholeFile(f.status.WLDF_FName);
    const std::size_t picture = WLDF_PictureOffset(70);
    for (std::size_t i = 0; i < saved.size(); ++i) {
        // Only the character's 48 rows of 16 bytes (32 pixels at four bits) may change. Each row
        // starts kSheetRowBytes after the one before, so the last ends at 47 * kSheetRowBytes +
        // 16.
        const bool inPicture = i >= picture && i < picture + 47 * kSheetRowBytes + 16 && (i - picture) % kSheetRowBytes < 16;
        if (!inPicture) {
            ASSERT_EQ(saved[i], file[i]) << "byte " << i;
        }
    }
    // Colours are compared rather than indices, since twins in the palette let equal colours have
    // different indices.
    TQvDIB& mirrored = *f.port.Page(TPage::WLDF).preview;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(mirrored.GetColors(FourBitIndex(mirrored, x, y)), shown.GetColors(FourBitIndex(shown, 31 - x, y)));
}

TEST(PastePicture, SixteenColoursComeAsTheyAreAndOtherPicturesAreMatched)
{
    const Palette16 palette = StepPalette();
    const auto planned = [&palette](int x, int y) { return palette[std::size_t(PlannedIndex(x, y))]; };
    struct Case {
        const char* name;
        int bits;
        bool compressed;
        int height;
        bool sixteen; // taken as a 16-colour picture: its own table order and colours
        std::vector<std::string> boxes;
        std::string status;
    };
    const Case cases[] = {
        {"four_bit", 4, false, 40, true, {}, "Bitmap (clipboard) opened"},
        {"rle4", 4, true, 40, true, {}, "Bitmap (clipboard) opened"},
        {"true_colour", 24, false, 40, false, {}, MatchedStatus("clipboard")},
        {"eight_bit_256", 8, false, 40, false, {}, MatchedStatus("clipboard")},
        {"four_bit_wrong_size", 4, false, 48, false,
         {"error:\r\nBitmap has wrong resolution.\r\nthe picture is 24 x 48 pixels, the character 24 x 40"}, "Could not load bitmap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        Prepare(f);
        const std::vector<int> before = IndicesOf(Shown(f));
        TQvDIB picture;
        MakeColourPicture(picture, c.bits, c.compressed, 24, c.height, planned);
        f.editors.PastePicture(TPage::UNIT, picture);
        EXPECT_EQ(f.port.Boxes(), c.boxes);
        EXPECT_EQ(f.port.status, c.status);
        // A pasted picture comes from no file, so the folder has no reason to change.
        EXPECT_EQ(f.status.WorkUserDir, "/start/") << "no file, no folder";
        if (!c.boxes.empty())
            continue;
        EXPECT_EQ(f.port.Page(TPage::UNIT).marker, TPageMarker::Changed);
        if (!c.sixteen) {
            ExpectMatchedPixels(f, before);
            continue;
        }
        // The picture's own indices and table: its colours in reverse order of use.
        TQvDIB& shown = Shown(f);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(shown.GetColors(FourBitIndex(shown, x, y)), planned(x, y));
        // Pixel (0, 0) plans index 0, so a different index shows that the picture's own table
        // order was kept instead of being matched.
        EXPECT_NE(FourBitIndex(shown, 0, 0), MatchedIndex(0, 0, before[0]));
    }
}

TEST(RoundingReport, CountsTheColoursTheGameStepsChangeAndTheLargestChange)
{
    struct Case {
        std::vector<std::pair<int, TColor>> entries; // entries of StepPalette replaced
        const char* report;
    };
    // The first case changes nothing and must give an empty report; each other case counts every
    // replaced entry once.
    const Case cases[] = {
        {{}, ""},
        {{{0, RGB(7, 255, 0)}}, "1 colour rounded, at most 7"},
        {{{2, RGB(10, 10, 10)}, {3, RGB(32, 0, 0)}, {15, RGB(231, 224, 0)}}, "3 colours rounded, at most 7"},
        {{{5, RGB(0, 0, 32)}, {6, RGB(0, 0, 34)}}, "2 colours rounded, at most 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        Palette16 colours = StepPalette();
        for (const auto& [index, colour] : c.entries)
            colours[std::size_t(index)] = colour;
        PageFixture f;
        f.Show(TPage::UNIT, 10, 0);
        WritePalette(f.folder / "in.pal", colours);
        f.editors.LoadPal(TPage::UNIT, f.folder / "in.pal");
        EXPECT_EQ(f.port.roundingReport, c.report) << "palette";

        TQvDIB bitmap;
        // A 16-colour bitmap whose table holds the same colours, so pasting it must give the same
        // report as loading the palette.
        MakeColourPicture(bitmap, 4, false, 24, 40, [](int, int) { return clBlack; });
        for (int i = 0; i < 16; ++i)
            bitmap.SetColors(i, colours[std::size_t(i)]);
        // A stale value shows whether the command really rewrites the report rather than leaving
        // the old one.
        f.port.roundingReport = "stale";
        f.editors.PastePicture(TPage::UNIT, bitmap);
        EXPECT_EQ(f.port.roundingReport, c.report) << "bitmap";

        f.port.roundingReport = "stale";
        f.editors.Undo(TPage::UNIT);
        EXPECT_EQ(f.port.roundingReport, "") << "undo takes the import away";
    }
}
