// TfrmMain as the window port: what the editors do to the window.
#include "app/TfrmMain.h"

#include "app/FileDialogWidgets.h"
#include "app/MessageBoxes.h"
#include "app/NewArtDialog.h"
#include "app/PaletteThumbnails.h"
#include "app/PathElision.h"
#include "app/PreviewImage.h"
#include "app/TabImages.h"
#include "editors/game/BinLayout.h"
#include "ui_frmMain.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

bool TfrmMain::ShowWarning(const std::string& text)
{
    return ShowWarningBox(this, text);
}

void TfrmMain::ShowError(const std::string& text)
{
    ShowErrorBox(this, text);
}

bool TfrmMain::AskQuestion(const std::string& text)
{
    return ShowQuestionBox(this, text);
}

TSaveAnswer TfrmMain::AskToSave(const std::string& question)
{
    return ShowSaveQuestionBox(this, question);
}

TYesNoCancel TfrmMain::AskYesNoCancel(const std::string& text)
{
    return ShowYesNoCancelBox(this, text);
}

void TfrmMain::SetStatusText(const std::string& text)
{
    statusPanel_->setText(QString::fromStdString(text));
}

std::string TfrmMain::StatusText() const
{
    return statusPanel_->text().toStdString();
}

void TfrmMain::ShowPage(TPage page, const TPageView& view)
{
    PageControls& c = Controls(page);
    // ShowFileName records the path it shows in c.path, so the label is elided again only when the
    // file changes.
    if (view.File != c.path)
        ShowFileName(page, view.File);
    for (QWidget* command : c.commands)
        command->setEnabled(view.Enabled);
    ShowCharacters(c, view);
    ShowPalettes(c, view);
    c.canUndo = view.CanUndo;
    c.canRedo = view.CanRedo;
    // ShowMarker runs after canUndo and canRedo are stored, and it also refreshes the title and
    // the front-page actions.
    ShowMarker(page, view.Marker);
}

void TfrmMain::ShowMarker(TPage page, TPageMarker marker)
{
    PageControls& c = Controls(page);
    c.marker = marker;
    const int index = ui_->pgcM->indexOf(c.tab);
    // Changed gets the changed image, Unchanged the open image, and any other marker clears the
    // tab's icon.
    ui_->pgcM->setTabIcon(index, marker == TPageMarker::Changed     ? ChangedPageImage()
                                 : marker == TPageMarker::Unchanged ? OpenPageImage()
                                                                    : QIcon());
    UpdateTitle();
    UpdateFrontPageActions();
}

void TfrmMain::ShowFileName(TPage page, const std::string& path)
{
    QLabel* label = Controls(page).fileName;
    // The path is shortened to fit the label's width at this moment, measured in the label's own
    // font; the tooltip keeps the full path.
    const QFontMetrics metrics = label->fontMetrics();
    const int width = label->width();
    const auto fits = [&](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text)) <= width;
    };
    label->setText(QString::fromStdString(ElidePath(path, fits)));
    label->setToolTip(QString::fromStdString(path));
    Controls(page).path = path;
}

// The list is filled anew only when its items change; choosing from code
// never runs the user's handler (activated is the user's signal only).
void TfrmMain::ShowCharacters(PageControls& c, const TPageView& view)
{
    QComboBox* combo = c.combo;
    // Items are compared one by one and the loop stops at the first difference; three items shown
    // against four offered means a refill.
    bool same = combo->count() == int(view.Characters.size());
    for (int i = 0; same && i < combo->count(); ++i)
        same = combo->itemText(i).toStdString() == view.Characters[std::size_t(i)];
    if (!same) {
        combo->clear();
        for (const std::string& item : view.Characters)
            combo->addItem(QString::fromStdString(item));
    }
    // This runs even when the list is kept; an index of -1 leaves no item chosen.
    combo->setCurrentIndex(view.Character);
}

// Palette 1 is always offered; a click on an item is the user's only.
void TfrmMain::ShowPalettes(PageControls& c, const TPageView& view)
{
    // Only items 1 and 2 are switched: with PalettesOffered 2, item 1 is enabled and item 2
    // disabled.
    for (int i = 1; i < 3; ++i)
        c.paletteItems[std::size_t(i)]->setEnabled(i < view.PalettesOffered);
    // A Palette outside 0..2, such as -1, leaves the checked item as it was.
    if (view.Palette >= 0 && view.Palette < 3)
        c.paletteItems[std::size_t(view.Palette)]->setChecked(true);
}

void TfrmMain::ShowPictures(TPage page, const TPagePictures& pictures)
{
    PageControls& c = Controls(page);
    // UNIT.BIN's characters differ in size: the preview takes each one's.
    if (LayoutOf(page).SizesPreview)
        c.preview->setGeometry(PreviewBounds(pictures.Preview.GetWidth(), pictures.Preview.GetHeight()));
    c.preview->SetPicture(pictures.Preview);
    c.thumbnails->SetPictures(pictures.Thumbnails, pictures.Chosen);
    // Emitted only after both the preview and the thumbnails hold the new pictures.
    emit PagePictureShown(page);
}

void TfrmMain::AddRecentFile(const std::string& path)
{
    recent_.Add(path);
    // The menu is rebuilt from the recent list, so it must be updated first.
    RebuildRecentMenu();
}

void TfrmMain::BringPageToFront(TPage page)
{
    // The flag is set only while the tab switches, so code run by that switch can tell it apart
    // from a user's tab click.
    bringingToFront_ = true;
    ui_->pgcM->setCurrentWidget(Controls(page).tab);
    bringingToFront_ = false;
    // Focus goes to the character list after the switch.
    Controls(page).combo->setFocus();
}

TFileDialogSettings& TfrmMain::Dialog(TFileDialog dialog)
{
    return dialogs_[dialog];
}

bool TfrmMain::ExecuteDialog(TFileDialog dialog)
{
    return ExecuteFileDialog(this, dialog, dialogs_[dialog]);
}

void TfrmMain::SetRoundingReport(const std::string& text)
{
    roundingPanel_->setText(QString::fromStdString(text));
}

TPageMarker TfrmMain::PageMarker(TPage page) const
{
    return Controls(page).marker;
}

int TfrmMain::ChosenRadioItem(TPage page) const
{
    // Returns -1 when no palette button is checked.
    return Controls(page).palettes->checkedId();
}

int TfrmMain::ChosenComboItem(TPage page) const
{
    // Returns -1 when the character list is empty.
    return Controls(page).combo->currentIndex();
}

std::string TfrmMain::RoundingReport() const
{
    return roundingPanel_->text().toStdString();
}

std::optional<TNewArt> TfrmMain::PreviewNewArt(const TNewArtPreview& preview)
{
    TNewArtDialog dialog(preview, this);
    // The result is read only after the dialog is accepted; a cancel or close gives no art.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Result();
}
