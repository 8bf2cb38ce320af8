// The character editor's canvas gestures as a table: each case presses,
// drags and lets go on a small picture, and ends with exactly these pixels
// committed, this status text, this selection and this picked index. The
// primary index is 5 and the secondary F throughout.
#include "editors/art/CanvasGesture.h"
#include "support/CaseNames.h"
#include "support/IndexRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t kGesturePrimary = 5;
constexpr std::uint8_t kGestureSecondary = 0xF;

// One scripted input. Only a Down uses the tool, button and modifier keys; a Drag uses just the
// pixel and an Up uses nothing.
struct Step {
    enum class Kind { Down, Drag, Up } kind;
    TArtPoint pixel{};
    TEditorTool tool = TEditorTool::Pencil;
    TCanvasButton button = TCanvasButton::Left;
    bool shift = false;
    bool alt = false;
};

Step Down(TEditorTool tool, TArtPoint pixel, TCanvasButton button = TCanvasButton::Left, bool shift = false,
          bool alt = false)
{
    return {Step::Kind::Down, pixel, tool, button, shift, alt};
}

// Leaves the tool, button and modifiers at their defaults, which the test loop never reads for a
// drag.
Step Drag(TArtPoint pixel)
{
    return {Step::Kind::Drag, pixel};
}

Step Up()
{
    return {Step::Kind::Up};
}

constexpr TEditorTool kSelect = TEditorTool::Select;
constexpr TCanvasButton kRight = TCanvasButton::Right;
const Rows kEmpty = {"00000", "00000", "00000", "00000"};
// kCorner puts four different indices in the top-left 2 x 2 block, so after a move or a pick each
// pixel shows where it came from.
const Rows kCorner = {"12000", "34000", "00000", "00000"};

// One row of the table: the picture before, the scripted steps, and everything expected once all
// of them have run.
struct GestureCase {
    const char* name;
    Rows before;
    std::vector<Step> steps;
    Rows after;
    std::string status; // the text of the last change committed, empty when none was
    std::optional<TArtRect> selection;
    std::optional<TIndexPick> pick; // the last index picked
};

// Google Test finds this by argument-dependent lookup when it prints a parameter, so a failing
// case shows its name rather than a dump of its bytes.
void PrintTo(const GestureCase& c, std::ostream* out)
{
    *out << c.name;
}

class CanvasGestureTable : public testing::TestWithParam<GestureCase> {};

TEST_P(CanvasGestureTable, EndsWithThesePixelsSelectionAndPick)
{
    const GestureCase& c = GetParam();
    TCharacterArt art = Art(c.before);
    TCanvasGesture gesture;
    std::string status;
    std::optional<TIndexPick> pick;
    for (const Step& step : c.steps) {
        if (step.kind == Step::Kind::Down) {
            const TCanvasPress press{step.tool, step.pixel, step.button, step.shift,
                                     step.alt, kGesturePrimary, kGestureSecondary};
            // Only a press that picked something replaces pick, so a later press that picks
            // nothing keeps the earlier pick for the check below.
            if (const std::optional<TIndexPick> picked = gesture.Press(art, press))
                pick = picked;
        } else if (step.kind == Step::Kind::Drag) {
            gesture.MoveTo(step.pixel);
        } else if (std::optional<TGestureChange> change = gesture.Release()) {
            art = change->Art;
            status = change->What;
        }
    }
    EXPECT_EQ(RowsOf(art), c.after);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(gesture.Selection(), c.selection);
    EXPECT_EQ(pick, c.pick);
    // Every script ends with Up, so no gesture may still be in progress afterwards.
    EXPECT_FALSE(gesture.Changing());
}

// Selects the top-left 2 x 2 pixels, the block of kCorner.
const std::vector<Step> kSelectCorner = {Down(kSelect, {0, 0}), Drag({1, 1}), Up()};

// first is taken by value, so the shared kSelectCorner is copied and never changed by the append.
std::vector<Step> Then(std::vector<Step> first, const std::vector<Step>& next)
{
    first.insert(first.end(), next.begin(), next.end());
    return first;
}

