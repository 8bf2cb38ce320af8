// TfrmCharacter's input: mouse gestures on the canvas become tool strokes,
// picks, selections and moves; the clipboard and selection commands become
// the operations of ArtSelection and ArtPalette. Each change is one commit.
#include "app/TfrmCharacter.h"

#include "app/CharacterCanvas.h"
#include "app/ClipboardBridge.h"
#include "app/TfrmMain.h"
#include "editors/art/ArtClipboard.h"
#include "editors/art/ArtPalette.h"
#include "qvdib/QvDIB.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QStatusBar>

namespace {

// The editor's own clipboard format: indices, exact, between its windows.
const QString kIndicesMimeType = QStringLiteral("application/x-vxr-character-indices");

// Any editor tool not named here, the pencil among them, draws freehand. CanvasPressed handles the
// eyedropper and the selection tool before it gets here.
TDrawingTool DrawingToolOf(TEditorTool tool, Qt::KeyboardModifiers modifiers)
{
    switch (tool) {
    case TEditorTool::Line:
        return TDrawingTool::Line;
    case TEditorTool::Rectangle:
        // Shift while drawing a rectangle fills it.
        return modifiers & Qt::ShiftModifier ? TDrawingTool::FilledRectangle : TDrawingTool::Rectangle;
    case TEditorTool::FilledRectangle:
        return TDrawingTool::FilledRectangle;
    case TEditorTool::Fill:
        return TDrawingTool::Fill;
    default:
        return TDrawingTool::Pencil;
    }
}

// Keeps a dragged point on the art, so a drag past an edge spans to that edge. On 32 x 32 art,
// (40, -3) becomes (31, 0).
TArtPoint Clamped(const TCharacterArt& art, TArtPoint p)
{
    return {std::clamp(p.X, 0, art.Width() - 1), std::clamp(p.Y, 0, art.Height() - 1)};
}

} // namespace

// Only one gesture runs at a time: a press is ignored while a stroke, a move or a selection drag
// from an earlier press is still active, so a second button cannot start another gesture before
// the release.
void TfrmCharacter::CanvasPressed(TArtPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (!editing_.HasCharacter() || stroke_ || moveStart_ || selectionAnchor_)
        return;
    // Holding Alt turns any tool into the eyedropper for this press, so the left and right buttons
    // pick the primary and secondary index without a change of tool.
    if (tool_ == TEditorTool::Eyedropper || (modifiers & Qt::AltModifier)) {
        PickIndex(pixel, button);
        return;
    }
    if (tool_ == TEditorTool::Select) {
        if (button != Qt::LeftButton)
            return;
        // A press inside the current selection starts a move and keeps the selection's rectangle
        // as it was at the press; a press anywhere else replaces the selection.
        if (selection_ && selection_->Contains(pixel)) {
            moveStart_ = pixel;
            moveFrom_ = *selection_;
        } else {
            StartSelection(pixel);
        }
        return;
    }
    // The right button paints with the secondary index; the left and any other button paint with
    // the primary.
    const int index = button == Qt::RightButton ? secondary_ : primary_;
    stroke_.emplace(DrawingToolOf(tool_, modifiers), editing_.Art(), pixel, std::uint8_t(index));
    // The stroke's result is only shown until the release commits it, so the art being edited
    // stays unchanged while the mouse is down.
    ShowUncommitted(stroke_->Result());
}

void TfrmCharacter::CanvasDragged(TArtPoint pixel)
{
    if (stroke_) {
        stroke_->MoveTo(pixel);
        ShowUncommitted(stroke_->Result());
    } else if (selectionAnchor_) {
        // The anchor stays where the press was and the other corner follows the clamped mouse, so
        // dragging up or left also spans a valid rectangle.
        selection_ = TArtRect::Spanning(*selectionAnchor_, Clamped(editing_.Art(), pixel));
        canvas_->SetSelection(selection_);
    } else if (moveStart_) {
        const int dx = pixel.X - moveStart_->X;
        const int dy = pixel.Y - moveStart_->Y;
        // Each drag event starts again from the committed art and uses the total offset from the
        // press, so offsets never add up across events. Pressing at (5, 5) and dragging to (8, 4)
        // gives dx = 3 and dy = -1, and a selection at (2, 2, 4 x 4) is shown at (5, 1, 4 x 4).
        // MoveArea gets the secondary index as well.
        moved_ = editing_.Art();
        movedPixels_ = MoveArea(*moved_, moveFrom_, dx, dy, std::uint8_t(secondary_));
        selection_ = TArtRect{moveFrom_.Left + dx, moveFrom_.Top + dy, moveFrom_.Width, moveFrom_.Height};
        canvas_->SetSelection(selection_);
        ShowUncommitted(*moved_);
    }
}

