#include "editors/page/PageEditor.h"

#include "editors/game/CharacterPicture.h"
#include "editors/page/FileChoice.h"
#include "editors/operations/FileRouting.h"
#include "editors/operations/Backups.h"
#include "editors/game/FileWrite.h"
#include "editors/game/NameList.h"
#include "editors/game/PathText.h"
#include "editors/page/RefusalBoxes.h"
#include "editors/page/WindowSave.h"
#include "editors/game/WldfLayout.h"

#include <memory>

namespace {

// What the two pages say differently.
struct TPageTexts {
    const char* OpenFilter;
    const char* SaveQuestion;
    const char* BitmapImportFilter;
};

constexpr const char* kNotSaved = "BIN file was not saved.";
constexpr const char* kFailedToSave = "Failed to save the BIN file.";

constexpr TPageTexts kUnitTexts = {
    "UNIT.BIN file (*.BIN)|*.bin",
    "UNIT.BIN has changed.\r\nDo you want to save?",
    "*.BMP|*.bmp",
};
// The question's line break is LF CR, as the program has always shown it.
constexpr TPageTexts kWldfTexts = {
    "WLDFACE.BIN files (*.bin)|*.bin",
    "WLDFACE.BIN file is changed.\n\rDo you want to save?",
    "16 color bitmap (*.BMP)|*.bmp",
};

const TPageTexts& TextsOf(TPage page)
{
    return page == TPage::UNIT ? kUnitTexts : kWldfTexts;
}

// The preview group box the picture is centred in, and the enlargement.
constexpr int kPreviewBoxWidth = 129;
constexpr int kPreviewBoxHeight = 137;
constexpr int kPreviewZoom = 2;

// Sets a flag for one scope, and clears it however the scope ends.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

} // namespace

TPageEditor::TPageEditor(const TBinLayout& layout, WindowPort& port, TAppliStatus& status)
    : layout_(layout), port_(port), status_(status), buffer_(layout.FileSize)
{
    MakePagePicture(picture_, layout_);
}

const std::string& TPageEditor::FileName() const
{
    return layout_.Page == TPage::UNIT ? status_.UNIT_FName : status_.WLDF_FName;
}

std::string& TPageEditor::MutableFileName()
{
    return layout_.Page == TPage::UNIT ? status_.UNIT_FName : status_.WLDF_FName;
}

bool& TPageEditor::Selecting()
{
    return layout_.Page == TPage::UNIT ? status_.UNIT_Selecting : status_.WLDF_Selecting;
}

const char* TPageEditor::BitmapImportFilter() const
{
    return TextsOf(layout_.Page).BitmapImportFilter;
}

void TPageEditor::OpenFile()
{
    if (!OfferToSaveChanges())
        return;
    TFileDialogSettings& dialog =
        PrepareDialog(port_, TFileDialog::opdF, TextsOf(layout_.Page).OpenFilter, ".bin", status_.WorkOrgDir);
    KeepFileNameWithExtension(dialog, ".bin");
    const std::string path = ChooseFile(port_, TFileDialog::opdF);
    if (!path.empty())
        ReadFile(path);
}

void TPageEditor::OpenFile(const std::string& path)
{
    if (OfferToSaveChanges())
        ReadFile(AbsolutePath(path));
}

bool TPageEditor::OfferToSaveChanges()
{
    if (Marker() != TPageMarker::Changed)
        return true;
    switch (port_.AskToSave(TextsOf(layout_.Page).SaveQuestion)) {
    case TSaveAnswer::Save:
        return SaveFile();
    case TSaveAnswer::DontSave:
        port_.SetStatusText(kNotSaved);
        return true;
    case TSaveAnswer::Cancel:
        break;
    }
    return false;
}

// The file becomes the page's when it has the exact size; its history starts afresh.
void TPageEditor::ReadFile(const std::string& path)
{
    const TPage page = layout_.Page;
    TGameFileRead read = ReadGameFile(path);
    if (read.File.Layout != &layout_) {
        port_.ShowError(FileSizeIncorrect(read.File.Bytes.size()));
        return;
    }
    buffer_ = read.File.Bytes;
    file_ = std::move(read.File);
    history_.Reset();
    declined_.reset();
    MutableFileName() = path;
    status_.WorkOrgDir = FolderOf(path);
    ShowMarker();
    ShowUndoState();
    port_.SetFileNameLabel(page, path);
    port_.AddRecentFile(path);
    port_.SetStatusText("BIN file (" + FileNameOf(path) + ") opened");
    FillList();
}