// Worked counts: the outline from (0, 0) to (3, 3) is 4 x 4 less its 2 x 2 inside, 12 pixels, and
// the drag through (2, 1) leaves nothing; the fill from (4, 3) reaches the 20 - 4 = 16 zeros of
// kCorner. A move pressed at (1, 1) and dragged to (3, 2) shifts the block by (2, 1); its 8 pixels
// are the 4 it left and the 4 it covered. A selection from (1, 1) dragged to (9, -3) is clipped to
// x 1 to 4 and y 0 to 1, TArtRect{1, 0, 4, 2}.
const GestureCase kGestureCases[] = {
    {"RectangleDrawsItsOutline", kEmpty,
     {Down(TEditorTool::Rectangle, {0, 0}), Drag({2, 1}), Drag({3, 3}), Up()},
     {"55550", "50050", "50050", "55550"}, "Drawn: 12 pixels", std::nullopt, std::nullopt},
    {"ShiftFillsTheRectangle", kEmpty,
     {Down(TEditorTool::Rectangle, {0, 0}, TCanvasButton::Left, true), Drag({2, 1}), Drag({3, 3}), Up()},
     {"55550", "55550", "55550", "55550"}, "Drawn: 16 pixels", std::nullopt, std::nullopt},
    {"FilledRectangleToolFillsWithoutShift", kEmpty,
     {Down(TEditorTool::FilledRectangle, {1, 1}), Drag({2, 2}), Up()},
     {"00000", "05500", "05500", "00000"}, "Drawn: 4 pixels", std::nullopt, std::nullopt},
    {"LineKeepsOnlyItsLastEnd", kEmpty, {Down(TEditorTool::Line, {0, 0}), Drag({0, 3}), Drag({4, 0}), Up()},
     {"55555", "00000", "00000", "00000"}, "Drawn: 5 pixels", std::nullopt, std::nullopt},
    {"FillFloodsFromThePress", kCorner, {Down(TEditorTool::Fill, {4, 3}), Up()},
     {"12555", "34555", "55555", "55555"}, "Filled: 16 pixels", std::nullopt, std::nullopt},
    {"RightButtonDrawsWithTheSecondary", kEmpty, {Down(TEditorTool::Pencil, {0, 0}, kRight), Drag({2, 0}), Up()},
     {"FFF00", "00000", "00000", "00000"}, "Drawn: 3 pixels", std::nullopt, std::nullopt},
    {"APressDuringAStrokeIsIgnored", kEmpty,
     {Down(TEditorTool::Pencil, {0, 0}), Down(TEditorTool::Line, {4, 3}, kRight), Drag({2, 0}), Up()},
     {"55500", "00000", "00000", "00000"}, "Drawn: 3 pixels", std::nullopt, std::nullopt},
    {"TheEyedropperPicksForTheButtonsIndex", kCorner, {Down(TEditorTool::Eyedropper, {1, 1}, kRight), Up()}, kCorner,
     "", std::nullopt, TIndexPick{4, true}},
    {"AltPicksWithAnyToolAndDrawsNothing", kCorner,
     {Down(TEditorTool::Rectangle, {1, 0}, TCanvasButton::Left, false, true), Drag({3, 3}), Up()}, kCorner, "",
     std::nullopt, TIndexPick{2, false}},
    {"APickOutsideThePictureChoosesNothing", kCorner, {Down(TEditorTool::Eyedropper, {5, 0}), Up()}, kCorner, "",
     std::nullopt, std::nullopt},
    {"ASelectionStopsAtThePicturesEdges", kCorner, {Down(kSelect, {1, 1}), Drag({9, -3}), Up()}, kCorner, "",
     TArtRect{1, 0, 4, 2}, std::nullopt},
    {"MovingTheSelectionLeavesTheSecondaryBehind", kCorner,
     Then(kSelectCorner, {Down(kSelect, {1, 1}), Drag({2, 1}), Drag({3, 2}), Up()}),
     {"FF000", "FF120", "00340", "00000"}, "Moved: 8 pixels", TArtRect{2, 1, 2, 2}, std::nullopt},
    {"AMoveThatWandersLeavesNothingWhereItPassed", kCorner,
     Then(kSelectCorner, {Down(kSelect, {0, 0}), Drag({3, 2}), Drag({2, 1}), Up()}),
     {"FF000", "FF120", "00340", "00000"}, "Moved: 8 pixels", TArtRect{2, 1, 2, 2}, std::nullopt},
    {"AMoveOverTheEdgeLosesWhatLeavesThePicture", kCorner,
     Then(kSelectCorner, {Down(kSelect, {0, 1}), Drag({-1, 1}), Up()}),
     {"2F000", "4F000", "00000", "00000"}, "Moved: 4 pixels", TArtRect{-1, 0, 2, 2}, std::nullopt},
    {"APressAndReleaseInsideTheSelectionChangesNothing", kCorner,
     Then(kSelectCorner, {Down(kSelect, {1, 1}), Up()}), kCorner, "", TArtRect{0, 0, 2, 2}, std::nullopt},
    {"APressOutsideTheSelectionStartsANewOne", kCorner,
     Then(kSelectCorner, {Down(kSelect, {3, 2}), Drag({4, 3}), Up()}), kCorner, "", TArtRect{3, 2, 2, 2},
     std::nullopt},
    {"APressOutsideThePictureDropsTheSelection", kCorner, Then(kSelectCorner, {Down(kSelect, {7, 7}), Up()}), kCorner,
     "", std::nullopt, std::nullopt},
    {"TheSelectToolIgnoresTheRightButton", kCorner,
     Then(kSelectCorner, {Down(kSelect, {1, 1}, kRight), Drag({3, 3}), Up()}), kCorner, "", TArtRect{0, 0, 2, 2},
     std::nullopt},
};

