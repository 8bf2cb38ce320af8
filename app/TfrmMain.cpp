// TfrmMain's construction, its settings at start and exit, the page in front
// and the pages' own buttons and lists.
#include "app/TfrmMain.h"

#include "app/EditorPlace.h"
#include "app/FileDialogWidgets.h"
#include "app/MessageBoxes.h"
#include "app/PaletteThumbnails.h"
#include "app/PathElision.h"
#include "app/PreviewImage.h"
#include "app/Settings.h"
#include "app/TabImages.h"
#include "app/WindowFont.h"
#include "app/WindowStyle.h"
#include "editors/game/BinLayout.h"
#include "editors/page/Editors.h"
#include "platform/Exceptions.h"
#include "platform/Stream.h"
#include "ui_frmMain.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>

#include <cstring>

namespace {

constexpr int kClientWidth = 537;
constexpr int kClientHeight = 348;
constexpr int kStatusBarHeight = 19;

// Each page other than UNIT maps to the second of the two entries in pages_.
int PageIndex(TPage page)
{
    return page == TPage::UNIT ? 0 : 1;
}

} // namespace

TStartup TStartup::FromApplication()
{
    // The folder of the running executable, converted to a std::string.
    return TStartup{QCoreApplication::applicationDirPath().toStdString()};
}

TfrmMain::TfrmMain(const TStartup& startup, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TfrmMain>())
{
    // The order matters: setupUi creates the widgets that CollectControls stores, and
    // CollectControls creates the button groups that ConnectCommands connects. FormCreate runs
    // last because it creates editors_ and updates the actions from the page controls.
    ui_->setupUi(this);
    setFont(JapaneseWindowFont());
    ApplyWindowStyle(*this);
    // There is no maximize button; together with the fixed size from FitToClientArea, this keeps
    // the window at one size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    statusPanel_ = new QLabel(this);
    statusPanel_->setObjectName(QStringLiteral("stbMPanel"));
    // The status panel takes the stretch, and the rounding panel stays at the right as a permanent
    // widget.
    statusBar()->addWidget(statusPanel_, 1);
    roundingPanel_ = new QLabel(this);
    roundingPanel_->setObjectName(QStringLiteral("stbMRounding"));
    roundingPanel_->setToolTip(tr("Colours of the last import that the game's 32 steps a component changed"));
    statusBar()->addPermanentWidget(roundingPanel_);
    // Needed for dragEnterEvent and dropEvent to receive files.
    setAcceptDrops(true);
    CollectControls();
    ConnectCommands();
    ConnectFrontPageCommands();
    FitToClientArea();
    FormCreate(startup);
}

TfrmMain::~TfrmMain()
{
    // The character editor is closed before FormDestroy destroys the editors. FormDestroy goes
    // through RunCommand, so a settings file that cannot be written shows a box instead of
    // throwing out of the destructor.
    CloseCharacterEditor();
    RunCommand([this] { FormDestroy(); });
}

// The client area below the menu is 537 x 348: the pages, then a 19-pixel
// status bar. The window keeps that size.
void TfrmMain::FitToClientArea()
{
    // The pages get 348 - 19 = 329 pixels of height; the window adds the menu bar's height on top
    // of the 348.
    ui_->centralwidget->setFixedSize(kClientWidth, kClientHeight - kStatusBarHeight);
    statusBar()->setFixedHeight(kStatusBarHeight);
    setFixedSize(kClientWidth, menuBar()->sizeHint().height() + kClientHeight);
}

