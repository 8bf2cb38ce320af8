// Where each character lies in UNIT.BIN and WLDFACE.BIN, and which bytes a
// stored palette touches.
#include "editors/game/BinLayout.h"
#include "editors/game/GameEncoding.h"
#include "editors/game/UnitLayout.h"
#include "editors/game/WldfLayout.h"
#include "qvdib/QvDIB.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// One row of the offset table: a label printed on failure, the offset the layout function
// returned, and the value the test expects.
struct Offset {
    const char* what;
    std::size_t actual;
    std::size_t expected;
};

// A palette whose every word is non-zero, so every byte it lands on shows.
void MakeBrightPalette(TQvDIB& dib)
{
    // A 4-bit picture has sixteen colour entries, and the loop sets all of them, so no written
    // word is left at its zero start.
    dib.SetBitCount(4);
    for (int i = 0; i < 16; ++i)
        dib.SetColors(i, RGB(255, 255, 255));
}

// The 32-byte regions that changed, by their offset.
std::set<std::size_t> ChangedPalettes(const std::vector<std::uint8_t>& buffer)
{
    std::set<std::size_t> changed;
    // Rounds each non-zero byte's index down to a multiple of kGamePaletteBytes, so with 32 a byte
    // at 0xF15F counts as region 0xF140; the set drops repeats, giving one entry per touched
    // region.
    for (std::size_t i = 0; i < buffer.size(); ++i)
        if (buffer[i] != 0)
            changed.insert(i / kGamePaletteBytes * kGamePaletteBytes);
    return changed;
}

} // namespace

TEST(BinLayout, OffsetsOfTheCharactersAtTheBandAndBlockEdges)
{
    // Expected values written as sums keep their parts visible: 0x8000 + 7 * 12 is 0x8054 for UNIT
    // 67, seven characters after UNIT 60 at 0x8000, and 0x9400 + 6144 is 0xAC00 for UNIT 73.
    const Offset offsets[] = {
        {"UNIT 0 picture", UNIT_PictureOffset(0), 0},
        {"UNIT 59 picture", UNIT_PictureOffset(59), 25708},
        {"UNIT 60 picture", UNIT_PictureOffset(60), 0x8000},
        {"UNIT 67 picture", UNIT_PictureOffset(67), 0x8000 + 7 * 12},
        {"UNIT 68 picture", UNIT_PictureOffset(68), 0x9400},
        {"UNIT 73 picture", UNIT_PictureOffset(73), 0x9400 + 6144},
        {"UNIT 81 picture", UNIT_PictureOffset(81), 50248},
        {"UNIT 61 palette", UNIT_PaletteOffset(61, 0), 0xF7A0},
        {"UNIT 62 palette 1", UNIT_PaletteOffset(62, 0), 0xF7C0},
        {"UNIT 81 palette 3", UNIT_PaletteOffset(81, 2), 0xFF20},
        {"WLDF 39 picture", WLDF_PictureOffset(39), 24688},
        {"WLDF 40 picture", WLDF_PictureOffset(40), 0x8000},
        {"WLDF 159 picture", WLDF_PictureOffset(159), 122992},
        {"WLDF 0 palette", WLDF_PaletteOffset(0, 0), 0x7800},
        {"WLDF 159 palette", WLDF_PaletteOffset(159, 0), 0x1FCE0},
        {"WLDF 63 palette 2", WLDF_PaletteOffset(63, 1), 0x7D20},
        {"WLDF 70 palette 1", WLDF_PaletteOffset(70, 0), 0xFBC0},
        {"WLDF 70 palette 2", WLDF_PaletteOffset(70, 1), 0xFDA0},
        {"WLDF 81 palette 2", WLDF_PaletteOffset(81, 1), 0x1FD20},
    };
    // EXPECT rather than ASSERT, so every wrong row is reported in one run, each under its label.
    for (const Offset& o : offsets)
        EXPECT_EQ(o.actual, o.expected) << o.what;
    EXPECT_EQ(UNIT_PictureSize(67).Width, 24);
    EXPECT_EQ(UNIT_PictureSize(68).Height, 48);
}

