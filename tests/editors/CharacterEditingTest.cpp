// The character editor's changes go into the page's bytes through the game
// encoding, as one step of the page's history each, and reach a palette's
// every copy exactly as "Import PAL..." does.
#include "editors/art/ArtDrawing.h"
#include "editors/art/ArtPalette.h"
#include "editors/page/CharacterEditing.h"
#include "editors/operations/ImportSequence.h"
#include "editors/page/PageEditor.h"
#include "editors/game/UnitLayout.h"
#include "editors/game/WldfLayout.h"
#include "support/PageFixture.h"

#include <gtest/gtest.h>

namespace {

using FileBytes = std::vector<std::uint8_t>;

// The page editor behind the fixture's page, through a fresh open of its file.
struct EditingFixture : PageFixture {
    TPageEditor page;
    TCharacterEditing editing{page};

    explicit EditingFixture(TPage kind) : page(LayoutOf(kind), port, status) {}

    void Show(TPage kind, int character, int slot)
    {
        port.files.push_back(WriteBin(kind));
        page.OpenFile();
        page.NoChange(character);
        page.SelectBmp(slot);
        ASSERT_TRUE(editing.Follow());
    }
    FileBytes Buffer() { return FileBytes(page.Buffer().begin(), page.Buffer().end()); }
};

TEST(CharacterEditing, ReadsThePixelsAndPalettesAsTheGameKeepsThem)
{
    EditingFixture f(TPage::UNIT);
    f.Show(TPage::UNIT, 70, 1);
    const TCharacterArt& art = f.editing.Art();
    ASSERT_EQ(art.Width(), 48);
    ASSERT_EQ(art.Palettes.size(), 3u);
    const FileBytes bytes = f.Buffer();
    // The left pixel of a pair is the low half of the byte in the file.
    const std::size_t row5 = UNIT_PictureOffset(70) + 5 * 128;
    EXPECT_EQ(art.At({0, 5}), bytes[row5] & 15);
    EXPECT_EQ(art.At({1, 5}), bytes[row5] >> 4);
    const std::size_t word3 = UNIT_PaletteOffset(70, 2) + 6;
    EXPECT_EQ(art.Palettes[2][3], bytes[word3] | bytes[word3 + 1] << 8);
}

TEST(CharacterEditing, ACommitIsOneStepOfThePageHistoryWithItsText)
{
    EditingFixture f(TPage::UNIT);
    f.Show(TPage::UNIT, 5, 0);
    const FileBytes opened = f.Buffer();
    TCharacterArt art = f.editing.Art();
    const std::uint8_t index = std::uint8_t(art.At({3, 4}) ^ 1);
    DrawLine(art, {3, 4}, {3, 4}, index);
    ASSERT_TRUE(f.editing.Commit(art, PixelsText("Drawn", 1)));
    EXPECT_EQ(f.port.status, "Drawn: 1 pixel");
    EXPECT_EQ(f.port.Page(TPage::UNIT).marker, TPageMarker::Changed);
    // Only the byte of that pixel pair changed, in its high half (the right pixel).
    FileBytes expected = opened;
    const std::size_t at = UNIT_PictureOffset(5) + 4 * 128 + 1;
    expected[at] = std::uint8_t((expected[at] & 0x0F) | index << 4);
    EXPECT_EQ(f.Buffer(), expected);
    EXPECT_EQ(f.editing.Art(), art);
    // Committing the character as it is records nothing.
    EXPECT_FALSE(f.editing.Commit(art, "Drawn: 0 pixels"));
    f.editing.Undo();
    EXPECT_EQ(f.Buffer(), opened);
    EXPECT_EQ(f.port.Page(TPage::UNIT).marker, TPageMarker::Unchanged);
    EXPECT_NE(f.editing.Art(), art);
    f.editing.Redo();
    EXPECT_EQ(f.Buffer(), expected);
    EXPECT_EQ(f.editing.Art(), art);
}

TEST(CharacterEditing, PalettesLeftAloneKeepEveryBitAndChangedOnesLoseBit15)
{
    EditingFixture f(TPage::UNIT);
    f.Show(TPage::UNIT, 70, 0);
    // A word with bit 15 set in slots 0 and 1, as another tool may have left it.
    for (const int slot : {0, 1})
        f.page.Buffer()[UNIT_PaletteOffset(70, slot) + 1] |= 0x80;
    ASSERT_TRUE(f.editing.Follow());
    TCharacterArt art = f.editing.Art();
    SetColour(art, 1, 7, {1, 2, 3});
    ASSERT_TRUE(f.editing.Commit(art, ColourSetText(7, {1, 2, 3})));
    EXPECT_EQ(f.port.status, "Colour 7 set to #081018");
    EXPECT_EQ(f.page.Buffer()[UNIT_PaletteOffset(70, 0) + 1] & 0x80, 0x80);
    EXPECT_EQ(f.page.Buffer()[UNIT_PaletteOffset(70, 1) + 1] & 0x80, 0);
    const std::size_t word7 = UNIT_PaletteOffset(70, 1) + 14;
    EXPECT_EQ(f.page.Buffer()[word7] | f.page.Buffer()[word7 + 1] << 8, 1 | 2 << 5 | 3 << 10);
}

// A WLDFACE.BIN palette changed in the editor lands in every place an import
// of the same colours writes: for 70 slot 0 also its group's entry 0, for 82
// also groups 1 to 5 of the last block.
TEST(CharacterEditing, WldfacePaletteChangesReachTheMirrorCopiesAsAnImportDoes)
{
    struct Case {
        int character;
        int slot;
        int placesWritten;
    };
    for (const Case c : {Case{70, 0, 2}, Case{70, 1, 1}, Case{82, 0, 6}, Case{10, 0, 1}}) {
        EditingFixture f(TPage::WLDF);
        f.Show(TPage::WLDF, c.character, c.slot);
        const FileBytes opened = f.Buffer();
        TCharacterArt art = f.editing.Art();
        for (int i = 0; i < 16; ++i)
            SetColour(art, c.slot, i, {i, 31 - i, (i * 7) % 32});
        ASSERT_TRUE(f.editing.Commit(art, "Palette set"));

        TQvDIB colours;
        colours.SetBitCount(4);
        for (int i = 0; i < 16; ++i)
            colours.SetColors(i, ScreenColour({i, 31 - i, (i * 7) % 32}));
        const std::string pal = f.folder / "same.pal";
        WriteRiffPalette(pal, colours);
        FileBytes imported = opened;
        ASSERT_TRUE(ImportPaletteInto({kWldfLayout, imported, c.character, c.slot}, pal).Check.Passed());
        EXPECT_EQ(f.Buffer(), imported) << c.character;
        int places = 0;
        for (std::size_t at = 0; at + 32 <= opened.size(); at += 32)
            places += !std::equal(opened.begin() + long(at), opened.begin() + long(at) + 32, imported.begin() + long(at));
        EXPECT_EQ(places, c.placesWritten) << c.character;
    }
}

TEST(CharacterEditing, ChoosingAPaletteChoosesItOnThePage)
{
    EditingFixture f(TPage::UNIT);
    f.Show(TPage::UNIT, 64, 0);
    f.editing.ChoosePalette(2);
    EXPECT_EQ(f.port.Page(TPage::UNIT).radio, 2);
    EXPECT_EQ(f.editing.Slot(), 2);
    EXPECT_EQ(f.port.Page(TPage::UNIT).thumbnailChosen, 2);
    // A slot the character does not offer is not chosen.
    f.editing.ChoosePalette(0);
    f.page.NoChange(10);
    ASSERT_TRUE(f.editing.Follow());
    f.editing.ChoosePalette(1);
    EXPECT_EQ(f.editing.Slot(), 0);
}

} // namespace
