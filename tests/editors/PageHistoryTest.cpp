// Undo and redo of a page's changes: the buffer, the marker, what the window
// may offer, and the texts, along sequences of imports, undos, redos, saves
// and opens.
#include "editors/game/DemoFiles.h"
#include "editors/game/FileWrite.h"
#include "support/PageFixture.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Palette file k gives colour 1 of the character a value of its own.
std::string PaletteFile(const TempFolder& folder, int k)
{
    // Colour 1 is the only entry that differs from StepPalette, and its red value goes through
    // Expand5To8 just as ShownVersion's comparison does, so the two agree.
    Palette16 colours = StepPalette();
    colours[1] = RGB(Expand5To8(unsigned(k)), 0, 0);
    // The file name carries k: k = 1 gives p1.pal, which is the name the status texts in the later
    // tests quote.
    const std::string path = folder / ("p" + std::to_string(k) + ".pal");
    WritePalette(path, colours);
    return path;
}

// Which import the shown character's colour 1 comes from; 0 for the demo's own.
int ShownVersion(ScriptedWindowPort& port)
{
    const TColor colour = port.Page(TPage::UNIT).preview->GetColors(1);
    // Only imports 1 to 9 are recognised; a colour from any higher import would be reported as 0.
    for (int k = 1; k < 10; ++k)
        if (colour == RGB(Expand5To8(unsigned(k)), 0, 0))
            return k;
    return 0;
}

struct Step {
    char action; // I import the next palette, U undo, R redo, S save, O open the file again
    int version; // the import the buffer holds afterwards
    // Compared as an int with the page's marker: 0 where the buffer matches the file on disk, 1
    // otherwise.
    int marker;
    bool canUndo;
    bool canRedo;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

} // namespace

