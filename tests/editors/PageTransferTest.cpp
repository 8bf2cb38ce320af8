// "Save BMP", "Save Palette (PAL)", "Import BMP..." and "Import PAL..." on
// both pages: names, files, refusals, and what each leaves untouched.
#include "editors/game/CharacterPicture.h"
#include "editors/operations/ExportFiles.h"
#include "editors/game/FileWrite.h"
#include "editors/game/GameEncoding.h"
#include "editors/palettes/PaletteFormats.h"
#include "pictures/PictureFile.h"
#include "pictures/PixelLimit.h"
#include "editors/game/PathText.h"
#include "editors/palettes/RiffPalette.h"
#include "platform/Exceptions.h"
#include "qvdib/BmpFile.h"
#include "qvdib/QvDIBErrors.h"
#include "support/CaseNames.h"
#include "support/FileSizeLimit.h"
#include "support/PageFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// "Save Palette (PAL)" offers every format it writes, RIFF first.
constexpr const char* kPaletteSaveTypes =
    "RIFF palette (*.PAL)|*.pal|JASC palette (*.PAL)|*.pal|GIMP palette (*.GPL)|*.gpl|Adobe colour table (*.ACT)|*.act";

using Bytes = std::vector<std::uint8_t>;

// A 4-bit picture of the size with 16 distinct colours and pixel x + y (mod 16).
void MakeFourBit(TQvDIB& dib, int width, int height)
{
    // The bit count is set before the size, so the scan lines are laid out for 4-bit pixels.
    dib.SetBitCount(4);
    dib.SetWidth(width);
    dib.SetHeight(height);
    // Every entry has its own red (16i), so all 16 colours differ; entry 1 is (16, 192, 7), the
    // colour the palette checks further down look for.
    for (int i = 0; i < 16; ++i)
        dib.SetColors(i, RGB(std::uint8_t(16 * i), std::uint8_t(200 - 8 * i), std::uint8_t(7 * i)));
    // Two pixels go into each byte with the left pixel in the high nibble, so the width must be
    // even; at row 0 the first byte is 0 << 4 | 1 = 0x01.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; x += 2)
            dib.GetScanLine(y)[x / 2] = std::uint8_t(((x + y) % 16) << 4 | ((x + 1 + y) % 16));
}

// Builds a picture with make, writes it to the folder under name and returns that same path, so
// the caller can queue it as a dialog's answer.
std::string Save(const TempFolder& folder, const std::string& name, const std::function<void(TQvDIB&)>& make)
{
    TQvDIB dib;
    make(dib);
    dib.SaveToFile(folder / name);
    return folder / name;
}

// The page's buffer as "Save file" writes it.
Bytes SavedBuffer(PageFixture& f, TPage page)
{
    // The buffer reaches disk through SaveFile, so the bytes compared are the ones the editor
    // writes, read back from whichever file name the status holds for the page.
    f.editors.SaveFile(page);
    return ReadWholeFile(page == TPage::UNIT ? f.status.UNIT_FName : f.status.WLDF_FName);
}

// The save dialog as the last export showed it: the proposed name, the filter,
// the default extension of that name, and the folder it started in.
void ExpectSaveDialog(const ScriptedWindowPort& port, const std::string& name, const std::string& filter,
                      const std::string& folder)
{
    // ASSERT rather than EXPECT, so back() is never called on an empty list.
    ASSERT_FALSE(port.shownDialogs.empty());
    const auto& [dialog, settings] = port.shownDialogs.back();
    EXPECT_EQ(dialog, TFileDialog::svdF);
    EXPECT_EQ(settings.FileName, name);
    EXPECT_EQ(settings.Filter, filter);
    // The default extension is the name's last four characters, e.g. ".bmp" from "UNIT-00-0.bmp";
    // every name passed here is at least that long.
    EXPECT_EQ(settings.DefaultExt, name.substr(name.size() - 4));
    EXPECT_EQ(settings.InitialDir, folder);
    // An empty title is expected for both exports.
    EXPECT_EQ(settings.Title, "");
}

} // namespace

