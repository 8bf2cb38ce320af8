// The character editor's operations as tables over small pictures written as
// rows of hexadecimal digits, one digit an index.
#include "editors/art/ArtClipboard.h"
#include "editors/art/ArtDrawing.h"
#include "editors/art/ArtPalette.h"
#include "editors/art/ArtSelection.h"
#include "editors/art/ToolStroke.h"
#include "qvdib/QvDIB.h"
#include "support/CaseNames.h"
#include "support/IndexRows.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const Rows kBlank = {"00000", "00000", "00000", "00000"};

// operation runs on the picture and returns its count of changed pixels, which is checked
// alongside the rows.
struct ArtCase {
    const char* name;
    Rows before;
    std::function<int(TCharacterArt&)> operation;
    Rows after;
    int changed;
};

class ArtOperation : public testing::TestWithParam<ArtCase> {};

TEST_P(ArtOperation, ChangesExactlyThesePixels)
{
    TCharacterArt art = Art(GetParam().before);
    // The count is checked separately because writing a pixel with the index it already holds
    // leaves the rows alone and must not be counted either.
    const int changed = GetParam().operation(art);
    EXPECT_EQ(RowsOf(art), GetParam().after);
    EXPECT_EQ(changed, GetParam().changed);
}

// Counts are of pixels whose index changed, not pixels written: the line over its own index
// returns 0, a horizontal flip of 123 leaves the middle column and counts 4, and the vertical flip
// of two rows counts all 6. Rectangle corners may come in either order: {3, 3} and {1, 0} give x 1
// to 3 and y 0 to 3, a 10-pixel outline. Fill spreads only to side neighbours: from (2, 1) it is
// boxed in by 1s and changes one pixel, while from (4, 0) it goes round them to reach 15.
const ArtCase kArtCases[] = {
    {"LineBothEndsIncluded", kBlank, [](TCharacterArt& a) { return DrawLine(a, {0, 0}, {4, 2}, 7); },
     {"70000", "07700", "00077", "00000"}, 5},
    {"LineBackwardsSamePixels", kBlank, [](TCharacterArt& a) { return DrawLine(a, {4, 2}, {0, 0}, 7); },
     {"70000", "07700", "00077", "00000"}, 5},
    {"LineOnePixel", kBlank, [](TCharacterArt& a) { return DrawLine(a, {2, 1}, {2, 1}, 3); },
     {"00000", "00300", "00000", "00000"}, 1},
    {"LineLeavingThePictureIsClipped", kBlank, [](TCharacterArt& a) { return DrawLine(a, {3, -2}, {3, 9}, 1); },
     {"00010", "00010", "00010", "00010"}, 4},
    {"LineOverSameIndexChangesNothing", {"111", "000"}, [](TCharacterArt& a) { return DrawLine(a, {0, 0}, {2, 0}, 1); },
     {"111", "000"}, 0},
    {"RectangleOutline", kBlank,
     [](TCharacterArt& a) { return DrawRectangle(a, {3, 3}, {1, 0}, 5, TRectangleFill::Outline); },
     {"05550", "05050", "05050", "05550"}, 10},
    {"RectangleFilledClipped", kBlank,
     [](TCharacterArt& a) { return DrawRectangle(a, {3, 2}, {9, 9}, 5, TRectangleFill::Filled); },
     {"00000", "00000", "00055", "00055"}, 4},
    {"FillStopsAtOtherIndicesAndDiagonals", {"00100", "01010", "00100", "00000"},
     [](TCharacterArt& a) { return FloodFill(a, {2, 1}, 9); }, {"00100", "01910", "00100", "00000"}, 1},
    {"FillReachesAroundCorners", {"00100", "01010", "00100", "00000"},
     [](TCharacterArt& a) { return FloodFill(a, {4, 0}, 9); }, {"99199", "91019", "99199", "99999"}, 15},
    {"FillWithItsOwnIndexChangesNothing", {"22", "22"}, [](TCharacterArt& a) { return FloodFill(a, {0, 0}, 2); },
     {"22", "22"}, 0},
    {"FillOutsideThePictureChangesNothing", {"22", "22"}, [](TCharacterArt& a) { return FloodFill(a, {2, 0}, 3); },
     {"22", "22"}, 0},
    {"MoveLeavesTheSecondaryBehind", {"12000", "34000", "00000", "00000"},
     [](TCharacterArt& a) { return MoveArea(a, {0, 0, 2, 2}, 2, 1, 0xF); }, {"FF000", "FF120", "00340", "00000"}, 8},
    {"MoveOverTheEdgeIsClipped", {"00012", "00034", "00000", "00000"},
     [](TCharacterArt& a) { return MoveArea(a, {3, 0, 2, 2}, 1, -1, 0); }, {"00003", "00000", "00000", "00000"}, 4},
    {"PasteClippedAtTheTopLeft", kBlank,
     [](TCharacterArt& a) { return PasteBlock(a, TIndexBlock{2, 2, {1, 2, 3, 4}}, {-1, -1}); },
     {"40000", "00000", "00000", "00000"}, 1},
    {"PasteClippedAtTheBottomRight", kBlank,
     [](TCharacterArt& a) { return PasteBlock(a, TIndexBlock{2, 2, {1, 2, 3, 4}}, {4, 3}); },
     {"00000", "00000", "00000", "00001"}, 1},
    {"DeleteFillsTheSelection", {"123", "456"}, [](TCharacterArt& a) { return FillArea(a, {1, 0, 5, 1}, 0); },
     {"100", "456"}, 2},
    {"FlipHorizontalWhole", {"123", "456"}, [](TCharacterArt& a) { return FlipHorizontal(a, a.Bounds()); },
     {"321", "654"}, 4},
    {"FlipVerticalWhole", {"123", "456"}, [](TCharacterArt& a) { return FlipVertical(a, a.Bounds()); },
     {"456", "123"}, 6},
    {"FlipHorizontalSelectionOnly", {"1234", "5678"}, [](TCharacterArt& a) { return FlipHorizontal(a, {1, 0, 2, 1}); },
     {"1324", "5678"}, 2},
    {"FlipVerticalSelectionOnly", {"12", "34", "56"}, [](TCharacterArt& a) { return FlipVertical(a, {1, 0, 1, 3}); },
     {"16", "34", "52"}, 2},
    {"ShiftRightWraps", {"123", "456"}, [](TCharacterArt& a) { return ShiftWrapped(a, 1, 0); }, {"312", "645"}, 6},
    {"ShiftUpWraps", {"123", "456"}, [](TCharacterArt& a) { return ShiftWrapped(a, 0, -1); }, {"456", "123"}, 6},
    {"ShiftLeftWraps", {"123", "456"}, [](TCharacterArt& a) { return ShiftWrapped(a, -1, 0); }, {"231", "564"}, 6},
    {"ReplaceLeavesOthers", {"121", "212"}, [](TCharacterArt& a) { return ReplaceIndex(a, 1, 0xE); },
     {"E2E", "2E2"}, 3},
};

