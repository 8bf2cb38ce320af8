#include "app/TfrmCharacter.h"

#include "app/CharacterCanvas.h"
#include "app/ColourEditor.h"
#include "app/EditorPlace.h"
#include "app/PalettePanel.h"
#include "app/TfrmMain.h"
#include "editors/ArtClipboard.h"
#include "editors/ArtPalette.h"
#include "editors/PageEditor.h"
#include "qvdib/QvDIB.h"
#include "editors/Editors.h"
#include "editors/NameList.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

// The zoom the editor opens at, and the size of its window the first time.
constexpr int kStartZoom = 8;
constexpr QSize kStartSize(760, 560);

// The hexadecimal digit a key stands for, with or without Shift: the digits
// themselves and, for keyboards that send the shifted symbol, the symbols of
// the digits on a US keyboard.
std::optional<int> DigitOfKey(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    if (key >= Qt::Key_A && key <= Qt::Key_F)
        return 10 + key - Qt::Key_A;
    static const std::map<int, int> kShifted = {
        {Qt::Key_ParenRight, 0}, {Qt::Key_Exclam, 1},  {Qt::Key_At, 2},        {Qt::Key_NumberSign, 3},
        {Qt::Key_Dollar, 4},     {Qt::Key_Percent, 5}, {Qt::Key_AsciiCircum, 6}, {Qt::Key_Ampersand, 7},
        {Qt::Key_Asterisk, 8},   {Qt::Key_ParenLeft, 9}};
    const auto found = kShifted.find(key);
    return found != kShifted.end() ? std::optional<int>(found->second) : std::nullopt;
}

const char* PageName(TPage page)
{
    return page == TPage::UNIT ? "UNIT.BIN" : "WLDFACE.BIN";
}

} // namespace

TfrmCharacter::TfrmCharacter(TfrmMain& main, TPage page)
    : QMainWindow(&main, Qt::Window), main_(main), page_(page), editing_(main.Editors().PageEditor(page))
{
    setObjectName(QStringLiteral("frmCharacter"));
    setAttribute(Qt::WA_DeleteOnClose);
    BuildLayout();
    BuildActions();
    BuildMenus();
    connect(&main_, &TfrmMain::PagePictureShown, this, [this](TPage shown) {
        if (shown == page_ && !stroke_ && !moveStart_ && !showingOnPage_)
            Follow();
    });
    RestorePlace();
    Follow();
}

TfrmCharacter::~TfrmCharacter() = default;

void TfrmCharacter::BuildLayout()
{
    canvas_ = new TCharacterCanvas;
    canvas_->setObjectName(QStringLiteral("cnvCharacter"));
    canvas_->setFocusPolicy(Qt::StrongFocus);
    scroll_ = new QScrollArea;
    scroll_->setWidget(canvas_);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    panel_ = new TPalettePanel;
    panel_->setObjectName(QStringLiteral("pnlPalette"));
    panel_->setFixedWidth(panel_->sizeHint().width());
    auto* central = new QWidget;
    auto* layout = new QHBoxLayout(central);
    layout->addWidget(scroll_, 1);
    layout->addWidget(panel_, 0, Qt::AlignTop);
    setCentralWidget(central);
    cursorLabel_ = new QLabel;
    cursorLabel_->setObjectName(QStringLiteral("stbCursor"));
    zoomLabel_ = new QLabel;
    statusBar()->addPermanentWidget(cursorLabel_);
    statusBar()->addPermanentWidget(zoomLabel_);

    connect(canvas_, &TCharacterCanvas::Pressed, this, &TfrmCharacter::CanvasPressed);
    connect(canvas_, &TCharacterCanvas::Dragged, this, [this](TArtPoint p) { CanvasDragged(p); });
    connect(canvas_, &TCharacterCanvas::Released, this, [this] { CanvasReleased(); });
    connect(canvas_, &TCharacterCanvas::Hovered, this, &TfrmCharacter::ShowCursor);
    connect(canvas_, &TCharacterCanvas::ZoomWheel, this, [this](int steps) { SetZoom(canvas_->Zoom() + steps); });
    connect(panel_, &TPalettePanel::PrimaryChosen, this, [this](int index) { ChooseIndex(index, false); });
    connect(panel_, &TPalettePanel::SecondaryChosen, this, [this](int index) { ChooseIndex(index, true); });
    connect(panel_, &TPalettePanel::ColourEditRequested, this, &TfrmCharacter::EditColour);
    connect(panel_, &TPalettePanel::PaletteChosen, this,
            [this](int slot) { Run([this, slot] { editing_.ChoosePalette(slot); }); });
    canvas_->SetZoom(kStartZoom);
}