// The proposed stem is the page's file name, the character in two upper-case hex digits and the
// palette slot: 26 gives "1A", 78 gives "4E" and 159 gives "9F".
TEST(PageExport, ProposesTheNameAndWritesTheCharacterOnScreen)
{
    struct Case {
        TPage page;
        int character;
        int palette;
        const char* stem;
    };
    const Case cases[] = {
        {TPage::UNIT, 0, 0, "UNIT-00-0"},
        {TPage::UNIT, 26, 0, "UNIT-1A-0"},
        {TPage::UNIT, 78, 1, "UNIT-4E-1"},
        {TPage::WLDF, 159, 0, "WLDFACE-9F-0"},
        {TPage::WLDF, 70, 2, "WLDFACE-46-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        PageFixture f;
        f.Show(c.page, c.character, c.palette);
        std::filesystem::create_directory(f.folder / "out");
        // The bitmap dialog starts in this folder; the save then moves WorkUserDir to out/, which
        // is why the palette dialog below starts there.
        f.status.WorkUserDir = "/start/";
        // A reference to the preview the page shows; both exported files are compared with it.
        const TQvDIB& shown = *f.port.Page(c.page).preview;

        // Each queued path is the answer the next dialog gives, here the bitmap's save dialog.
        f.port.files = {f.folder / "out/a.bmp"};
        f.editors.SaveBmp(c.page);
        ExpectSaveDialog(f.port, std::string(c.stem) + ".bmp", "16 color bitmap (*.BMP)|*.bmp", "/start/");
        EXPECT_EQ(f.port.status, "Bitmap (a.bmp) saved");
        EXPECT_EQ(f.status.WorkUserDir, f.folder / "out/");
        // The file must match BitmapFileBytes of the preview byte for byte, then read back as
        // 4-bit with a 16-entry table.
        EXPECT_EQ(ReadWholeFile(f.folder / "out/a.bmp"), BitmapFileBytes(shown));
        TQvDIB written;
        written.LoadFromFile(f.folder / "out/a.bmp");
        EXPECT_EQ(written.GetPixelFormat(), TQvPixelFormat::qvPf4Bit);
        EXPECT_EQ(written.GetPaletteSize(), 16);

        f.port.files = {f.folder / "out/b.pal"};
        f.editors.SavePal(c.page);
        ExpectSaveDialog(f.port, std::string(c.stem) + ".pal", kPaletteSaveTypes, f.folder / "out/");
        EXPECT_EQ(f.port.status, "Palette (b.pal) saved");
        const TRiffPaletteBytes palette = RiffPaletteBytes(shown);
        // The palette dialog's first filter is RIFF, so with no filter chosen the file holds the
        // RIFF bytes of the shown picture's palette.
        EXPECT_EQ(ReadWholeFile(f.folder / "out/b.pal"), Bytes(palette.begin(), palette.end()));

        // Neither export marks the page changed or shows a box.
        EXPECT_EQ(f.port.Page(c.page).marker, TPageMarker::Unchanged);
        EXPECT_TRUE(f.port.Boxes().empty());
    }
}

// The cases show the rule: a .gpl or .act name picks its own format whatever filter was chosen,
// while a .pal name follows the filter, with index 0 for RIFF, 1 for JASC and 3 for the Adobe
// table in kPaletteSaveTypes' order.
TEST(PageExport, APaletteIsWrittenInTheChosenFileTypeOrTheNamesFormat)
{
    struct Case {
        const char* name;
        int fileType; // the pair of the dialog's filter the user chose
        TPaletteFormat format;
    };
    const Case cases[] = {
        {"riff.pal", 0, TPaletteFormat::Riff},
        {"jasc.pal", 1, TPaletteFormat::Jasc},
        {"gimp.gpl", 0, TPaletteFormat::Gimp},
        {"adobe.act", 1, TPaletteFormat::Act},
        {"typed.pal", 3, TPaletteFormat::Act},
    };
    // One fixture serves every case; each writes a file of its own name, so none overwrites
    // another.
    PageFixture f;
    f.Show(TPage::UNIT, 5, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.port.files = {f.folder / c.name};
        f.port.chosenFilter = c.fileType;
        f.editors.SavePal(TPage::UNIT);
        EXPECT_EQ(f.port.status, std::string("Palette (") + c.name + ") saved");
        // The expected bytes are built with the name's stem, e.g. "jasc" for jasc.pal, which the
        // text formats can carry.
        EXPECT_EQ(ReadWholeFile(f.folder / c.name), PaletteFileBytes(c.format, f.editors.Picture(TPage::UNIT), StemOf(c.name)));
    }
}

TEST(PageImport, APaletteOfMoreThanSixteenColoursGivesItsFirstSixteenAndSaysSo)
{
    PageFixture f;
    f.Show(TPage::UNIT, 5, 0);
    // The 20 greys run 0, 8, ..., 152 with a comment line and tab-separated names, the shape
    // ReadGimpGrammar in the palette tests expects.
    std::string gimp = "GIMP Palette\n# 20 greys\n";
    for (int i = 0; i < 20; ++i)
        gimp += std::to_string(8 * i) + " " + std::to_string(8 * i) + " " + std::to_string(8 * i) + "\tGrey\n";
    WriteWholeFile(f.folder / "greys.gpl", Bytes(gimp.begin(), gimp.end()));
    f.port.files = {f.folder / "greys.gpl"};
    f.editors.LoadPal(TPage::UNIT);
    EXPECT_EQ(f.port.status, "Palette (greys.gpl) opened; a GIMP palette with 20 colours: the first 16 were taken");
    // Entry 15 is grey 120, whose five-bit step 15 comes back as 123 in all three components.
    EXPECT_EQ(f.editors.Picture(TPage::UNIT).GetColors(15), RGB(123, 123, 123)); // grey 120 in the game's steps
    EXPECT_EQ(f.port.Page(TPage::UNIT).marker, TPageMarker::Changed);
}

TEST(PageExport, ADeclinedOrFailedExportSaysNotSavedAndKeepsTheOldFile)
{
    PageFixture f;
    f.Open(TPage::WLDF, f.WriteBin(TPage::WLDF));
    // Both target files exist beforehand with three bytes, so any write over them would show.
    const Bytes old = {'o', 'l', 'd'};
    WriteWholeFile(f.folder / "x.bmp", old);
    WriteWholeFile(f.folder / "x.pal", old);
    f.status.WorkUserDir = "/start/";

    f.port.files = {f.folder / "x.bmp", f.folder / "x.pal"};
    // The scripted answers decline both exports after their dialogs have returned the paths.
    f.port.answers = {false, false};
    f.editors.SaveBmp(TPage::WLDF);
    EXPECT_EQ(f.port.status, "Bitmap was not saved.");
    f.editors.SavePal(TPage::WLDF);
    EXPECT_EQ(f.port.status, "Palette was not saved.");

    f.port.files = {f.folder / "x.bmp", f.folder / "x.pal"};
    // This time both exports go ahead, and they fail inside the size limit instead.
    f.port.answers = {true, true};
    {
        // Writes longer than 40 bytes fail while the limit lives; a RIFF palette alone is 88
        // bytes, and the limit ends with this block.
        FileSizeLimit limit(40); // both files are longer
        f.editors.SaveBmp(TPage::WLDF);
        EXPECT_EQ(f.port.status, "Bitmap was not saved.");
        f.editors.SavePal(TPage::WLDF);
        EXPECT_EQ(f.port.status, "Palette was not saved.");
    }
    // The old three bytes survive both the declined and the failed exports, and WorkUserDir keeps
    // "/start/" through all four.
    EXPECT_EQ(ReadWholeFile(f.folder / "x.bmp"), old);
    EXPECT_EQ(ReadWholeFile(f.folder / "x.pal"), old);
    EXPECT_EQ(f.status.WorkUserDir, "/start/");
    // The folder holds only the files it had before, so a failed write leaves no partial or extra
    // file beside x.bmp and x.pal.
    EXPECT_EQ(f.folder.Names(), (std::vector<std::string>{"WLDFACE.BIN", "app", "x.bmp", "x.pal"}));
}

namespace {

// One refused import: opidF sends it to LoadBmp and any other dialog to LoadPal; character 10 is
// 24 x 40 and 70 is 48 x 48 on UNIT, as the expected resolution texts show.
struct Refusal {
    const char* name;
    int character;
    TFileDialog dialog;
    std::function<std::string(const TempFolder&)> make; // the file chosen; empty: the dialog is cancelled
    std::vector<std::string> boxes;
    const char* status;       // nullptr: the status text stays
    const char* exception;    // the message of the error that ends the command, or nullptr
};

// gtest prints a parameter through this when naming or reporting a case; only the name is printed,
// since the std::function members have nothing readable.
void PrintTo(const Refusal& r, std::ostream* out)
{
    *out << r.name;
}

class PageImportRefusal : public ::testing::TestWithParam<Refusal> {};

// Pictures of other than 16 colours are matched to the palette, which holds
// none of their colours: the original text, what the picture has, and the
// pixels outside the palette.
std::string NotMatched(const std::string& found, const char* colour)
{
    // 960 is 24 x 40, every pixel of the pictures these cases build, none of whose colours is in
    // the palette.
    return "error:\r\nNot a 16 color bitmap.\r\n" + found + ", so its colours were matched to the palette:\r\n960 pixels "
           "have colours outside the palette; the first is at (0, 0), colour #" + colour + ".";
}

} // namespace

TEST_P(PageImportRefusal, LeavesBufferMarkerAndFolderAlone)
{
    const Refusal& r = GetParam();
    PageFixture f;
    const std::string path = f.WriteBin(TPage::UNIT);
    // Opening puts the demo file in the buffer; choosing the character sets the size an imported
    // bitmap must have.
    f.Open(TPage::UNIT, path);
    f.ChooseCharacter(TPage::UNIT, r.character);
    f.status.WorkUserDir = "/start/";
    // Cleared so that Boxes lists only what the import produced.
    f.port.events.clear();
    const std::string chosen = r.make(f.folder);
    // An empty path from make becomes std::nullopt, a dialog that returns no file.
    f.port.files = {chosen.empty() ? std::nullopt : std::optional(chosen)};
    // Only the not_a_bmp case ends in an exception, whose message must match exactly; every other
    // case must return normally.
    try {
        if (r.dialog == TFileDialog::opidF)
            f.editors.LoadBmp(TPage::UNIT);
        else
            f.editors.LoadPal(TPage::UNIT);
        EXPECT_EQ(r.exception, nullptr) << "expected: " << r.exception;
    } catch (const Exception& e) {
        ASSERT_NE(r.exception, nullptr) << e.what();
        EXPECT_EQ(std::string(e.what()), r.exception);
    }
    EXPECT_EQ(f.port.Boxes(), r.boxes);
    // A null status means the text the open left stays.
    EXPECT_EQ(f.port.status, r.status ? r.status : "BIN file (UNIT.BIN) opened");
    EXPECT_EQ(f.port.Page(TPage::UNIT).marker, TPageMarker::Unchanged);
    EXPECT_EQ(f.status.WorkUserDir, "/start/");
    // Saving and comparing the whole file shows that a refusal changes no byte of the buffer.
    EXPECT_EQ(SavedBuffer(f, TPage::UNIT), MakeDemoFile(LayoutOf(TPage::UNIT)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageImportRefusal,
    ::testing::Values(
        Refusal{"cancelled", 10, TFileDialog::opidF, [](const TempFolder&) { return std::string(); }, {}, nullptr, nullptr},
        Refusal{"colours_256", 10, TFileDialog::opidF,
                [](const TempFolder& d) { return Save(d, "a.bmp", [](TQvDIB& b) { b.SetWidth(24); b.SetHeight(40); }); },
                {NotMatched("the picture has 256 colours in an 8-bit table", "000000")}, "Could not load bitmap", nullptr},
        Refusal{"true_colour", 10, TFileDialog::opidF,
                [](const TempFolder& d) { return Save(d, "a.bmp", [](TQvDIB& b) { b.SetBitCount(24); b.SetWidth(24); b.SetHeight(40); }); },
                {NotMatched("the picture has 24-bit colours without a table", "000000")}, "Could not load bitmap", nullptr},
        Refusal{"true_colour_with_16_entry_table", 10, TFileDialog::opidF,
                [](const TempFolder& d) {
                    // A 24-bit picture given a 16-entry table is still refused, and the message
                    // says its pixels do not use the table.
                    return Save(d, "a.bmp", [](TQvDIB& b) { b.SetBitCount(24); b.SetWidth(24); b.SetHeight(40); b.SetPaletteSize(16); });
                },
                {NotMatched("the picture has 24-bit colours (its table of 16 colours is not used by its pixels)", "000000")},
                "Could not load bitmap", nullptr},
        Refusal{"one_bit_with_16_entry_table", 10, TFileDialog::opidF,
                [](const TempFolder& d) {
                    // Written by hand through BmpFile, as a 1-bit picture carrying a 16-entry
                    // table.
                    BmpFile f;
                    f.bitCount = 1;
                    f.width = 24;
                    f.height = 40;
                    f.clrUsed = 16;
                    f.table = TableBytes(16);
                    // 24 one-bit pixels take 3 bytes, padded to 4 per row, over 40 rows; 0xAA
                    // alternates the pixel bits 1 and 0.
                    f.pixels = Bytes(4 * 40, 0xAA);
                    WriteWholeFile(d / "a.bmp", f.Bytes());
                    return d / "a.bmp";
                },
                {NotMatched("the picture has 16 colours in a 1-bit table", "030201")}, "Could not load bitmap", nullptr},
        Refusal{"eight_bit_16_colours_with_an_index_of_16", 10, TFileDialog::opidF,
                [](const TempFolder& d) {
                    // Row 39, column 23 is the last pixel; index 16 is one past the 16 entries the
                    // table holds.
                    return Save(d, "a.bmp", [](TQvDIB& b) { b.SetWidth(24); b.SetHeight(40); b.SetPaletteSize(16); b.GetScanLine(39)[23] = 16; });
                },
                {"error:\r\nNot a 16 color bitmap.\r\nthe picture has 16 colours in an 8-bit table, but pixel (23, 39) has "
                 "index 16; its pixels may use only those 16 entries"},
                "Could not load bitmap", nullptr},
        Refusal{"four_bit_of_8_colours", 10, TFileDialog::opidF,
                [](const TempFolder& d) { return Save(d, "a.bmp", [](TQvDIB& b) { MakeFourBit(b, 24, 40); b.SetPaletteSize(8); }); },
                {NotMatched("the picture has 8 colours in a 4-bit table", "00C800")}, "Could not load bitmap", nullptr},
        Refusal{"four_bit_24x48", 10, TFileDialog::opidF,
                [](const TempFolder& d) { return Save(d, "a.bmp", [](TQvDIB& b) { MakeFourBit(b, 24, 48); }); },
                {"error:\r\nBitmap has wrong resolution.\r\nthe picture is 24 x 48 pixels, the character 24 x 40"},
                "Could not load bitmap", nullptr},
        Refusal{"four_bit_24x40_for_a_48x48_character", 70, TFileDialog::opidF,
                [](const TempFolder& d) { return Save(d, "a.bmp", [](TQvDIB& b) { MakeFourBit(b, 24, 40); }); },
                {"error:\r\nBitmap has wrong resolution.\r\nthe picture is 24 x 40 pixels, the character 48 x 48"},
                "Could not load bitmap", nullptr},
        Refusal{"rle4_of_another_size", 10, TFileDialog::opidF,
                [](const TempFolder& d) {
                    // The RLE4 picture is 24 x 48 and is refused for its size, the same check the
                    // uncompressed ones get.
                    return Save(d, "a.bmp", [](TQvDIB& b) {
                        b.SetBitCount(4);
                        b.SetWidth(24);
                        b.SetHeight(48);
                        b.SetPixelFormat(TQvPixelFormat::qvPf4BitRLE);
                    });
                },
                {"error:\r\nBitmap has wrong resolution.\r\nthe picture is 24 x 48 pixels, the character 24 x 40"},
                "Could not load bitmap", nullptr},
        Refusal{"not_a_bmp", 10, TFileDialog::opidF,
                [](const TempFolder& d) { WriteWholeFile(d / "a.bmp", Bytes(100, 'x')); return d / "a.bmp"; },
                {}, nullptr, "TQvInternalDIB.LoadFromFile: File type is invalid"},
        Refusal{"palette_of_87_bytes", 10, TFileDialog::opdF,
                [](const TempFolder& d) { WriteWholeFile(d / "a.pal", Bytes(87, 0)); return d / "a.pal"; },
                {"error:\r\nInvalid file size.\r\nthe file is neither a picture, a palette nor a game file"},
                "Could not load palette.", nullptr},
        Refusal{"palette_cancelled", 10, TFileDialog::opdF, [](const TempFolder&) { return std::string(); }, {}, nullptr, nullptr}),
    ByName());

// An 8-bit picture whose 16-entry table covers every index is taken as it is, not matched to the
// palette.
TEST(PageImport, AnEightBitPictureOfSixteenColoursIsTakenIndexForIndex)
{
    PageFixture f;
    f.Open(TPage::UNIT, f.WriteBin(TPage::UNIT));
    f.ChooseCharacter(TPage::UNIT, 10);
    TQvDIB eight;
    eight.SetWidth(24);
    eight.SetHeight(40);
    eight.SetPaletteSize(16);
    for (int i = 0; i < 16; ++i)
        eight.SetColors(i, RGB(std::uint8_t(255 - 16 * i), 0, std::uint8_t(16 * i)));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 24; ++x)
            eight.GetScanLine(y)[x] = std::uint8_t((x * 3 + y) % 16);
    eight.SaveToFile(f.folder / "eight.bmp");

    f.port.files = {f.folder / "eight.bmp"};
    f.editors.LoadBmp(TPage::UNIT);
    EXPECT_EQ(f.port.status, "Bitmap (eight.bmp) opened");
    EXPECT_EQ(f.port.Page(TPage::UNIT).marker, TPageMarker::Changed);
    EXPECT_EQ(f.status.WorkUserDir, f.folder / "");
    TQvDIB& shown = *f.port.Page(TPage::UNIT).preview;
    // The preview is 4-bit with the left pixel in the high nibble: pixel (1, 0) has index 3 and
    // sits in the low nibble of byte 0.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ((shown.GetScanLine(y)[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15, (x * 3 + y) % 16) << x << "," << y;
    // Colours come back in the game's 32 steps: 255 - 16i keeps its top five bits.
    EXPECT_EQ(shown.GetColors(1), RGB(Expand5To8(239 >> 3), 0, Expand5To8(16 >> 3)));
}

TEST(PageImport, ABitmapReplacesThePixelsAndOnlyTheChosenPaletteSlot)
{
    struct Case {
        TPage page;
        int character;
        int palette;
        int width, height;
        // palettes are the byte offsets of every palette copy the import writes: WLDF character 70
        // with palette 0 has two, character 82 has six.
        std::vector<std::size_t> palettes; // where the colours land
    };
    const Case cases[] = {
        {TPage::UNIT, 70, 1, 48, 48, {0xF7C0 + 8 * 96 + 32}},
        {TPage::UNIT, 10, 0, 24, 40, {0xF000 + 10 * 32}},
        {TPage::WLDF, 70, 0, 32, 48, {0xFBC0, 0xFD80}},
        {TPage::WLDF, 70, 1, 32, 48, {0xFDA0}},
        {TPage::WLDF, 82, 0, 32, 48, {0x17840, 0x1FD80, 0x1FE00, 0x1FE80, 0x1FF00, 0x1FF80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        PageFixture f;
        f.Show(c.page, c.character, c.palette);
        f.port.files = {Save(f.folder, "in.bmp", [&c](TQvDIB& b) { MakeFourBit(b, c.width, c.height); })};
        f.editors.LoadBmp(c.page);
        ASSERT_EQ(f.port.Page(c.page).marker, TPageMarker::Changed);

        const TBinLayout& layout = LayoutOf(c.page);
        const Bytes before = MakeDemoFile(layout);
        const Bytes after = SavedBuffer(f, c.page);
        // Marks the bytes the import may touch: width / 2 bytes in each of the picture's rows,
        // kSheetRowBytes apart, plus kGamePaletteBytes at each palette offset; a 24-wide character
        // gives 12 bytes on each of 40 rows.
        std::vector<bool> allowed(before.size());
        const std::size_t picture = layout.PictureOffset(c.character);
        for (int y = 0; y < c.height; ++y)
            std::fill_n(allowed.begin() + std::ptrdiff_t(picture + std::size_t(y) * kSheetRowBytes), c.width / 2, true);
        for (std::size_t offset : c.palettes) {
            std::fill_n(allowed.begin() + std::ptrdiff_t(offset), kGamePaletteBytes, true);
            // Colour 1 is (16, 192, 7): red 2, green 24, blue 0.
            EXPECT_EQ(after[offset + 2] | after[offset + 3] << 8, 2 | 24 << 5) << offset;
        }
        for (std::size_t i = 0; i < before.size(); ++i) {
            // Every byte outside the marked ranges must equal the demo file's, so other characters
            // and palette slots stay untouched.
            if (!allowed[i]) {
                ASSERT_EQ(after[i], before[i]) << "byte " << i;
            }
        }
        // Pixel (1, 0) is 1, so the first picture byte holds 0 and 1 with the left pixel low.
        EXPECT_EQ(after[picture], 0x10);
    }
}

TEST(PageImport, DialogsStartInTheUserFolderAndKeepOnlyAFileNameOfTheirKind)
{
    for (TPage page : {TPage::UNIT, TPage::WLDF}) {
        PageFixture f;
        f.Open(page, f.WriteBin(page)); // leaves "....BIN" as opdF's file name
        f.status.WorkUserDir = "/start/";
        // A bitmap file name left in the picture dialog, to see whether it is kept.
        f.port.Dialog(TFileDialog::opidF).FileName = "/old/picture.BMP";
        // Both dialogs return no file, as if cancelled.
        f.port.files = {std::nullopt, std::nullopt};
        f.editors.LoadPal(page);
        f.editors.LoadBmp(page);
        // shownDialogs[0] is the open's dialog, so the palette dialog is [1] and the bitmap dialog
        // [2].
        const TFileDialogSettings& pal = f.port.shownDialogs[1].second;
        // The BIN name the open left in opdF is not offered as a palette's name.
        EXPECT_EQ(pal.FileName, "");
        EXPECT_EQ(pal.InitialDir, "/start/");
        EXPECT_EQ(pal.Filter, "RIFF palette (*.PAL)|*.pal|Palette, any format (*.PAL, *.GPL, *.ACT)|*.pal;*.gpl;*.act");
        EXPECT_EQ(pal.DefaultExt, ".pal");
        const TFileDialogSettings& bmp = f.port.shownDialogs[2].second;
        EXPECT_EQ(bmp.FileName, "/old/picture.BMP");
        EXPECT_EQ(bmp.InitialDir, "/start/");
        // The UNIT page's bitmap filter has a bare "*.BMP" label, the WLDF page's a described one.
        EXPECT_EQ(bmp.Filter, page == TPage::UNIT ? "*.BMP|*.bmp|PNG picture (*.PNG)|*.png"
                                                  : "16 color bitmap (*.BMP)|*.bmp|PNG picture (*.PNG)|*.png");
        EXPECT_EQ(bmp.DefaultExt, ".bmp");
        // The only status is the one the open set.
        EXPECT_EQ(f.port.EventsOf("status:").size(), 1u) << "a cancelled dialog says nothing";
    }
}

// Every character in every palette it offers, exported and imported back:
// the file comes back byte for byte, except bit 15 of the palette words,
// which the game ignores and the editors write as 0.
TEST(PageRoundTrip, EveryCharacterAndPaletteOfBothDemoFiles)
{
    for (TPage page : {TPage::UNIT, TPage::WLDF}) {
        PageFixture f;
        const TBinLayout& layout = LayoutOf(page);
        Bytes original = MakeDemoFile(layout);
        Bytes expected = original;
        // Sets bit 15 of each of the 16 words in every offered palette; the expected file keeps
        // the plain demo bytes, where those bits are 0.
        for (int c = 0; c < layout.CharacterCount; ++c)
            for (int s = 0; s < layout.SlotsOffered(c); ++s)
                for (std::size_t w = 0; w < 16; ++w)
                    original[layout.PaletteOffset(c, s) + 2 * w + 1] |= 0x80;
        const std::string path = f.WriteBin(page, original);
        f.Open(page, path);
        std::filesystem::create_directory(f.folder / "rt");
        for (int c = 0; c < layout.CharacterCount; ++c) {
            f.ChooseCharacter(page, c);
            for (int s = 0; s < layout.SlotsOffered(c); ++s) {
                f.ChoosePalette(page, s);
                const std::string bmp = f.folder / ("rt/" + ProposedExportName(path, c, s, ".bmp"));
                const std::string pal = f.folder / ("rt/" + ProposedExportName(path, c, s, ".pal"));
                // Four answers in call order: the bitmap export, the palette export, then the same
                // two files imported back.
                f.port.files = {bmp, pal, bmp, pal};
                f.editors.SaveBmp(page);
                f.editors.SavePal(page);
                f.editors.LoadBmp(page);
                f.editors.LoadPal(page);
                // ASSERT stops at the first character and slot whose round trip fails.
                ASSERT_EQ(f.port.status, "Palette (" + FileNameOf(pal) + ") opened");
            }
        }
        // Importing even identical content marks the page Changed, and no step raises a box.
        EXPECT_EQ(f.port.Page(page).marker, TPageMarker::Changed);
        EXPECT_TRUE(f.port.Boxes().empty());
        EXPECT_EQ(SavedBuffer(f, page), expected);
    }
}

namespace {

// A 24-bit PNG of the size in 16 colours the game shows, in blocks.
std::string SaveNewArt(const TempFolder& folder, int width, int height)
{
    TQvDIB art;
    art.SetBitCount(24);
    art.SetWidth(width);
    art.SetHeight(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // i is the block index, four columns by four rows: for 32 x 48, pixel (10, 20) is in
            // column 1 and row 1, so i is 5.
            const unsigned i = unsigned(x * 4 / width + 4 * (y * 4 / height));
            std::uint8_t* p = art.GetScanLine(y) + 3 * x;
            // Each component is a five-bit step widened to eight bits, so it survives the game's
            // 32 steps unchanged; 31 - i alone makes the 16 colours distinct.
            p[0] = Expand5To8(3 * i % 32), p[1] = Expand5To8(31 - i), p[2] = Expand5To8(2 * i);
        }
    const std::string path = folder / "art.png";
    WriteWholeFile(path, PictureFileBytes(art, TPictureFormat::Png));
    return path;
}

} // namespace

TEST(PageImport, NewArtIsOneChangeAfterThePreviewAndCancelChangesNothing)
{
    PageFixture f;
    f.Show(TPage::WLDF, 70, 0); // 32 x 48, with other palettes
    const Bytes before = SavedBuffer(f, TPage::WLDF);
    const std::string art = SaveNewArt(f.folder, 32, 48);

    f.port.files = {art};
    // The preview is answered with no, so nothing may change.
    f.port.newArtAnswers = {false};
    f.editors.LoadNewArt(TPage::WLDF);
    EXPECT_EQ(f.port.Page(TPage::WLDF).marker, TPageMarker::Unchanged);
    EXPECT_EQ(SavedBuffer(f, TPage::WLDF), before);
    // The single preview was shown with the other-palettes flag set, as this character has them.
    EXPECT_EQ(f.port.newArtOthers, std::vector<bool>{true});

    f.port.files = {art};
    f.port.newArtAnswers = {true};
    f.editors.LoadNewArt(TPage::WLDF);
    EXPECT_EQ(f.port.status, "Picture (art.png) opened with a new palette");
    EXPECT_EQ(f.port.Page(TPage::WLDF).marker, TPageMarker::Changed);
    TQvDIB shown;
    // A copy converted to 24-bit, so each row compares byte for byte with the PNG read back, 96
    // bytes for 32 pixels.
    shown.Assign(&f.editors.Picture(TPage::WLDF));
    shown.SetPixelFormat(TQvPixelFormat::qvPf24Bit);
    TQvDIB source;
    ASSERT_NO_THROW(ReadPictureFile(art, source, kDefaultMaxPixels));
    for (int y = 0; y < 48; ++y)
        ASSERT_EQ(std::memcmp(shown.GetScanLine(y), source.GetScanLine(y), 3 * 32), 0) << y;

    // One undo returns the page to Unchanged, so the new art was one change; a redo and a second
    // undo then give back the original buffer.
    f.editors.Undo(TPage::WLDF);
    EXPECT_EQ(f.port.Page(TPage::WLDF).marker, TPageMarker::Unchanged);
    f.editors.Redo(TPage::WLDF);
    f.editors.Undo(TPage::WLDF);
    EXPECT_EQ(SavedBuffer(f, TPage::WLDF), before);

    // A 48 x 48 picture for the 32 x 48 character is refused with an error box before any preview,
    // as the checks that follow show.
    f.port.files = {SaveNewArt(f.folder, 48, 48)};
    f.editors.LoadNewArt(TPage::WLDF);
    EXPECT_EQ(f.port.Boxes(), std::vector<std::string>{"error:\r\nBitmap has wrong resolution.\r\nthe picture is 48 x 48 pixels, the character 32 x 48"});
    EXPECT_EQ(f.port.status, "Could not load bitmap");
}