// In the clipped move, shifting {3, 0, 2, 2} by (1, -1) keeps only the 3, which lands at (4, 0);
// its 4 changes are that pixel and the three left at the secondary 0.
INSTANTIATE_TEST_SUITE_P(Table, ArtOperation, testing::ValuesIn(kArtCases), ByName());

TEST(ArtPalette, SwapExchangesPixelsAndTheEntriesOfEveryPalette)
{
    TCharacterArt art = Art({"1230", "0321"});
    // Two palettes with different words in every entry, so a swap applied to only one of them
    // fails the colour check below.
    art.Palettes = {TGamePalette{}, TGamePalette{}};
    for (std::uint16_t i = 0; i < 16; ++i) {
        art.Palettes[0][i] = i;
        art.Palettes[1][i] = std::uint16_t(0x100 + i);
    }
    // A copy from before the swap, to compare each pixel's colour with what it showed then.
    const TCharacterArt before = art;
    // Indices 1 and 3 each occur twice, so 4 pixels change; the 2s and 0s stay put.
    EXPECT_EQ(SwapIndices(art, 1, 3), 4);
    EXPECT_EQ(RowsOf(art), (Rows{"3210", "0123"}));
    // Each pixel still shows the colour it showed, in each palette.
    for (std::size_t slot = 0; slot < 2; ++slot)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(art.Palettes[slot][art.At({x, y})], before.Palettes[slot][before.At({x, y})]);
    // CountIndices is indexed by pixel index: 0 occurs twice, 3 twice now where 1 was, and 4 not
    // at all.
    EXPECT_EQ(CountIndices(art)[0], 2);
    EXPECT_EQ(CountIndices(art)[3], 2);
    EXPECT_EQ(CountIndices(art)[4], 0);
}