void TPageEditor::FillList()
{
    const TPage page = layout_.Page;
    port_.BringPageToFront(page);
    port_.SetComboItems(page, CharacterListItems(status_.AppPath, layout_.NameListFile, layout_.CharacterCount));
    for (TPageControl control : {TPageControl::No, TPageControl::Palettes, TPageControl::SaveBmp,
                                 TPageControl::SavePal, TPageControl::LoadBmp, TPageControl::LoadPal,
                                 TPageControl::Save})
        port_.EnableControl(page, control, true);
    if (page == TPage::WLDF)
        port_.EnableControl(page, TPageControl::SaveW4, true);
    port_.ChooseComboItem(page, 0);
    NoChange();
    port_.FocusCombo(page);
}

void TPageEditor::NoChange()
{
    const int character = ChosenCharacter();
    {
        // A toolkit that reports the choice below as a click must not draw yet.
        FlagScope selecting(Selecting());
        AdjustPaletteChoice(character);
    }
    if (layout_.SizesPreview)
        PlacePreview(character);
    SelectBmp();
}

// Only the palettes the character offers can be chosen; a choice beyond them
// falls back to "Palette 1", which every character offers.
void TPageEditor::AdjustPaletteChoice(int character)
{
    const TPage page = layout_.Page;
    const int offered = layout_.IsCharacter(character) ? layout_.SlotsOffered(character) : 1;
    const int chosen = port_.ChosenRadioItem(page);
    if (chosen != 0 && (offered == 1 || chosen >= offered))
        port_.ChooseRadioItem(page, 0);
    port_.EnableRadioItem(page, 1, offered >= 2);
    port_.EnableRadioItem(page, 2, offered >= 3);
}

// The picture shown twice its size, centred in the preview box.
void TPageEditor::PlacePreview(int character)
{
    const TPictureSize size = layout_.PictureSize(character);
    const int width = kPreviewZoom * size.Width;
    const int height = kPreviewZoom * size.Height;
    port_.SetPreviewBounds(layout_.Page, (kPreviewBoxWidth - width) / 2,
                           height / 20 + (kPreviewBoxHeight - height) / 2, width, height);
}

void TPageEditor::SelectBmp()
{
    if (Selecting())
        return;
    const int character = ChosenCharacter();
    const int slot = ChosenSlot();
    // Without a chosen character and palette there is nothing to show.
    if (layout_.Offers(character, slot))
        ShowPicture(character, slot);
}

void TPageEditor::ShowPicture(int character, int slot)
{
    DecodeCharacter(layout_, buffer_, character, slot, picture_);
    port_.SetPreviewPicture(layout_.Page, picture_);
    ShowPaletteThumbnails(character, slot);
}

// The shown picture serves for the chosen slot; the others are decoded anew.
void TPageEditor::ShowPaletteThumbnails(int character, int slot)
{
    std::vector<std::unique_ptr<TQvDIB>> others;
    std::vector<const TQvDIB*> pictures;
    for (int s = 0; s < layout_.SlotsOffered(character); ++s) {
        if (s == slot) {
            pictures.push_back(&picture_);
            continue;
        }
        others.push_back(std::make_unique<TQvDIB>());
        MakePagePicture(*others.back(), layout_);
        DecodeCharacter(layout_, buffer_, character, s, *others.back());
        pictures.push_back(others.back().get());
    }
    port_.SetPaletteThumbnails(layout_.Page, pictures, slot);
}

void TPageEditor::ChangeBuffer(const std::string& what, const std::function<void(std::span<std::uint8_t>)>& change)
{
    // The change works on a copy, so that one that raises leaves the buffer whole.
    std::vector<std::uint8_t> changed = buffer_;
    change(changed);
    buffer_.swap(changed); // changed now holds the buffer as it was
    history_.Record(std::move(changed), what);
    SelectBmp();
    port_.SetStatusText(what);
    ShowMarker();
    ShowUndoState();
}

void TPageEditor::Undo()
{
    if (history_.CanUndo())
        ShowHistoryStep("Undone: " + history_.Undo(buffer_));
}

void TPageEditor::Redo()
{
    if (history_.CanRedo())
        ShowHistoryStep("Redone: " + history_.Redo(buffer_));
}

