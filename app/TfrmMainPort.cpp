// TfrmMain as the window port: what the editors do to the window.
#include "app/TfrmMain.h"

#include "app/FileDialogWidgets.h"
#include "app/MessageBoxes.h"
#include "app/NewArtDialog.h"
#include "app/PaletteThumbnails.h"
#include "app/PathElision.h"
#include "app/PreviewImage.h"
#include "app/TabImages.h"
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

void TfrmMain::SetPageMarker(TPage page, TPageMarker marker)
{
    PageControls& c = Controls(page);
    c.marker = marker;
    const int index = ui_->pgcM->indexOf(c.tab);
    ui_->pgcM->setTabIcon(index, marker == TPageMarker::Changed     ? ChangedPageImage()
                                 : marker == TPageMarker::Unchanged ? OpenPageImage()
                                                                    : QIcon());
    UpdateTitle();
    UpdateFrontPageActions();
}

void TfrmMain::SetFileNameLabel(TPage page, const std::string& path)
{
    QLabel* label = Controls(page).fileName;
    const QFontMetrics metrics = label->fontMetrics();
    const int width = label->width();
    const auto fits = [&](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text)) <= width;
    };
    label->setText(QString::fromStdString(ElidePath(path, fits)));
    label->setToolTip(QString::fromStdString(path));
    Controls(page).path = path;
    UpdateTitle();
}

void TfrmMain::AddRecentFile(const std::string& path)
{
    recent_.Add(path);
    RebuildRecentMenu();
}

void TfrmMain::BringPageToFront(TPage page)
{
    bringingToFront_ = true;
    ui_->pgcM->setCurrentWidget(Controls(page).tab);
    bringingToFront_ = false;
}

void TfrmMain::EnableControl(TPage page, TPageControl control, bool enabled)
{
    const auto& controls = Controls(page).controls;
    const auto found = controls.find(control);
    if (found != controls.end())
        found->second->setEnabled(enabled);
}

void TfrmMain::EnableRadioItem(TPage page, int item, bool enabled)
{
    if (item >= 0 && item < 3)
        Controls(page).paletteItems[std::size_t(item)]->setEnabled(enabled);
}

int TfrmMain::ChosenRadioItem(TPage page) const
{
    return Controls(page).palettes->checkedId();
}

void TfrmMain::ChooseRadioItem(TPage page, int item)
{
    if (item >= 0 && item < 3)
        Controls(page).paletteItems[std::size_t(item)]->setChecked(true);
}

void TfrmMain::SetComboItems(TPage page, const std::vector<std::string>& items)
{
    QComboBox* combo = Controls(page).combo;
    combo->clear();
    for (const std::string& item : items)
        combo->addItem(QString::fromStdString(item));
    combo->setCurrentIndex(-1);
}

int TfrmMain::ChosenComboItem(TPage page) const
{
    return Controls(page).combo->currentIndex();
}

void TfrmMain::ChooseComboItem(TPage page, int index)
{
    Controls(page).combo->setCurrentIndex(index);
}

void TfrmMain::FocusCombo(TPage page)
{
    Controls(page).combo->setFocus();
}

void TfrmMain::SetPreviewPicture(TPage page, const TQvDIB& picture)
{
    Controls(page).preview->SetPicture(picture);
    emit PagePictureShown(page);
}

void TfrmMain::SetPreviewBounds(TPage page, int left, int top, int width, int height)
{
    Controls(page).preview->setGeometry(left, top, width, height);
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

std::string TfrmMain::RoundingReport() const
{
    return roundingPanel_->text().toStdString();
}

void TfrmMain::SetPaletteThumbnails(TPage page, const std::vector<const TQvDIB*>& pictures, int chosen)
{
    Controls(page).thumbnails->SetPictures(pictures, chosen);
}

void TfrmMain::SetUndoState(TPage page, bool canUndo, bool canRedo)
{
    PageControls& c = Controls(page);
    c.canUndo = canUndo;
    c.canRedo = canRedo;
    UpdateFrontPageActions();
}

std::optional<TNewArt> TfrmMain::PreviewNewArt(const TNewArtPreview& preview)
{
    TNewArtDialog dialog(preview, this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Result();
}