void TfrmMain::CollectControls()
{
    // The button group is parented to the page's group box, so Qt deletes it with the box. Each
    // radio item's id is its palette slot from 0 to 2, so checkedId gives the slot, or -1 when
    // none is checked.
    const auto collect = [this](TPage page, QWidget* tab, QLabel* fileName, QComboBox* combo, QGroupBox* group,
                                std::array<QRadioButton*, 3> items, TPreviewImage* preview,
                                TPaletteThumbnails* thumbnails) {
        PageControls& c = Controls(page);
        c.tab = tab;
        c.fileName = fileName;
        c.combo = combo;
        c.paletteItems = items;
        c.preview = preview;
        c.thumbnails = thumbnails;
        c.palettes = new QButtonGroup(group);
        for (int i = 0; i < 3; ++i)
            c.palettes->addButton(items[std::size_t(i)], i);
        // The combo box and radio group come first in a page's commands; the page's buttons are
        // appended below.
        c.commands = {combo, group};
    };
    Ui::TfrmMain& u = *ui_;
    collect(TPage::UNIT, u.tabUNIT, u.lblUNIT_FName, u.cboUNIT_No, u.rdgUNIT,
            {u.rdgUNIT_Item0, u.rdgUNIT_Item1, u.rdgUNIT_Item2}, u.imgUNIT, u.thbUNIT_All);
    collect(TPage::WLDF, u.tabWLDF, u.lblWLDF_FName, u.cboWLDF_No, u.rdgWLDF,
            {u.rdgWLDF_Item0, u.rdgWLDF_Item1, u.rdgWLDF_Item2}, u.imgWLDF, u.thbWLDF_All);
    Controls(TPage::UNIT).commands.insert(Controls(TPage::UNIT).commands.end(),
                                          {u.btnUNIT_SaveBmp, u.btnUNIT_SavePal, u.btnUNIT_LoadBmp, u.btnUNIT_LoadPal,
                                           u.btnUNIT_Save});
    // Only the WLDF page also has the SaveW4 button.
    Controls(TPage::WLDF).commands.insert(Controls(TPage::WLDF).commands.end(),
                                          {u.btnWLDF_SaveBmp, u.btnWLDF_SavePal, u.btnWLDF_LoadBmp, u.btnWLDF_LoadPal,
                                           u.btnWLDF_Save, u.btnWLDF_SaveW4});
}

// Menu items and controls run actions; actions and buttons run handlers. Only
// a user's choice in a combo box or radio group runs a handler: choosing from
// code (QComboBox::setCurrentIndex, QAbstractButton::setChecked) does not.
void TfrmMain::ConnectCommands()
{
    Ui::TfrmMain& u = *ui_;
    connect(u.actUNIT_OpenFile, &QAction::triggered, this, &TfrmMain::actUNIT_OpenFileExecute);
    connect(u.actWLDF_OpenFile, &QAction::triggered, this, &TfrmMain::actWLDF_OpenFileExecute);
    connect(u.actUNIT_NoChange, &QAction::triggered, this, &TfrmMain::actUNIT_NoChangeExecute);
    connect(u.actWLDF_NoChange, &QAction::triggered, this, &TfrmMain::actWLDF_NoChangeExecute);
    connect(u.actUNIT_SelectBmp, &QAction::triggered, this, &TfrmMain::actUNIT_SelectBmpExecute);
    connect(u.actWLDF_SelectBmp, &QAction::triggered, this, &TfrmMain::actWLDF_SelectBmpExecute);
    connect(u.cboUNIT_No, &QComboBox::activated, u.actUNIT_NoChange, &QAction::trigger);
    connect(u.cboWLDF_No, &QComboBox::activated, u.actWLDF_NoChange, &QAction::trigger);
    connect(Controls(TPage::UNIT).palettes, &QButtonGroup::idClicked, u.actUNIT_SelectBmp, &QAction::trigger);
    connect(Controls(TPage::WLDF).palettes, &QButtonGroup::idClicked, u.actWLDF_SelectBmp, &QAction::trigger);
    connect(u.btnUNIT_SaveBmp, &QPushButton::clicked, this, &TfrmMain::btnUNIT_SaveBmpClick);
    connect(u.btnUNIT_SavePal, &QPushButton::clicked, this, &TfrmMain::btnUNIT_SavePalClick);
    connect(u.btnUNIT_LoadBmp, &QPushButton::clicked, this, &TfrmMain::btnUNIT_LoadBmpClick);
    connect(u.btnUNIT_LoadPal, &QPushButton::clicked, this, &TfrmMain::btnUNIT_LoadPalClick);
    connect(u.btnUNIT_Save, &QPushButton::clicked, this, &TfrmMain::btnUNIT_SaveClick);
    connect(u.btnWLDF_SaveBmp, &QPushButton::clicked, this, &TfrmMain::btnWLDF_SaveBmpClick);
    connect(u.btnWLDF_SavePal, &QPushButton::clicked, this, &TfrmMain::btnWLDF_SavePalClick);
    connect(u.btnWLDF_LoadBmp, &QPushButton::clicked, this, &TfrmMain::btnWLDF_LoadBmpClick);
    connect(u.btnWLDF_LoadPal, &QPushButton::clicked, this, &TfrmMain::btnWLDF_LoadPalClick);
    connect(u.btnWLDF_Save, &QPushButton::clicked, this, &TfrmMain::btnWLDF_SaveClick);
    connect(u.btnWLDF_SaveW4, &QPushButton::clicked, this, &TfrmMain::btnWLDF_SaveW4Click);
    // Unlike the combo boxes and radio groups, the tab widget emits currentChanged for changes
    // made from code as well, so pgcMChange runs for those too.
    connect(u.pgcM, &QTabWidget::currentChanged, this, &TfrmMain::pgcMChange);
}