void TfrmCharacter::CanvasReleased()
{
    if (stroke_) {
        // The stroke is taken out and cleared before Commit runs, so no gesture is active during
        // the commit.
        const TToolStroke stroke = std::move(*stroke_);
        stroke_.reset();
        Commit(stroke.Result(), stroke.StatusText());
    } else if (moveStart_) {
        moveStart_.reset();
        // A press inside the selection that is released without a drag leaves moved_ empty and
        // commits nothing.
        if (moved_) {
            const TCharacterArt moved = std::move(*moved_);
            moved_.reset();
            Commit(moved, PixelsText("Moved", movedPixels_));
        }
    }
    // Only the drag anchor is dropped here; the selection itself stays for copy, cut, delete and
    // flip.
    selectionAnchor_.reset();
}

void TfrmCharacter::PickIndex(TArtPoint pixel, Qt::MouseButton button)
{
    // A pick outside the art does nothing. ChooseIndex gets true for the right button.
    if (editing_.Art().Contains(pixel))
        ChooseIndex(editing_.Art().At(pixel), button == Qt::RightButton);
}

void TfrmCharacter::StartSelection(TArtPoint pixel)
{
    // A press outside the art clears the selection and starts no drag.
    if (!editing_.Art().Contains(pixel)) {
        selection_.reset();
        canvas_->SetSelection(selection_);
        return;
    }
    selectionAnchor_ = pixel;
    // A new selection begins as the span of the single pressed pixel and grows as CanvasDragged
    // moves its other corner.
    selection_ = TArtRect::Spanning(pixel, pixel);
    canvas_->SetSelection(selection_);
}

TArtRect TfrmCharacter::SelectionOrWhole() const
{
    // Copy and flip use this, so without a selection they act on the whole art.
    return selection_ ? *selection_ : editing_.Art().Bounds();
}

// Out of the editor as indices, to the desktop as a picture in the palette's
// colours (a 4-bit BMP and a PNG).
void TfrmCharacter::CopySelection()
{
    if (!editing_.HasCharacter())
        return;
    // The block is taken from the editing art, not from a preview of a move or stroke in progress.
    const TIndexBlock block = CopyBlock(editing_.Art(), SelectionOrWhole());
    TQvDIB picture(false);
    // The desktop picture is drawn in the palette of the slot being edited, so each slot gives
    // different colours for the same indices.
    PictureOfBlock(block, editing_.Art().Palettes[std::size_t(editing_.Slot())], picture);
    std::unique_ptr<QMimeData> copied = PictureMimeData(picture);
    const std::vector<std::uint8_t> bytes = EncodeIndexBlock(block);
    copied->setData(kIndicesMimeType, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    // The clipboard takes ownership of the mime data, so the unique_ptr gives it up here.
    QGuiApplication::clipboard()->setMimeData(copied.release());
    // The count is the block's area: an 8 x 4 block reports 32 pixels.
    statusBar()->showMessage(QString::fromStdString(PixelsText("Copied", block.Width * block.Height)));
}

void TfrmCharacter::CutSelection()
{
    // Without a selection the whole art is copied but nothing is cleared, because DeleteSelection
    // returns early.
    CopySelection();
    DeleteSelection();
}

// Indices from an editor go in as they are; a picture from the desktop
// through the palette matching. Either lands at the selection's top-left
// corner (or the picture's) and becomes the selection.
void TfrmCharacter::PasteBlock()
{
    if (!editing_.HasCharacter())
        return;
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    std::optional<TIndexBlock> block;
    // The editor's own index format is checked first, so a copy from another editor window keeps
    // its exact indices even when a picture is offered as well.
    if (offered != nullptr && offered->hasFormat(kIndicesMimeType)) {
        const QByteArray bytes = offered->data(kIndicesMimeType);
        block = DecodeIndexBlock({reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size())});
    } else if (const std::unique_ptr<TQvDIB> picture = offered ? PictureFromMimeData(*offered) : nullptr) {
        TIndexBlock matched;
        const TCheck check = BlockFromPicture(*picture, editing_.Art(),
                                              editing_.Art().Palettes[std::size_t(editing_.Slot())], matched);
        // A picture that cannot be matched to the palette stops the paste with the check's own
        // text and changes nothing.
        if (!check.Passed()) {
            main_.ShowError(check.Text);
            return;
        }
        block = std::move(matched);
    }
    // Reached when neither format produced a block.
    if (!block) {
        main_.ShowError("\r\nThe clipboard holds no picture.");
        return;
    }
    // A selection at (4, 6) pastes the block at (4, 6); without a selection the block goes to (0,
    // 0).
    const TArtPoint at = selection_ ? TArtPoint{selection_->Left, selection_->Top} : TArtPoint{0, 0};
    // The new selection takes the block's size, clipped to the art, so an immediate move or delete
    // acts on exactly what was pasted.
    selection_ = ClipToPicture(editing_.Art(), {at.X, at.Y, block->Width, block->Height});
    canvas_->SetSelection(selection_);
    Change([&](TCharacterArt& art) { return PixelsText("Pasted", ::PasteBlock(art, *block, at)); });
}

