// The commands with the file already chosen (dropped files, recent files):
// the same checks, boxes, texts, markers and folders as through the dialogs,
// and no dialog.
#include "editors/game/DemoFiles.h"
#include "editors/operations/FileRouting.h"
#include "support/PageFixture.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

} // namespace

// Each page gets its own fixture, so the second pass starts with no file open and no recorded
// events; the steps follow one another as a user would meet them: a good open, an open refused for
// its size, then an open over unsaved changes.
TEST(PageSources, OpenFileWithAPathChecksTheSizeAndOffersToSaveFirst)
{
    for (TPage page : {TPage::UNIT, TPage::WLDF}) {
        SCOPED_TRACE(PageFixture::FileNameFor(page));
        PageFixture f;
        const std::string first = f.WriteBin(page);
        f.editors.OpenFile(page, first);
        EXPECT_EQ(f.port.status, std::string("BIN file (") + PageFixture::FileNameFor(page) + ") opened");
        EXPECT_EQ(f.port.Page(page).marker, TPageMarker::Unchanged);
        EXPECT_EQ(f.port.Page(page).previewDraws, 1);
        // WorkOrgDir becomes the opened file's folder with a trailing separator, which is what
        // `f.folder / ""` yields.
        EXPECT_EQ(f.status.WorkOrgDir, f.folder / "");

        // The other page's file has the other size.
        std::filesystem::create_directory(f.folder / "other");
        const std::string wrong = f.folder / "other/wrong.bin";
        // The file is built from the other page's layout, so its size is wrong for this page; the
        // check relies on the two layouts having different FileSize values.
        WriteWholeFile(wrong, MakeDemoFile(LayoutOf(page == TPage::UNIT ? TPage::WLDF : TPage::UNIT)));
        f.editors.OpenFile(page, wrong);
        // The refusal is one error box naming the size the wrong file has; the label and
        // WorkOrgDir checked next still point at the first file.
        EXPECT_EQ(f.port.Boxes(), std::vector<std::string>{"error:" + FileSizeIncorrect(LayoutOf(page == TPage::UNIT ? TPage::WLDF : TPage::UNIT).FileSize)});
        EXPECT_EQ(f.port.Page(page).label, first);
        EXPECT_EQ(f.status.WorkOrgDir, f.folder / "");

        // With unsaved changes the save question comes first; "Don't Save" opens.
        WritePalette(f.folder / "p.pal", StepPalette());
        // Loading a palette marks the page Changed, and that is what makes the next open ask about
        // saving; the ASSERT stops the pass if it did not.
        f.editors.LoadPal(page, f.folder / "p.pal");
        ASSERT_EQ(f.port.Page(page).marker, TPageMarker::Changed);
        const std::string second = f.folder / "other/second.bin";
        WriteWholeFile(second, MakeDemoFile(LayoutOf(page)));
        // Clearing the events leaves EventsOf with only what this open produced.
        f.port.events.clear();
        // The scripted port answers the single save question with DontSave.
        f.port.saveAnswers = {TSaveAnswer::DontSave};
        f.editors.OpenFile(page, second);
        EXPECT_EQ(f.port.EventsOf("warning:"), std::vector<std::string>{SaveQuestionEvent(page)});
        EXPECT_EQ(f.port.EventsOf("status:"),
                  (std::vector<std::string>{"status:BIN file was not saved.", "status:BIN file (second.bin) opened"}));
        EXPECT_EQ(f.port.Page(page).marker, TPageMarker::Unchanged);
        EXPECT_EQ(f.status.WorkOrgDir, f.folder / "other/");
        // "Don't Save" leaves the first file on disk exactly as written, without the loaded
        // palette.
        EXPECT_EQ(ReadWholeFile(first), MakeDemoFile(LayoutOf(page)));
        EXPECT_TRUE(f.port.shownDialogs.empty());
    }
}

// The same five files go first through both import commands before any file is open, then through
// the matching command once a character is shown.
TEST(PageSources, ImportsWithAPathCheckAndReportAsTheDialogCommands)
{
    struct Case {
        const char* name;
        bool bitmap;
        std::function<void(const std::string& path)> make;
        std::vector<std::string> boxes;
        const char* status;
    };
    // An empty boxes list marks a file the import accepts; the 960 pixels in the true-colour case
    // are the 24 x 40 picture, all black and none of them in the palette.
    const Case cases[] = {
        {"bitmap", true,
         [](const std::string& p) { SaveColourPicture(p, 4, false, 24, 40, [](int x, int) { return RGB(std::uint8_t(8 * (x % 16)), 0, 0); }); },
         {}, "Bitmap (in) opened"},
        {"true_colour_bitmap", true,
         [](const std::string& p) { SaveColourPicture(p, 24, false, 24, 40, [](int, int) { return clBlack; }); },
         {"error:\r\nNot a 16 color bitmap.\r\nthe picture has 24-bit colours without a table, so its colours were "
          "matched to the palette:\r\n960 pixels have colours outside the palette; the first is at (0, 0), colour #000000."},
         "Could not load bitmap"},
        {"bitmap_of_another_size", true,
         [](const std::string& p) { SaveColourPicture(p, 4, false, 48, 48, [](int, int) { return clBlack; }); },
         {"error:\r\nBitmap has wrong resolution.\r\nthe picture is 48 x 48 pixels, the character 24 x 40"}, "Could not load bitmap"},
        {"palette", false, [](const std::string& p) { WritePalette(p, StepPalette()); }, {}, "Palette (in) opened"},
        {"short_palette", false, [](const std::string& p) { WriteWholeFile(p, Bytes(87, 0)); },
         {"error:\r\nInvalid file size.\r\nthe file is neither a picture, a palette nor a game file"}, "Could not load palette."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        const std::string path = f.folder / "in";
        c.make(path);
        // Before a file is open there is no character to import into.
        f.editors.LoadBmp(TPage::UNIT, path);
        f.editors.LoadPal(TPage::UNIT, path);
        // With nothing open, neither call raises a box, changes the status or records any other
        // event.
        EXPECT_TRUE(f.port.events.empty());

        f.Show(TPage::UNIT, 10, 0);
        // A folder that no file lives in, so the check below can tell whether the import moved
        // WorkUserDir.
        f.status.WorkUserDir = "/start/";
        const bool accepted = c.boxes.empty();
        if (c.bitmap)
            f.editors.LoadBmp(TPage::UNIT, path);
        else
            f.editors.LoadPal(TPage::UNIT, path);
        EXPECT_EQ(f.port.Boxes(), c.boxes);
        EXPECT_EQ(f.port.status, c.status);
        EXPECT_EQ(f.port.Page(TPage::UNIT).marker, accepted ? TPageMarker::Changed : TPageMarker::Unchanged);
        EXPECT_EQ(f.port.Page(TPage::UNIT).canUndo, accepted);
        // An accepted import moves WorkUserDir to the file's folder; a refused one leaves the
        // "/start/" set above.
        EXPECT_EQ(f.status.WorkUserDir, accepted ? f.folder / "" : "/start/");
        // The one dialog counted is the one Show used to open the file, so any dialog shown by the
        // import would make the count 2.
        EXPECT_EQ(f.port.shownDialogs.size(), 1u) << "only the open's";
    }
}
