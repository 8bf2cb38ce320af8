// TfrmMain's commands beyond the pages' own buttons: the File and Edit menus
// with Ctrl+S, recent files, files dropped on the window, the row of palette
// pictures, the clipboard and the character editor's opening. Each acts on
// the page in front through RunCommand.
#include "app/TfrmMain.h"

#include "app/ClipboardBridge.h"
#include "app/PaletteThumbnails.h"
#include "app/PreviewImage.h"
#include "app/TfrmCharacter.h"
#include "editors/operations/FileRouting.h"
#include "editors/page/Editors.h"
#include "editors/page/PageEditor.h"
#include "platform/Stream.h"
#include "qvdib/QvDIB.h"
#include "ui_frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QRadioButton>
#include <QUrl>

namespace {

std::vector<std::string> LocalFiles(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    }
    return paths;
}

} // namespace

void TfrmMain::ConnectFrontPageCommands()
{
    Ui::TfrmMain& u = *ui_;
    connect(u.actOpenFrontFile, &QAction::triggered, this, [this] { RunCommand([this] { editors_->OpenFile(FrontPage()); }); });
    connect(u.actSaveFile, &QAction::triggered, this, [this] { RunCommand([this] { editors_->SaveFile(FrontPage()); }); });
    connect(u.actExit, &QAction::triggered, this, &QWidget::close);
    connect(u.actBackups, &QAction::toggled, this, [this](bool keep) {
        status_.BackupsOn = keep;
        ui_->actNumberedBackups->setEnabled(keep);
    });
    connect(u.actNumberedBackups, &QAction::toggled, this, [this](bool numbered) { status_.NumberedBackups = numbered; });
    connect(u.actUndo, &QAction::triggered, this, [this] { RunCommand([this] { editors_->Undo(FrontPage()); }); });
    // Ctrl+Y as well, the redo key of many editors on other systems.
    u.actRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(u.actRedo, &QAction::triggered, this, [this] { RunCommand([this] { editors_->Redo(FrontPage()); }); });
    connect(u.actLoadBmpMatched, &QAction::triggered, this,
            [this] { RunCommand([this] { editors_->LoadBmpMatched(FrontPage()); }); });
    connect(u.actTransparentIndex0, &QAction::toggled, this, [this](bool on) { status_.TransparentIndex0 = on; });
    connect(u.actLoadNewArt, &QAction::triggered, this, [this] { RunCommand([this] { editors_->LoadNewArt(FrontPage()); }); });
    connect(u.actCopyPicture, &QAction::triggered, this, [this] { RunCommand([this] { CopyPicture(); }); });
    // Coming back from another program, where a game file may have changed.
    // The program's own boxes keep it active, so no offer comes under one.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && editors_ && QApplication::activeModalWidget() == nullptr)
            RunCommand([this] { editors_->OfferReloads(); });
    });
    connect(u.actPastePicture, &QAction::triggered, this, [this] { RunCommand([this] { PastePicture(); }); });
    connect(u.actEditCharacter, &QAction::triggered, this, &TfrmMain::EditCharacter);
    // A click on a palette's picture is a click on its radio item, which runs
    // the preview refresh as the user's own choice.
    for (TPage page : {TPage::UNIT, TPage::WLDF}) {
        connect(Controls(page).preview, &TPreviewImage::DoubleClicked, this, &TfrmMain::EditCharacter);
        connect(Controls(page).thumbnails, &TPaletteThumbnails::PaletteClicked, this, [this, page](int slot) {
            QRadioButton* item = Controls(page).paletteItems[std::size_t(slot)];
            if (item->isEnabled() && !item->isChecked())
                item->click();
        });
    }
}

void TfrmMain::UpdateFrontPageActions()
{
    const PageControls& front = Controls(FrontPage());
    const bool open = front.marker != TPageMarker::NoFile;
    Ui::TfrmMain& u = *ui_;
    u.actUndo->setEnabled(front.canUndo);
    u.actRedo->setEnabled(front.canRedo);
    for (QAction* action : {u.actSaveFile, u.actCopyPicture, u.actPastePicture, u.actLoadBmpMatched, u.actLoadNewArt,
                            u.actEditCharacter})
        action->setEnabled(open);
}

void TfrmMain::RebuildRecentMenu()
{
    QMenu* menu = ui_->mnuRecent;
    menu->clear();
    int number = 1;
    for (const std::string& path : recent_.Paths()) {
        const QString text = QStringLiteral("&%1 %2").arg(number++).arg(QString::fromStdString(path));
        menu->addAction(text, this, [this, path] { RunCommand([this, path] { OpenNamedFile(path); }); });
    }
    if (!recent_.Paths().empty()) {
        menu->addSeparator();
        menu->addAction(tr("&Clear list"), this, [this] {
            recent_.Clear();
            RebuildRecentMenu();
        });
    }
    menu->setEnabled(!recent_.Paths().empty());
}

// A game file opens on the page its size names; a file of any other size is
// offered to the page in front, which refuses it with its usual box.
void TfrmMain::OpenNamedFile(const std::string& path)
{
    const std::int64_t size = TFileStream(path, TFileMode::fmOpenRegular).Size();
    const TBinLayout* layout = LayoutForFileSize(size);
    editors_->OpenFile(layout != nullptr ? layout->Page : FrontPage(), path);
}

void TfrmMain::DropFile(const std::string& path)
{
    editors_->OpenOrImport(FrontPage(), path);
}

void TfrmMain::DropFiles(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        RunCommand([this, &path] { DropFile(path); });
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!LocalFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    const std::vector<std::string> paths = LocalFiles(event->mimeData());
    if (paths.empty())
        return;
    event->acceptProposedAction();
    DropFiles(paths);
}

// Edit > Copy picture and Paste picture.
void TfrmMain::CopyPicture()
{
    QGuiApplication::clipboard()->setMimeData(PictureMimeData(editors_->Picture(FrontPage())).release());
    SetStatusText("Picture copied");
}

void TfrmMain::PastePicture()
{
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    const std::unique_ptr<TQvDIB> picture = offered != nullptr ? PictureFromMimeData(*offered) : nullptr;
    if (picture == nullptr) {
        ShowError("\r\nThe clipboard holds no picture.");
        return;
    }
    editors_->PastePicture(FrontPage(), *picture);
}

// Edit > Edit Character...: one character editor at a time, on the page in
// front.
void TfrmMain::EditCharacter()
{
    const TPage page = FrontPage();
    TPageEditor& editor = editors_->PageEditor(page);
    if (!editor.HasFile() || !editor.Layout().Offers(editor.ChosenCharacter(), editor.ChosenSlot()))
        return;
    if (characterEditor_ && characterEditor_->Page() != page)
        CloseCharacterEditor();
    if (!characterEditor_)
        RunCommand([this, page] { characterEditor_ = new TfrmCharacter(*this, page); });
    if (!characterEditor_)
        return;
    characterEditor_->show();
    characterEditor_->raise();
    characterEditor_->activateWindow();
}

void TfrmMain::CloseCharacterEditor()
{
    if (characterEditor_) {
        characterEditor_->close();
        delete characterEditor_.data();
    }
}

TfrmCharacter* TfrmMain::CharacterEditor() const
{
    return characterEditor_.data();
}