// Start-up: the settings folder, the working folders, the window's place, then
// the two page pictures.
void TfrmMain::FormCreate(const TStartup& startup)
{
    // AppPath is set first, because each later read takes its files from that folder.
    status_.AppPath = ChooseSettingsFolder(startup.ExecutableFolder);
    ReadUserData(status_);
    ReadOptions(status_);
    const TWindowPlace place = ReadWindowPlace(status_.AppPath);
    // Only the position is restored; the size is fixed by FitToClientArea.
    move(place.Left, place.Top);
    recent_ = ReadRecentFiles(status_.AppPath);
    editorPlace_ = ReadEditorPlace(status_.AppPath);
    RebuildRecentMenu();
    // The editors are created only after all settings are in status_.
    editors_ = std::make_unique<TEditors>(*this, status_);
    ui_->actBackups->setChecked(status_.BackupsOn);
    ui_->actNumberedBackups->setChecked(status_.NumberedBackups);
    // Numbered backups can only be switched while backups are on; the toggled handler of
    // actBackups keeps this rule afterwards.
    ui_->actNumberedBackups->setEnabled(status_.BackupsOn);
    ui_->actTransparentIndex0->setChecked(status_.TransparentIndex0);
    UpdateFrontPageActions();
}

// Shut-down: both settings files, then the pictures. A file that cannot be
// written ends the shut-down there; its error is shown by RunCommand.
void TfrmMain::FormDestroy()
{
    WriteUserData(status_);
    WriteWindowPlace(status_, TWindowPlace{y(), x()}, recent_);
    // The editor's place is written only once the character editor has recorded one.
    if (editorPlace_)
        WriteEditorPlace(status_.AppPath, *editorPlace_);
    // The editors are destroyed last, after the settings have been written.
    editors_.reset();
}

void TfrmMain::RunCommand(const std::function<void()>& command)
{
    // The library's Exception is caught before std::exception, so its system error number can be
    // added. A value of 0 means no system reason, and then only the message is shown.
    try {
        command();
    } catch (const Exception& error) { // the library's text, then the system's reason when one is known
        ShowExceptionBox(this, error.SystemError() != 0 ? error.Message() + "\r\n" + std::strerror(error.SystemError())
                                                        : error.Message());
    } catch (const std::exception& error) {
        ShowExceptionBox(this, error.what());
    } catch (...) {
        ShowExceptionBox(this, "Unknown error");
    }
}

// The window stays open when the user cancels at a save question, when a
// save fails and when the query itself raises: closing would lose the edits.
void TfrmMain::closeEvent(QCloseEvent* event)
{
    bool mayClose = false;
    // If CloseQuery throws, mayClose stays false and the window stays open.
    RunCommand([this, &mayClose] { mayClose = editors_->CloseQuery(); });
    if (mayClose) {
        // The character editor is closed before the window accepts the close.
        CloseCharacterEditor();
        event->accept();
    } else {
        event->ignore();
    }
}

void TfrmMain::pgcMChange(int)
{
    UpdateTitle();
    UpdateFrontPageActions();
    // While bringingToFront_ is set, the status text is kept, so a message that comes with a page
    // switch requested by an editor is not wiped.
    if (!bringingToFront_)
        SetStatusText("");
}