QAction* TfrmCharacter::AddAction(const char* name, const QString& text, const QList<QKeySequence>& keys,
                                  const std::function<void()>& run)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, run);
    addAction(action);
    return action;
}

void TfrmCharacter::AddToolAction(TEditorTool tool, const char* name, const QString& text, const QKeySequence& key)
{
    QAction* action = AddAction(name, text, {key}, [this, tool] { tool_ = tool; });
    action->setCheckable(true);
    action->setToolTip(text.split(QLatin1Char('\t')).first().remove(QLatin1Char('&')) + QStringLiteral(" (") +
                       key.toString(QKeySequence::NativeText) + QStringLiteral(")"));
    tools_->addAction(action);
    toolActions_[tool] = action;
}

void TfrmCharacter::BuildActions()
{
    tools_ = new QActionGroup(this);
    tools_->setExclusive(true);
    AddToolAction(TEditorTool::Pencil, "actPencil", tr("&Pencil"), QKeySequence(Qt::Key_P));
    AddToolAction(TEditorTool::Line, "actLine", tr("&Line"), QKeySequence(Qt::Key_L));
    AddToolAction(TEditorTool::Rectangle, "actRectangle", tr("&Rectangle"), QKeySequence(Qt::Key_R));
    AddToolAction(TEditorTool::FilledRectangle, "actFilledRectangle", tr("Filled r&ectangle"),
                  QKeySequence(Qt::SHIFT | Qt::Key_R));
    AddToolAction(TEditorTool::Fill, "actFill", tr("&Flood fill"), QKeySequence(Qt::Key_G));
    AddToolAction(TEditorTool::Eyedropper, "actEyedropper", tr("&Eyedropper"), QKeySequence(Qt::Key_I));
    AddToolAction(TEditorTool::Select, "actSelect", tr("&Select"), QKeySequence(Qt::Key_M));
    ChooseTool(TEditorTool::Pencil);

    AddAction("actZoomIn", tr("Zoom &in"), {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)},
              [this] { SetZoom(canvas_->Zoom() + 1); });
    AddAction("actZoomOut", tr("Zoom &out"), {QKeySequence(Qt::Key_Minus)}, [this] { SetZoom(canvas_->Zoom() - 1); });
    AddAction("actFit", tr("&Fit to window"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { FitToWindow(); });
    const auto toggle = [this](const char* name, const QString& text, QKeySequence key, bool on,
                               void (TCharacterCanvas::*set)(bool)) {
        QAction* action = AddAction(name, text, {key}, [] {});
        action->setCheckable(true);
        action->setChecked(on);
        connect(action, &QAction::toggled, canvas_, set);
    };
    toggle("actPixelGrid", tr("&Pixel grid"), QKeySequence(Qt::CTRL | Qt::Key_G), canvas_->PixelGrid(),
           &TCharacterCanvas::SetPixelGrid);
    toggle("actTileGrid", tr("&Tile grid (8 x 8)"), QKeySequence(Qt::CTRL | Qt::Key_T), canvas_->TileGrid(),
           &TCharacterCanvas::SetTileGrid);
    toggle("actIndexNumbers", tr("&Index numbers"), QKeySequence(Qt::CTRL | Qt::Key_N), canvas_->IndexNumbers(),
           &TCharacterCanvas::SetIndexNumbers);

    AddAction("actUndo", tr("&Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { Run([this] { editing_.Undo(); }); });
    AddAction("actRedo", tr("&Redo"),
              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
              [this] { Run([this] { editing_.Redo(); }); });
    AddAction("actCopy", tr("&Copy"), {QKeySequence(Qt::CTRL | Qt::Key_C)}, [this] { Run([this] { CopySelection(); }); });
    AddAction("actCut", tr("Cu&t"), {QKeySequence(Qt::CTRL | Qt::Key_X)}, [this] { Run([this] { CutSelection(); }); });
    AddAction("actPaste", tr("&Paste"), {QKeySequence(Qt::CTRL | Qt::Key_V)}, [this] { Run([this] { PasteBlock(); }); });
    AddAction("actDelete", tr("&Delete"), {QKeySequence(Qt::Key_Delete)}, [this] { DeleteSelection(); });
    AddAction("actSelectNone", tr("Select &none"), {QKeySequence(Qt::Key_Escape)}, [this] {
        selection_.reset();
        canvas_->SetSelection(selection_);
    });
    AddAction("actFlipHorizontal", tr("Flip &horizontally"), {QKeySequence(Qt::Key_H)}, [this] { Flip(true); });
    AddAction("actFlipVertical", tr("Flip &vertically"), {QKeySequence(Qt::Key_V)}, [this] { Flip(false); });
    AddAction("actShiftLeft", tr("Shift &left"), {QKeySequence(Qt::CTRL | Qt::Key_Left)}, [this] { ShiftPicture(-1, 0); });
    AddAction("actShiftRight", tr("Shift &right"), {QKeySequence(Qt::CTRL | Qt::Key_Right)}, [this] { ShiftPicture(1, 0); });
    AddAction("actShiftUp", tr("Shift &up"), {QKeySequence(Qt::CTRL | Qt::Key_Up)}, [this] { ShiftPicture(0, -1); });
    AddAction("actShiftDown", tr("Shift &down"), {QKeySequence(Qt::CTRL | Qt::Key_Down)}, [this] { ShiftPicture(0, 1); });
    AddAction("actSwapIndices", tr("&Swap primary and secondary indices"), {}, [this] { SwapPrimaryAndSecondary(); });
    AddAction("actReplaceIndex", tr("&Replace primary by secondary in the pixels"), {},
              [this] { ReplacePrimaryBySecondary(); });
    AddAction("actEditColour", tr("&Edit colour of the primary index..."), {}, [this] { EditColour(primary_); });
    AddAction("actSaveFile", tr("&Save file"), {QKeySequence(Qt::CTRL | Qt::Key_S)},
              [this] { Run([this] { main_.Editors().SaveFile(page_); }); });
    AddAction("actClose", tr("&Close"), {QKeySequence(Qt::CTRL | Qt::Key_W)}, [this] { close(); });
}

void TfrmCharacter::BuildMenus()
{
    const auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (name == nullptr)
                menu->addSeparator();
            else
                menu->addAction(Action(name));
        }
    };
    add(menuBar()->addMenu(tr("&File")), {"actSaveFile", nullptr, "actClose"});
    add(menuBar()->addMenu(tr("&Edit")), {"actUndo", "actRedo", nullptr, "actCut", "actCopy", "actPaste", "actDelete",
                                          "actSelectNone", nullptr, "actFlipHorizontal", "actFlipVertical",
                                          "actShiftLeft", "actShiftRight", "actShiftUp", "actShiftDown"});
    add(menuBar()->addMenu(tr("&View")), {"actZoomIn", "actZoomOut", "actFit", nullptr, "actPixelGrid", "actTileGrid",
                                          "actIndexNumbers"});
    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    for (QAction* action : tools_->actions())
        tools->addAction(action);
    QMenu* palette = menuBar()->addMenu(tr("&Palette"));
    add(palette, {"actEditColour", "actSwapIndices", "actReplaceIndex"});
    copyPaletteMenu_ = palette->addMenu(tr("&Copy palette to"));
    copyPaletteMenu_->setObjectName(QStringLiteral("mnuCopyPalette"));

    QToolBar* bar = addToolBar(tr("Tools"));
    bar->setObjectName(QStringLiteral("tbrTools"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setMovable(false);
    for (QAction* action : tools_->actions())
        bar->addAction(action);
    bar->addSeparator();
    for (const char* name : {"actZoomOut", "actZoomIn", "actFit"})
        bar->addAction(Action(name));
}

QAction* TfrmCharacter::Action(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name));
}