TEST(ArtPalette, ColoursSnapToTheNearestGameStep)
{
    // Ties, per the steps listed below: 4 is as far from 0 as from 8 and takes step 0, and 251 is
    // 4 from both 247 and 255 and takes step 30; 127 is nearer 123 than 132, and 128 is nearer
    // 132.
    struct Case {
        int value;
        int step;
    };
    // Steps show as 0, 8, 16, ... 123, 132, ... 247, 255; a tie takes the lower.
    for (const Case c : {Case{0, 0}, Case{4, 0}, Case{5, 1}, Case{8, 1}, Case{127, 15}, Case{128, 16},
                         Case{251, 30}, Case{252, 31}, Case{255, 31}})
        EXPECT_EQ(NearestStep(c.value), c.step) << c.value;
    // 0xF8 = 248 lies nearest the step shown as 247, step 30, and the text below shows it back as
    // F7, 0xF7 being 247.
    EXPECT_EQ(SnapToSteps(RGB(0xF8, 0xD8, 0xB3)), (TGameColour{30, 26, 22}));
    EXPECT_EQ(HexColourText(ScreenColour({30, 26, 22})), "#F7D6B5");
    // A 5-bit channel at 31 in all three fields fills the low 15 bits, 0x7FFF, with bit 15 left
    // clear.
    EXPECT_EQ(WordText(WordOfColour({31, 31, 31})), "0x7FFF");
    // 0x03E0 sets bits 5 to 9 only, read as green 31; the added bit 15 does not change the colour
    // read.
    EXPECT_EQ(ColourOfWord(0x8000 | 0x03E0), (TGameColour{0, 31, 0}));
}

TEST(ArtPalette, HexColourTextIsSixDigitsWithOrWithoutTheHash)
{
    // Either letter case and an optional leading hash are accepted; anything but exactly six hex
    // digits is refused, including a 0x prefix or a leading space.
    EXPECT_EQ(ParseHexColourText("#f8D8b0"), RGB(0xF8, 0xD8, 0xB0));
    EXPECT_EQ(ParseHexColourText("000001"), RGB(0, 0, 1));
    for (const char* bad : {"", "#", "#12345", "#1234567", "#12345G", "0x123456", " 123456"})
        EXPECT_EQ(ParseHexColourText(bad), std::nullopt) << bad;
}

TEST(ToolStroke, PencilKeepsItsPathAndLineOnlyItsLastEnd)
{
    const TCharacterArt blank = Art(kBlank);
    // The pencil draws each segment of its path: (0, 0) down to (0, 3) is 4 pixels and on to (4,
    // 3) adds 4 more, 8 in all, with the shared corner counted once.
    TToolStroke pencil(TDrawingTool::Pencil, blank, {0, 0}, 4);
    pencil.MoveTo({0, 3});
    pencil.MoveTo({4, 3});
    EXPECT_EQ(RowsOf(pencil.Result()), (Rows{"40000", "40000", "40000", "44444"}));
    EXPECT_EQ(pencil.StatusText(), "Drawn: 8 pixels");
    TToolStroke line(TDrawingTool::Line, blank, {0, 0}, 4);
    line.MoveTo({0, 3});
    line.MoveTo({4, 0});
    EXPECT_EQ(RowsOf(line.Result()), (Rows{"44444", "00000", "00000", "00000"}));
    // A fill is complete at construction: the status counts all 20 pixels of the blank 5 x 4
    // picture without any MoveTo.
    TToolStroke fill(TDrawingTool::Fill, blank, {2, 2}, 1);
    EXPECT_EQ(fill.StatusText(), "Filled: 20 pixels");
}

} // namespace