TPage TfrmMain::FrontPage() const
{
    // Any current widget other than the WLDF tab counts as the UNIT page.
    return ui_->pgcM->currentWidget() == Controls(TPage::WLDF).tab ? TPage::WLDF : TPage::UNIT;
}

void TfrmMain::UpdateTitle()
{
    const PageControls& front = Controls(FrontPage());
    if (front.path.empty()) {
        setWindowTitle(QStringLiteral("VXR UNIT/WLDFACE"));
        return;
    }
    const QString name = QFileInfo(QString::fromStdString(front.path)).fileName();
    // Qt replaces "[*]" with "*" only while windowModified is true, so an unchanged file shows
    // "UNIT.BIN - VXR UNIT/WLDFACE".
    setWindowTitle(name + QStringLiteral("[*] - VXR UNIT/WLDFACE"));
    setWindowModified(front.marker == TPageMarker::Changed);
}

void TfrmMain::actUNIT_OpenFileExecute() { RunCommand([this] { editors_->OpenFile(TPage::UNIT); }); }
void TfrmMain::actWLDF_OpenFileExecute() { RunCommand([this] { editors_->OpenFile(TPage::WLDF); }); }
// The user's choices go to the page editor by value; it keeps them.
void TfrmMain::actUNIT_NoChangeExecute()
{
    // currentIndex is -1 when the combo box has no current item.
    RunCommand([this] { editors_->NoChange(TPage::UNIT, Controls(TPage::UNIT).combo->currentIndex()); });
}
void TfrmMain::actWLDF_NoChangeExecute()
{
    RunCommand([this] { editors_->NoChange(TPage::WLDF, Controls(TPage::WLDF).combo->currentIndex()); });
}
void TfrmMain::actUNIT_SelectBmpExecute()
{
    // checkedId is -1 when no palette item is checked.
    RunCommand([this] { editors_->SelectBmp(TPage::UNIT, Controls(TPage::UNIT).palettes->checkedId()); });
}
void TfrmMain::actWLDF_SelectBmpExecute()
{
    RunCommand([this] { editors_->SelectBmp(TPage::WLDF, Controls(TPage::WLDF).palettes->checkedId()); });
}
void TfrmMain::btnUNIT_SaveBmpClick() { RunCommand([this] { editors_->SaveBmp(TPage::UNIT); }); }
void TfrmMain::btnUNIT_SavePalClick() { RunCommand([this] { editors_->SavePal(TPage::UNIT); }); }
void TfrmMain::btnUNIT_LoadBmpClick() { RunCommand([this] { editors_->LoadBmp(TPage::UNIT); }); }
void TfrmMain::btnUNIT_LoadPalClick() { RunCommand([this] { editors_->LoadPal(TPage::UNIT); }); }
void TfrmMain::btnUNIT_SaveClick() { RunCommand([this] { editors_->SaveFile(TPage::UNIT); }); }
void TfrmMain::btnWLDF_SaveBmpClick() { RunCommand([this] { editors_->SaveBmp(TPage::WLDF); }); }
void TfrmMain::btnWLDF_SavePalClick() { RunCommand([this] { editors_->SavePal(TPage::WLDF); }); }
void TfrmMain::btnWLDF_LoadBmpClick() { RunCommand([this] { editors_->LoadBmp(TPage::WLDF); }); }
void TfrmMain::btnWLDF_LoadPalClick() { RunCommand([this] { editors_->LoadPal(TPage::WLDF); }); }
void TfrmMain::btnWLDF_SaveClick() { RunCommand([this] { editors_->SaveFile(TPage::WLDF); }); }
void TfrmMain::btnWLDF_SaveW4Click() { RunCommand([this] { editors_->SaveW4(); }); }

TfrmMain::PageControls& TfrmMain::Controls(TPage page)
{
    // Both overloads map the page through PageIndex, so they always pick the same entry.
    return pages_[std::size_t(PageIndex(page))];
}

const TfrmMain::PageControls& TfrmMain::Controls(TPage page) const
{
    return pages_[std::size_t(PageIndex(page))];
}