void TfrmCharacter::ChooseTool(TEditorTool tool)
{
    tool_ = tool;
    toolActions_.at(tool)->setChecked(true);
}

void TfrmCharacter::Follow()
{
    stroke_.reset();
    moved_.reset();
    if (!editing_.Follow()) {
        close();
        return;
    }
    const TCharacterArt& art = editing_.Art();
    if (selection_)
        selection_ = ClipToPicture(art, *selection_);
    if (selection_ && selection_->Empty())
        selection_.reset();
    canvas_->SetSelection(selection_);
    setWindowTitle(tr("Character %1, palette %2 - %3")
                       .arg(QString::fromStdString(CharacterNumber(editing_.Character())))
                       .arg(editing_.Slot() + 1)
                       .arg(QString::fromLatin1(PageName(page_))));
    RebuildPaletteMenu();
    ShowCommitted();
}

void TfrmCharacter::ShowArt(const TCharacterArt& art)
{
    canvas_->SetArt(art, art.Palettes[std::size_t(editing_.Slot())]);
    panel_->SetArt(art, editing_.Slot());
    panel_->SetIndices(primary_, secondary_);
    ShowCursor(cursor_);
}

void TfrmCharacter::ShowUncommitted(const TCharacterArt& art)
{
    ShowArt(art);
    std::vector<std::unique_ptr<TQvDIB>> pictures;
    std::vector<const TQvDIB*> shown;
    for (const TGamePalette& palette : art.Palettes) {
        pictures.push_back(std::make_unique<TQvDIB>(false));
        PictureOfBlock(CopyBlock(art, art.Bounds()), palette, *pictures.back());
        shown.push_back(pictures.back().get());
    }
    showingOnPage_ = true;
    main_.SetPreviewPicture(page_, *shown[std::size_t(editing_.Slot())]);
    main_.SetPaletteThumbnails(page_, shown, editing_.Slot());
    showingOnPage_ = false;
    pageShowsUncommitted_ = true;
}

