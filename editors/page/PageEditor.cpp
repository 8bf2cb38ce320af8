#include "editors/page/PageEditor.h"

#include "editors/game/CharacterPicture.h"
#include "editors/game/NameList.h"
#include "editors/game/PathText.h"
#include "editors/game/WldfLayout.h"
#include "editors/operations/FileRouting.h"
#include "editors/page/FileChoice.h"
#include "editors/page/RefusalBoxes.h"
#include "editors/page/WindowSave.h"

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
    ShowState();
    port_.AddRecentFile(path);
    port_.SetStatusText("BIN file (" + FileNameOf(path) + ") opened");
    FillList();
}

void TPageEditor::FillList()
{
    characters_ = CharacterListItems(status_.AppPath, layout_.NameListFile, layout_.CharacterCount);
    enabled_ = true;
    NoChange(0);
    port_.BringPageToFront(layout_.Page); // with the list filled, for the focus to go to it
}

void TPageEditor::NoChange(int character)
{
    character_ = character;
    AdjustPaletteChoice();
    ShowState();
    ShowChosen();
}

// Only the palettes the character offers can be chosen; a choice beyond them
// falls back to "Palette 1", which every character offers.
void TPageEditor::AdjustPaletteChoice()
{
    const int offered = PalettesOffered();
    if (slot_ != 0 && (offered == 1 || slot_ >= offered))
        slot_ = 0;
}

int TPageEditor::PalettesOffered() const
{
    return layout_.IsCharacter(character_) ? layout_.SlotsOffered(character_) : 1;
}

void TPageEditor::SelectBmp(int slot)
{
    if (slot != slot_) {
        slot_ = slot;
        ShowState();
    }
    ShowChosen();
}

// Without a chosen character and palette there is nothing to show.
void TPageEditor::ShowChosen()
{
    if (layout_.Offers(character_, slot_))
        ShowPicture(character_, slot_);
}

void TPageEditor::ShowPicture(int character, int slot)
{
    DecodeCharacter(layout_, buffer_, character, slot, picture_);
    ShowPictures(character, slot);
}

void TPageEditor::ShowState()
{
    port_.ShowPage(layout_.Page, TPageView{FileName(), Marker(), enabled_, characters_, character_, PalettesOffered(),
                                           slot_, history_.CanUndo(), history_.CanRedo()});
}

// The shown picture serves for the chosen slot; the others are decoded anew.
void TPageEditor::ShowPictures(int character, int slot)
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
    port_.ShowPictures(layout_.Page, TPagePictures{picture_, pictures, slot});
}

void TPageEditor::ChangeBuffer(const std::string& what, const std::function<void(std::span<std::uint8_t>)>& change)
{
    // The change works on a copy, so that one that raises leaves the buffer whole.
    std::vector<std::uint8_t> changed = buffer_;
    change(changed);
    buffer_.swap(changed); // changed now holds the buffer as it was
    history_.Record(std::move(changed), what);
    ShowChosen();
    port_.SetStatusText(what);
    ShowState();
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
    ShowChosen();
    port_.SetStatusText(status);
    ShowState();
    port_.SetRoundingReport("");
}

TPageMarker TPageEditor::Marker() const
{
    if (!HasFile())
        return TPageMarker::NoFile;
    return history_.AtSavedState() ? TPageMarker::Unchanged : TPageMarker::Changed;
}

bool TPageEditor::SaveFile()
{
    TGameFileSave request{buffer_, {}, BackupMode(), {}};
    TGameFileSaved saved = SaveGameFile(file_, request);
    while (saved.Asks != TSaveQuestion::None) {
        Answer(saved, request.Answers);
        saved = SaveGameFile(file_, request);
    }
    if (!saved.Check.Passed())
        return RefuseSave(saved);
    port_.SetStatusText("BIN file (" + FileNameOf(FileName()) + ") saved");
    declined_.reset();
    history_.MarkSaved();
    ShowState();
    return true;
}

// A save's question in the window's way: whether to replace another program's
// change with Yes and No, whether to make a read-only file writable in a
// warning box.
void TPageEditor::Answer(const TGameFileSaved& saved, TSaveAnswers& answers)
{
    if (saved.Asks == TSaveQuestion::ReplaceChanged)
        answers.ReplaceChanged = port_.AskQuestion(saved.Question);
    else
        answers.MakeWritable = AskInBoxes(port_)(saved.Question);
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