TEST(BinLayout, PaletteSlotsOfferedAtEachRangeEdge)
{
    // Character number to the count of palette slots it offers; each key is the first or last
    // character of a range, so a range that is off by one fails here.
    const std::map<int, int> unit = {{0, 1}, {61, 1}, {62, 3}, {77, 3}, {78, 2}, {79, 1}, {80, 2}, {81, 1}};
    const std::map<int, int> wldf = {{0, 1},  {62, 1}, {63, 3}, {78, 3},  {79, 2},
                                     {80, 1}, {81, 2}, {82, 1}, {159, 1}};
    for (const auto& [character, slots] : unit)
        EXPECT_EQ(kUnitLayout.SlotsOffered(character), slots) << "UNIT " << character;
    for (const auto& [character, slots] : wldf)
        EXPECT_EQ(kWldfLayout.SlotsOffered(character), slots) << "WLDF " << character;
}

// Every picture row and every offered palette lies inside the file, and no
// byte belongs to two of them: a wrong term in any offset shows up here.
TEST(BinLayout, PicturesAndPalettesNeverOverlap)
{
    for (const TBinLayout* layout : {&kUnitLayout, &kWldfLayout}) {
        // One entry per file byte: -1 while unclaimed, otherwise the id of the picture or palette
        // that claimed it.
        std::vector<int> owner(layout->FileSize, -1);
        // A fatal assertion inside this lambda ends only that lambda call, so the remaining claims
        // still run and may report further bytes.
        const auto claim = [&](std::size_t offset, std::size_t length, int who) {
            ASSERT_LE(offset + length, layout->FileSize) << layout->KindName << " " << who;
            for (std::size_t i = offset; i < offset + length; ++i) {
                ASSERT_EQ(owner[i], -1) << layout->KindName << " byte " << i << " of " << who << " and " << owner[i];
                owner[i] = who;
            }
        };
        for (int c = 0; c < layout->CharacterCount; ++c) {
            const TPictureSize size = layout->PictureSize(c);
            for (int y = 0; y < size.Height; ++y)
                claim(layout->PictureOffset(c) + std::size_t(y) * kSheetRowBytes, std::size_t(size.Width / 2), c);
            for (int s = 0; s < layout->SlotsOffered(c); ++s)
                claim(layout->PaletteOffset(c, s), kGamePaletteBytes, 1000 + c);
        }
    }
}

TEST(BinLayout, StoringAPaletteWritesItAndEveryCopyAndNothingElse)
{
    // written is the set of region offsets expected to be non-zero after the store: the palette's
    // own place and each copy of it.
    struct Case {
        TPage page;
        int character;
        int slot;
        std::set<std::size_t> written;
    };
    // UNIT 70 slot 1 is traced from UNIT 62's first slot at 0xF7C0: eight characters of three
    // 32-byte slots, 8 * 96 = 0x300, plus 32 for slot 1, gives 0xFAE0. WLDF 82 slot 0 is expected
    // in six places, WLDF 70 slot 0 in two.
    const Case cases[] = {
        {TPage::UNIT, 10, 0, {0xF140}},
        {TPage::UNIT, 70, 1, {0xF7C0 + 8 * 96 + 32}},
        {TPage::WLDF, 70, 0, {0xFBC0, 0xFD80}},
        {TPage::WLDF, 70, 1, {0xFDA0}},
        {TPage::WLDF, 63, 0, {0xFAE0, 0x7D00}},
        {TPage::WLDF, 81, 0, {0x17820, 0x1FD00}},
        {TPage::WLDF, 82, 0, {0x17840, 0x1FD80, 0x1FE00, 0x1FE80, 0x1FF00, 0x1FF80}},
        {TPage::WLDF, 62, 0, {0xFAC0}},
        {TPage::WLDF, 159, 0, {0x1FCE0}},
    };
    TQvDIB dib;
    MakeBrightPalette(dib);
    for (const Case& c : cases) {
        const TBinLayout& layout = LayoutOf(c.page);
        // A fresh zero-filled buffer for each case, so only bytes written by this one store can
        // show as changed.
        std::vector<std::uint8_t> buffer(layout.FileSize);
        layout.StorePalette(dib, buffer, c.character, c.slot);
        EXPECT_EQ(ChangedPalettes(buffer), c.written) << layout.KindName << " " << c.character << "/" << c.slot;
    }
}