namespace {

TEST(ArtClipboard, IndexBlocksRoundTripAndForeignBytesAreRefused)
{
    // Decoding the encoded block must give back an equal block, including 15, the highest value a
    // four-bit index can take.
    const TIndexBlock block{3, 2, {1, 2, 3, 4, 5, 15}};
    EXPECT_EQ(DecodeIndexBlock(EncodeIndexBlock(block)), block);
    using Encoded = std::vector<std::uint8_t>;
    // Each of these short sequences is refused as a whole rather than read in part.
    for (const Encoded& bad : {Encoded{}, Encoded{1, 0, 1}, Encoded{1, 0, 1, 0}, Encoded{1, 0, 1, 0, 16}, Encoded{0, 0, 1, 0},
                             Encoded{2, 0, 1, 0, 1}, Encoded{1, 1, 1, 0, 1}})
        EXPECT_EQ(DecodeIndexBlock(bad), std::nullopt) << bad.size();
}

// A desktop picture is matched to the palette: its pixels take the indices
// of their colours; one larger than the character or with a colour outside
// the palette is refused with its text.
TEST(ArtClipboard, DesktopPicturesAreMatchedToThePalette)
{
    TCharacterArt art(4, 4);
    TGamePalette palette{};
    // Each index gets the colour {i, 31 - i, i / 2}; the green field alone makes every word
    // different, so each colour maps back to one index.
    for (int i = 0; i < 16; ++i)
        palette[std::size_t(i)] = WordOfColour({i, 31 - i, i / 2});
    // Builds a 24-bit picture in which pixel (x, y) shows the colour of index x + 2 * y, except
    // (1, 0), which shows odd; the bytes go in blue, green, red order.
    const auto picture = [&](int width, int height, TColor odd) {
        auto dib = std::make_unique<TQvDIB>();
        dib->SetPixelFormat(TQvPixelFormat::qvPf24Bit);
        dib->SetWidth(width);
        dib->SetHeight(height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const TColor c = x == 1 && y == 0 ? odd : ScreenColour(ColourOfWord(palette[std::size_t(x + 2 * y)]));
                std::uint8_t* p = dib->GetScanLine(y) + 3 * x;
                p[0] = GetBValue(c);
                p[1] = GetGValue(c);
                p[2] = GetRValue(c);
            }
        return dib;
    };
    TIndexBlock block;
    // With odd set to the colour of index 9, the 2 x 2 picture reads as indices 0, 9, 2, 3 row by
    // row.
    ASSERT_TRUE(BlockFromPicture(*picture(2, 2, ScreenColour(ColourOfWord(palette[9]))), art, palette, block).Passed());
    EXPECT_EQ(block, (TIndexBlock{2, 2, {0, 9, 2, 3}}));
    // A colour not in the palette fails the check and leaves block as the earlier call filled it.
    const TCheck outside = BlockFromPicture(*picture(2, 2, RGB(255, 0, 255)), art, palette, block);
    EXPECT_FALSE(outside.Passed());
    EXPECT_EQ(block, (TIndexBlock{2, 2, {0, 9, 2, 3}}));
    // A picture 5 pixels wide exceeds the 4 x 4 character, and the text gives both sizes.
    const TCheck large = BlockFromPicture(*picture(5, 2, 0), art, palette, block);
    EXPECT_EQ(large.Text, "\r\nThe picture is larger than the character (5 x 2 pixels, the character 4 x 4).");
}

} // namespace