void TfrmCharacter::DeleteSelection()
{
    if (!selection_)
        return;
    const TArtRect area = *selection_;
    // Cleared pixels take the secondary index. The area is copied before Change so the lambda does
    // not depend on selection_.
    Change([&](TCharacterArt& art) { return PixelsText("Cleared", FillArea(art, area, std::uint8_t(secondary_))); });
}

void TfrmCharacter::Flip(bool horizontal)
{
    // The area is fixed before the change, so a flip without a selection mirrors the whole art.
    const TArtRect area = SelectionOrWhole();
    Change([&](TCharacterArt& art) {
        return PixelsText("Flipped", horizontal ? FlipHorizontal(art, area) : FlipVertical(art, area));
    });
}

void TfrmCharacter::ShiftPicture(int dx, int dy)
{
    // A shift always acts on the whole picture and ignores the selection; pixels pushed off one
    // edge come back at the other.
    Change([&](TCharacterArt& art) { return PixelsText("Shifted", ShiftWrapped(art, dx, dy)); });
}

void TfrmCharacter::SwapPrimaryAndSecondary()
{
    // The swap covers the whole art, not just the selection, and the status text names both
    // indices.
    Change([this](TCharacterArt& art) {
        SwapIndices(art, std::uint8_t(primary_), std::uint8_t(secondary_));
        return SwappedText(primary_, secondary_);
    });
}

void TfrmCharacter::ReplacePrimaryBySecondary()
{
    Change([this](TCharacterArt& art) {
        // The status text reports how many pixels were replaced.
        return ReplacedText(primary_, secondary_, ReplaceIndex(art, std::uint8_t(primary_), std::uint8_t(secondary_)));
    });
}

void TfrmCharacter::CopyPaletteTo(int slot)
{
    // The source slot is read once and captured by value with the target, so the lambda does not
    // read editor state.
    const int from = editing_.Slot();
    Change([from, slot](TCharacterArt& art) {
        CopyPalette(art, from, slot);
        return PaletteCopiedText(from, slot);
    });
}

// The menu lists each palette except the one being edited, numbered from 1: with three palettes
// and slot 1 in use, it shows "Palette 1" and "Palette 3". It reads the current slot and palette
// count, so it must be built again after either changes.
void TfrmCharacter::RebuildPaletteMenu()
{
    copyPaletteMenu_->clear();
    const int count = int(editing_.Art().Palettes.size());
    for (int slot = 0; slot < count; ++slot) {
        if (slot == editing_.Slot())
            continue;
        copyPaletteMenu_->addAction(tr("Palette %1").arg(slot + 1), this, [this, slot] { CopyPaletteTo(slot); });
    }
    copyPaletteMenu_->setEnabled(count > 1);
}