// In the edge move the selection keeps x = -1 while only the pixels that stay inside are kept: 2
// and 4 land in column 0 and F fills column 1, 4 pixels changed.
INSTANTIATE_TEST_SUITE_P(Table, CanvasGestureTable, testing::ValuesIn(kGestureCases), ByName());

// What the window shows between the press and the release: the stroke or
// the move as it stands, while the picture it began on is left as it was.
TEST(CanvasGesture, ShowsAMoveWhileItLastsAndDropsItWhenCancelled)
{
    const TCharacterArt corner = Art(kCorner);
    TCanvasGesture gesture;
    // Select sets the selection directly, so the press at (0, 0) lands inside it and starts a move
    // rather than a new selection; such a press picks nothing, hence nullopt.
    gesture.Select(TArtRect{0, 0, 2, 2});
    const TCanvasPress press{kSelect, {0, 0}, TCanvasButton::Left, false, false, kGesturePrimary, kGestureSecondary};
    ASSERT_EQ(gesture.Press(corner, press), std::nullopt);
    EXPECT_TRUE(gesture.Changing());
    // Before any movement there is nothing uncommitted to show.
    EXPECT_EQ(gesture.Uncommitted(), nullptr);
    // Moving from (0, 0) to (1, 2) offsets the block by (1, 2): the vacated top-left takes F and
    // the selection follows to {1, 2, 2, 2}, all before any release.
    ASSERT_TRUE(gesture.MoveTo({1, 2}));
    ASSERT_NE(gesture.Uncommitted(), nullptr);
    EXPECT_EQ(RowsOf(*gesture.Uncommitted()), (Rows{"FF000", "FF000", "01200", "03400"}));
    EXPECT_EQ(gesture.Selection(), (TArtRect{1, 2, 2, 2}));

    // After Cancel the gesture takes no further movement and Release returns no change, so the
    // cancelled move can never be committed later.
    gesture.Cancel();
    EXPECT_FALSE(gesture.Changing());
    EXPECT_EQ(gesture.Uncommitted(), nullptr);
    EXPECT_FALSE(gesture.MoveTo({2, 2}));
    EXPECT_FALSE(gesture.Release().has_value());
}

// Another character, or the same one after an undo: the selection keeps the
// part inside the picture, and goes when no part is.
TEST(CanvasGesture, FittingTheSelectionKeepsThePartInsideThePicture)
{
    const TCharacterArt art = Art(kCorner);
    TCanvasGesture gesture;
    gesture.Select(TArtRect{-1, 2, 3, 5});
    // The rectangle {-1, 2, 3, 5} covers x -1 to 1 and y 2 to 6; on the 5 x 4 picture that clips
    // to x 0 to 1 and y 2 to 3, giving {0, 2, 2, 2}.
    gesture.FitSelection(art);
    EXPECT_EQ(gesture.Selection(), (TArtRect{0, 2, 2, 2}));
    gesture.Select(TArtRect{5, 0, 2, 2});
    // {5, 0, 2, 2} starts at x 5, one past the last column, so no part is left and the selection
    // is dropped.
    gesture.FitSelection(art);
    EXPECT_EQ(gesture.Selection(), std::nullopt);
}

} // namespace
