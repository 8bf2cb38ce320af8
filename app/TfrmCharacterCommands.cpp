// TfrmCharacter's commands beyond the canvas: the clipboard, the selection
// commands (delete, flip, shift), swapping and replacing the two indices and
// copying a palette become the operations of ArtSelection and ArtPalette.
// Each change is one commit.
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

} // namespace

TArtRect TfrmCharacter::SelectionOrWhole() const
{
    return gesture_.Selection() ? *gesture_.Selection() : editing_.Art().Bounds();
}

// Out of the editor as indices, to the desktop as a picture in the palette's
// colours (a 4-bit BMP and a PNG).
void TfrmCharacter::CopySelection()
{
    if (!editing_.HasCharacter())
        return;
    const TIndexBlock block = CopyBlock(editing_.Art(), SelectionOrWhole());
    TQvDIB picture(false);
    PictureOfBlock(block, editing_.Art().Palettes[std::size_t(editing_.Slot())], picture);
    std::unique_ptr<QMimeData> copied = PictureMimeData(picture);
    const std::vector<std::uint8_t> bytes = EncodeIndexBlock(block);
    copied->setData(kIndicesMimeType, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    QGuiApplication::clipboard()->setMimeData(copied.release());
    statusBar()->showMessage(QString::fromStdString(PixelsText("Copied", block.Width * block.Height)));
}

void TfrmCharacter::CutSelection()
{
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
    if (offered != nullptr && offered->hasFormat(kIndicesMimeType)) {
        const QByteArray bytes = offered->data(kIndicesMimeType);
        block = DecodeIndexBlock({reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size())});
    } else if (const std::unique_ptr<TQvDIB> picture = offered ? PictureFromMimeData(*offered) : nullptr) {
        TIndexBlock matched;
        const TCheck check = BlockFromPicture(*picture, editing_.Art(),
                                              editing_.Art().Palettes[std::size_t(editing_.Slot())], matched);
        if (!check.Passed()) {
            main_.ShowError(check.Text);
            return;
        }
        block = std::move(matched);
    }
    if (!block) {
        main_.ShowError("\r\nThe clipboard holds no picture.");
        return;
    }
    const std::optional<TArtRect>& selection = gesture_.Selection();
    const TArtPoint at = selection ? TArtPoint{selection->Left, selection->Top} : TArtPoint{0, 0};
    gesture_.Select(ClipToPicture(editing_.Art(), {at.X, at.Y, block->Width, block->Height}));
    canvas_->SetSelection(gesture_.Selection());
    Change([&](TCharacterArt& art) { return PixelsText("Pasted", ::PasteBlock(art, *block, at)); });
}

void TfrmCharacter::DeleteSelection()
{
    if (!gesture_.Selection())
        return;
    const TArtRect area = *gesture_.Selection();
    Change([&](TCharacterArt& art) { return PixelsText("Cleared", FillArea(art, area, std::uint8_t(secondary_))); });
}

void TfrmCharacter::Flip(bool horizontal)
{
    const TArtRect area = SelectionOrWhole();
    Change([&](TCharacterArt& art) {
        return PixelsText("Flipped", horizontal ? FlipHorizontal(art, area) : FlipVertical(art, area));
    });
}

void TfrmCharacter::ShiftPicture(int dx, int dy)
{
    Change([&](TCharacterArt& art) { return PixelsText("Shifted", ShiftWrapped(art, dx, dy)); });
}

void TfrmCharacter::SwapPrimaryAndSecondary()
{
    Change([this](TCharacterArt& art) {
        SwapIndices(art, std::uint8_t(primary_), std::uint8_t(secondary_));
        return SwappedText(primary_, secondary_);
    });
}

void TfrmCharacter::ReplacePrimaryBySecondary()
{
    Change([this](TCharacterArt& art) {
        return ReplacedText(primary_, secondary_, ReplaceIndex(art, std::uint8_t(primary_), std::uint8_t(secondary_)));
    });
}

void TfrmCharacter::CopyPaletteTo(int slot)
{
    const int from = editing_.Slot();
    Change([from, slot](TCharacterArt& art) {
        CopyPalette(art, from, slot);
        return PaletteCopiedText(from, slot);
    });
}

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
