/*
 * A small state machine over now_: Press moves it from idle to a stroke, a selection being drawn
 * or a move, MoveTo updates whichever is active, and Release or Cancel returns it to idle. Picks
 * never leave idle. selection_ lives outside now_, so it survives Release and Cancel and is
 * changed only by selecting, moving, Select and FitSelection.
 */
#include "editors/art/CanvasGesture.h"

#include "editors/art/ArtSelection.h"
#include "editors/art/ArtTexts.h"

#include <algorithm>

namespace {

TDrawingTool DrawingToolOf(TEditorTool tool, bool shift)
{
    switch (tool) {
    case TEditorTool::Line:
        return TDrawingTool::Line;
    case TEditorTool::Rectangle:
        // Shift while drawing a rectangle fills it.
        return shift ? TDrawingTool::FilledRectangle : TDrawingTool::Rectangle;
    case TEditorTool::FilledRectangle:
        return TDrawingTool::FilledRectangle;
    case TEditorTool::Fill:
        return TDrawingTool::Fill;
    default:
        return TDrawingTool::Pencil;
    }
}

// A selection being drawn stops at the picture's edges.
TArtPoint Clamped(const TArtRect& bounds, TArtPoint p)
{
    // Example: with bounds {0, 0, 16, 16}, pixel (-3, 20) becomes (0, 15).
    return {std::clamp(p.X, bounds.Left, bounds.Left + bounds.Width - 1),
            std::clamp(p.Y, bounds.Top, bounds.Top + bounds.Height - 1)};
}

} // namespace

std::optional<TIndexPick> TCanvasGesture::Press(const TCharacterArt& art, const TCanvasPress& press)
{
    // A press while a gesture lasts, such as the other button going down, is ignored.
    if (!std::holds_alternative<std::monostate>(now_))
        return std::nullopt;
    // The pick is tested before the select tool, so Alt picks with that tool too.
    if (press.Tool == TEditorTool::Eyedropper || press.Alt)
        return Pick(art, press);
    if (press.Tool == TEditorTool::Select) {
        if (press.Button == TCanvasButton::Left)
            StartSelecting(art, press);
        return std::nullopt;
    }
    // Only the right button takes the secondary; Other draws with the primary, like Left.
    const std::uint8_t index = press.Button == TCanvasButton::Right ? press.Secondary : press.Primary;
    now_.emplace<TToolStroke>(DrawingToolOf(press.Tool, press.Shift), art, press.Pixel, index);
    return std::nullopt;
}

std::optional<TIndexPick> TCanvasGesture::Pick(const TCharacterArt& art, const TCanvasPress& press) const
{
    if (!art.Contains(press.Pixel))
        return std::nullopt;
    return TIndexPick{art.At(press.Pixel), press.Button == TCanvasButton::Right};
}

// A press inside the selection takes it up to move it; anywhere else in the
// picture starts a new one, and outside the picture drops it.
void TCanvasGesture::StartSelecting(const TCharacterArt& art, const TCanvasPress& press)
{
    if (selection_ && selection_->Contains(press.Pixel)) {
        // Moved starts empty, so a press and release without any movement commits nothing; Base
        // keeps the picture as it was at the press.
        now_.emplace<Moving>(Moving{art, *selection_, press.Pixel, press.Secondary, std::nullopt, 0});
        return;
    }
    if (!art.Contains(press.Pixel)) {
        selection_.reset();
        return;
    }
    now_.emplace<Selecting>(Selecting{press.Pixel, art.Bounds()});
    // A press alone selects the single pixel under it.
    selection_ = TArtRect::Spanning(press.Pixel, press.Pixel);
}

bool TCanvasGesture::MoveTo(TArtPoint pixel)
{
    if (auto* stroke = std::get_if<TToolStroke>(&now_)) {
        stroke->MoveTo(pixel);
        return true;
    }
    if (const auto* selecting = std::get_if<Selecting>(&now_)) {
        selection_ = TArtRect::Spanning(selecting->Anchor, Clamped(selecting->Bounds, pixel));
        return true;
    }
    if (auto* moving = std::get_if<Moving>(&now_)) {
        MoveSelection(*moving, pixel);
        return true;
    }
    // Idle: nothing shown changes, as after a pick or an ignored press.
    return false;
}

// The move is made anew from the picture as it was at the press, so that
// what the selection passed over on the way comes back.
void TCanvasGesture::MoveSelection(Moving& moving, TArtPoint pixel)
{
    const int dx = pixel.X - moving.Start.X;
    const int dy = pixel.Y - moving.Start.Y;
    moving.Moved = moving.Base;
    moving.Changed = MoveArea(*moving.Moved, moving.From, dx, dy, moving.LeftBehind);
    // The selection is not clipped here and may reach past the picture's edges.
    selection_ = TArtRect{moving.From.Left + dx, moving.From.Top + dy, moving.From.Width, moving.From.Height};
}

std::optional<TGestureChange> TCanvasGesture::Release()
{
    std::optional<TGestureChange> change;
    if (const auto* stroke = std::get_if<TToolStroke>(&now_))
        change = TGestureChange{stroke->Result(), stroke->StatusText()};
    else if (auto* moving = std::get_if<Moving>(&now_); moving != nullptr && moving->Moved)
        change = TGestureChange{std::move(*moving->Moved), PixelsText("Moved", moving->Changed)};
    // Cancel runs after the picture has been moved out of Moved, and destroys the gesture; the
    // selection stays.
    Cancel();
    return change;
}

void TCanvasGesture::Cancel()
{
    now_.emplace<std::monostate>();
}

bool TCanvasGesture::Changing() const
{
    // A selection being drawn changes no pixel, so it does not count.
    return std::holds_alternative<TToolStroke>(now_) || std::holds_alternative<Moving>(now_);
}

const TCharacterArt* TCanvasGesture::Uncommitted() const
{
    // The pointer is into now_ and lasts only until Release or Cancel replaces the gesture.
    if (const auto* stroke = std::get_if<TToolStroke>(&now_))
        return &stroke->Result();
    if (const auto* moving = std::get_if<Moving>(&now_); moving != nullptr && moving->Moved)
        return &*moving->Moved;
    return nullptr;
}

void TCanvasGesture::FitSelection(const TCharacterArt& art)
{
    if (selection_)
        selection_ = ClipToPicture(art, *selection_);
    // A selection wholly outside the picture clips to an empty rectangle and is dropped.
    if (selection_ && selection_->Empty())
        selection_.reset();
}