void TfrmCharacter::ShowCommitted()
{
    ShowArt(editing_.Art());
    if (pageShowsUncommitted_) {
        pageShowsUncommitted_ = false;
        Run([this] { editing_.Page().SelectBmp(); });
    }
}

QString TfrmCharacter::CursorText() const
{
    return cursorLabel_->text();
}

void TfrmCharacter::ShowCursor(TArtPoint pixel)
{
    cursor_ = pixel;
    const TCharacterArt& art = stroke_ ? stroke_->Result() : editing_.Art();
    if (!editing_.HasCharacter() || !art.Contains(pixel)) {
        cursorLabel_->setText(QString());
        return;
    }
    cursorLabel_->setText(tr("x %1, y %2, index %3")
                              .arg(pixel.X)
                              .arg(pixel.Y)
                              .arg(QString::fromStdString(IndexDigit(art.At(pixel)))));
}

void TfrmCharacter::SetZoom(int zoom)
{
    canvas_->SetZoom(zoom);
    zoomLabel_->setText(tr("%1x").arg(canvas_->Zoom()));
}

void TfrmCharacter::FitToWindow()
{
    const TCharacterArt& art = editing_.Art();
    const QSize room = scroll_->viewport()->size();
    if (art.Width() > 0 && art.Height() > 0)
        SetZoom(std::min(room.width() / art.Width(), room.height() / art.Height()));
}

void TfrmCharacter::Run(const std::function<void()>& command)
{
    main_.RunCommand(command);
}

void TfrmCharacter::Commit(const TCharacterArt& art, const std::string& what)
{
    Run([&] {
        if (editing_.Commit(art, what))
            statusBar()->showMessage(QString::fromStdString(what));
    });
    ShowCommitted();
}

void TfrmCharacter::Change(const std::function<std::string(TCharacterArt&)>& operation)
{
    if (!editing_.HasCharacter())
        return;
    TCharacterArt art = editing_.Art();
    const std::string what = operation(art);
    Commit(art, what);
}

void TfrmCharacter::ChooseIndex(int index, bool secondary)
{
    (secondary ? secondary_ : primary_) = index;
    panel_->SetIndices(primary_, secondary_);
    statusBar()->showMessage(secondary ? tr("Secondary index %1").arg(QString::fromStdString(IndexDigit(index)))
                                       : tr("Primary index %1").arg(QString::fromStdString(IndexDigit(index))));
}

void TfrmCharacter::EditColour(int index)
{
    if (!editing_.HasCharacter())
        return;
    const int slot = editing_.Slot();
    TColourEditor dialog(index, ColourOfWord(editing_.Art().Palettes[std::size_t(slot)][std::size_t(index)]), this);
    // The canvas shows each colour as it is chosen; only OK stores it.
    connect(&dialog, &TColourEditor::ColourChanged, this, [this, slot, index](const TGameColour& colour) {
        TCharacterArt art = editing_.Art();
        SetColour(art, slot, index, colour);
        ShowUncommitted(art);
    });
    if (dialog.exec() != QDialog::Accepted) {
        ShowCommitted();
        return;
    }
    const TGameColour colour = dialog.Colour();
    Change([&](TCharacterArt& art) {
        SetColour(art, slot, index, colour);
        return ColourSetText(index, colour);
    });
}

void TfrmCharacter::keyPressEvent(QKeyEvent* event)
{
    const std::optional<int> digit = DigitOfKey(event->key());
    const Qt::KeyboardModifiers others = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (!digit || others != Qt::NoModifier) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    const bool shifted = (event->modifiers() & Qt::ShiftModifier) || event->key() < Qt::Key_0 ||
                         (event->key() > Qt::Key_9 && event->key() < Qt::Key_A);
    ChooseIndex(*digit, shifted);
}

void TfrmCharacter::RestorePlace()
{
    resize(kStartSize);
    SetZoom(kStartZoom);
    if (const std::optional<TEditorPlace>& place = main_.EditorPlace()) {
        resize(place->Width, place->Height);
        move(place->Left, place->Top);
    }
}

// Written into the settings with the main window's place, at exit.
void TfrmCharacter::SavePlace()
{
    main_.EditorPlace() = TEditorPlace{x(), y(), width(), height()};
}

void TfrmCharacter::closeEvent(QCloseEvent* event)
{
    SavePlace();
    event->accept();
}