TEST(PageHistory, TheMarkerAndTheUndoStateFollowTheBuffer)
{
    // Each step lists the expected state after its action. In the second sequence, importing p1
    // and saving gives version 1 with marker 0. Undoing to version 0 then gives marker 1, because
    // the disk now holds version 1.
    const Sequence sequences[] = {
        {"back to the opened file and forward again",
         {{'I', 1, 1, true, false}, {'I', 2, 1, true, false}, {'U', 1, 1, true, true}, {'U', 0, 0, false, true},
          {'U', 0, 0, false, true}, {'R', 1, 1, true, true}, {'R', 2, 1, true, false}, {'R', 2, 1, true, false}}},
        {"a save moves the unchanged state; a redo onto it shows 0",
         {{'I', 1, 1, true, false}, {'S', 1, 0, true, false}, {'U', 0, 1, false, true}, {'R', 1, 0, true, false},
          {'I', 2, 1, true, false}, {'U', 1, 0, true, true}}},
        {"a change after an undo forgets the redo",
         {{'I', 1, 1, true, false}, {'I', 2, 1, true, false}, {'U', 1, 1, true, true}, {'I', 3, 1, true, false},
          {'R', 3, 1, true, false}, {'U', 1, 1, true, true}, {'U', 0, 0, false, true}}},
        {"a saved state that was forgotten never shows 0 again",
         {{'I', 1, 1, true, false}, {'S', 1, 0, true, false}, {'U', 0, 1, false, true}, {'I', 2, 1, true, false},
          {'U', 0, 1, false, true}}},
        {"opening forgets the history",
         {{'I', 1, 1, true, false}, {'U', 0, 0, false, true}, {'O', 0, 0, false, false}, {'R', 0, 0, false, false},
          {'I', 2, 1, true, false}, {'S', 2, 0, true, false}, {'O', 2, 0, false, false}, {'U', 2, 0, false, false}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        PageFixture f;
        // The page is opened from a written file so that undo has an opened state to return to and
        // 'O' has a path to reopen.
        const std::string path = f.WriteBin(TPage::UNIT);
        f.Open(TPage::UNIT, path);
        f.ChooseCharacter(TPage::UNIT, 10);
        // Counts imports over the whole sequence, so the k-th 'I' loads pk.pal even after undos.
        // In the third sequence the import after an undo loads p3, not p2.
        int imports = 0;
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& step = sequence.steps[i];
            SCOPED_TRACE(std::to_string(i) + ": " + step.action);
            switch (step.action) {
            case 'I': f.editors.LoadPal(TPage::UNIT, PaletteFile(f.folder, ++imports)); break;
            case 'U': f.editors.Undo(TPage::UNIT); break;
            case 'R': f.editors.Redo(TPage::UNIT); break;
            case 'S': f.editors.SaveFile(TPage::UNIT); break;
            // Character 10 is chosen again after reopening so that ShownVersion keeps reading the
            // same character.
            case 'O': f.editors.OpenFile(TPage::UNIT, path); f.ChooseCharacter(TPage::UNIT, 10); break;
            }
            const auto& state = f.port.Page(TPage::UNIT);
            EXPECT_EQ(ShownVersion(f.port), step.version);
            EXPECT_EQ(int(state.marker), step.marker);
            EXPECT_EQ(state.canUndo, step.canUndo);
            EXPECT_EQ(state.canRedo, step.canRedo);
        }
        // None of the sequences may raise a message box.
        EXPECT_TRUE(f.port.Boxes().empty());
    }
}

TEST(PageHistory, UndoRestoresTheWholeFileAndSaysWhatItTookBack)
{
    // Both pages go through the same imports and undos, each with its own layout.
    for (TPage page : {TPage::UNIT, TPage::WLDF}) {
        PageFixture f;
        f.Show(page, 70, 0);
        const TBinLayout& layout = LayoutOf(page);
        const TPictureSize size = layout.PictureSize(70);
        const std::string bmp = f.folder / "flat.bmp";
        // A flat red 4-bit picture with character 70's dimensions, so LoadBmp accepts it.
        SaveColourPicture(bmp, 4, false, size.Width, size.Height, [](int, int) { return RGB(255, 0, 0); });
        f.editors.LoadBmp(page, bmp);
        f.editors.LoadPal(page, PaletteFile(f.folder, 1));
        ASSERT_EQ(f.port.status, "Palette (p1.pal) opened");
        // Recorded after both imports so that the undos' draws can be counted from here.
        const int draws = f.port.Page(page).previewDraws;

        f.editors.Undo(page);
        EXPECT_EQ(f.port.status, "Undone: Palette (p1.pal) opened");
        f.editors.Undo(page);
        EXPECT_EQ(f.port.status, "Undone: Bitmap (flat.bmp) opened");
        EXPECT_EQ(f.port.Page(page).previewDraws, draws + 2) << "each undo draws the preview once";
        f.editors.Redo(page);
        EXPECT_EQ(f.port.status, "Redone: Bitmap (flat.bmp) opened");
        // The redo brings the bitmap back, so colour 0 is red again.
        EXPECT_EQ(f.port.Page(page).preview->GetColors(0), RGB(255, 0, 0));
        // This undo leaves neither import in the buffer.
        f.editors.Undo(page);

        // Nothing of either import is left, bit 15 of the palette words included.
        EXPECT_EQ(f.port.Page(page).marker, TPageMarker::Unchanged);
        f.editors.SaveFile(page);
        // Saving and comparing every byte with the demo file checks that the undos took back the
        // whole file, not just what the preview shows.
        EXPECT_EQ(ReadWholeFile(page == TPage::UNIT ? f.status.UNIT_FName : f.status.WLDF_FName), MakeDemoFile(layout));
    }
}

TEST(PageHistory, ARefusedImportIsNoStepToUndo)
{
    PageFixture f;
    f.Show(TPage::UNIT, 10, 0);
    f.editors.LoadPal(TPage::UNIT, PaletteFile(f.folder, 1));
    // 87 zero bytes make a palette file that LoadPal refuses.
    WriteWholeFile(f.folder / "short.pal", Bytes(87, 0));
    f.editors.LoadPal(TPage::UNIT, f.folder / "short.pal");
    ASSERT_EQ(f.port.status, "Could not load palette.");
    // The refused load added no step, so this undo takes back p1.
    f.editors.Undo(TPage::UNIT);
    EXPECT_EQ(f.port.status, "Undone: Palette (p1.pal) opened");
    EXPECT_EQ(ShownVersion(f.port), 0);
    // p1 was the only step, so nothing is left to undo.
    EXPECT_FALSE(f.port.Page(TPage::UNIT).canUndo);
}