// After an undo or redo: the preview shows the buffer, and the marker says
// whether it is the file's state. The rounding report spoke of an import the
// buffer may no longer hold, so it goes.
void TPageEditor::ShowHistoryStep(const std::string& status)
{
    SelectBmp();
    port_.SetStatusText(status);
    ShowMarker();
    port_.SetRoundingReport("");
    ShowUndoState();
}

TPageMarker TPageEditor::Marker() const
{
    if (!HasFile())
        return TPageMarker::NoFile;
    return history_.AtSavedState() ? TPageMarker::Unchanged : TPageMarker::Changed;
}

void TPageEditor::ShowMarker()
{
    port_.SetPageMarker(layout_.Page, Marker());
}

void TPageEditor::ShowUndoState()
{
    port_.SetUndoState(layout_.Page, history_.CanUndo(), history_.CanRedo());
}

bool TPageEditor::SaveFile()
{
    TGameFileSave request{buffer_, {}, BackupMode(), {}};
    TGameFileSaved saved = SaveGameFile(file_, request);
    while (saved.Asks != TSaveQuestion::None) {
        std::optional<bool>& answer = saved.Asks == TSaveQuestion::ReplaceChanged ? request.Answers.ReplaceChanged
                                                                                   : request.Answers.MakeWritable;
        answer = saved.Asks == TSaveQuestion::ReplaceChanged ? port_.AskQuestion(saved.Question)
                                                             : AskInBoxes(port_)(saved.Question);
        saved = SaveGameFile(file_, request);
    }
    if (!saved.Check.Passed())
        return RefuseSave(saved);
    port_.SetStatusText("BIN file (" + FileNameOf(FileName()) + ") saved");
    declined_.reset();
    history_.MarkSaved();
    ShowMarker();
    ShowUndoState();
    return true;
}

TBackupMode TPageEditor::BackupMode() const
{
    return !status_.BackupsOn ? TBackupMode::None
                               : status_.NumberedBackups ? TBackupMode::Numbered : TBackupMode::Original;
}

// A declined question leaves the file unsaved; a refusal of the target is
// shown in its box; a save that failed says why.
bool TPageEditor::RefuseSave(const TGameFileSaved& saved)
{
    if (saved.Failure == TSaveFailure::None) {
        ShowRefusal(port_, saved.Check);
        port_.SetStatusText(kNotSaved);
        return false;
    }
    port_.SetStatusText(kFailedToSave);
    port_.ShowError(saved.Failure == TSaveFailure::Backup ? saved.Check.Text + " File > Keep backup (.bak) turns that off."
                                                          : saved.Check.Text);
    return false;
}

std::optional<TFileStamp> TPageEditor::ChangedOnDisk() const
{
    std::optional<TFileStamp> now = StampOfFile(FileName());
    // A file gone from disk has nothing to lose or to reload.
    if (!file_.Stamp || !now || *now == *file_.Stamp)
        return std::nullopt;
    return now;
}

void TPageEditor::OfferReload()
{
    if (Marker() != TPageMarker::Unchanged)
        return;
    const std::optional<TFileStamp> now = ChangedOnDisk();
    if (!now || now == declined_)
        return;
    // Also when the reload fails (the file is no game file now): ask once.
    declined_ = now;
    if (port_.AskQuestion(FileNameOf(FileName()) + " was changed by another program. Reload it?"))
        OpenFile(FileName());
}

void TPageEditor::SaveW4()
{
    if (buffer_.size() < kWldface4Offset + kWldface4Size)
        return; // only WLDFACE.BIN has the block
    TFileDialogSettings& dialog = PrepareDialog(port_, TFileDialog::svdF, "WLDFACE4.BIN相当ファイル（*.BIN）|*.bin",
                                                ".bin", status_.WorkUserDir);
    dialog.FileName = "WLDFACE4.bin";
    const std::string path = ChooseFile(port_, TFileDialog::svdF);
    if (path.empty())
        return;
    if (!ConfirmSaveTarget(port_, path, true)) {
        port_.SetStatusText(kNotSaved);
        return;
    }
    const auto block = std::span<const std::uint8_t>(buffer_).subspan(kWldface4Offset, kWldface4Size);
    if (!SaveForWindow(port_, path, block, kFailedToSave))
        return;
    port_.SetStatusText("BIN file (" + FileNameOf(path) + ") saved");
}
