// TfrmCharacter's window: its layout, what it shows, the mouse on the canvas,
// the keys and its place on the screen.
#include "app/TfrmCharacter.h"

#include "app/CharacterCanvas.h"
#include "app/ColourEditor.h"
#include "app/EditorPlace.h"
#include "app/PalettePanel.h"
#include "app/TfrmMain.h"
#include "editors/art/ArtClipboard.h"
#include "editors/art/ArtPalette.h"
#include "editors/page/Editors.h"
#include "editors/game/NameList.h"
#include "editors/page/PageEditor.h"
#include "qvdib/QvDIB.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStatusBar>

namespace {

// The zoom the editor opens at, and the size of its window the first time.
constexpr int kStartZoom = 8;
// The editor opens at this size and zoom even when a stored place follows, so a window with no
// saved place still gets a sensible size.
constexpr QSize kStartSize(760, 560);

// The hexadecimal digit a key stands for, with or without Shift: the digits
// themselves and, for keyboards that send the shifted symbol, the symbols of
// the digits on a US keyboard.
std::optional<int> DigitOfKey(int key)
{
    // Works by key code ranges: Key_C gives 10 + 2 = 12, and Key_7 gives 7. Qt reports letter keys
    // in upper case, so a and A give the same code.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    if (key >= Qt::Key_A && key <= Qt::Key_F)
        return 10 + key - Qt::Key_A;
    // Maps shifted symbols back to their digits, so Shift+2 sent as Key_At gives 2. Any other key
    // gives nullopt.
    static const std::map<int, int> kShifted = {
        {Qt::Key_ParenRight, 0}, {Qt::Key_Exclam, 1},  {Qt::Key_At, 2},        {Qt::Key_NumberSign, 3},
        {Qt::Key_Dollar, 4},     {Qt::Key_Percent, 5}, {Qt::Key_AsciiCircum, 6}, {Qt::Key_Ampersand, 7},
        {Qt::Key_Asterisk, 8},   {Qt::Key_ParenLeft, 9}};
    const auto found = kShifted.find(key);
    return found != kShifted.end() ? std::optional<int>(found->second) : std::nullopt;
}

// A digit's key as such, or the symbol Shift makes of it.
bool IsDigitKey(int key)
{
    // True only for unshifted digit and letter keys. A symbol from the table above is false, which
    // keyPressEvent treats as a sign that Shift was held.
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_F);
}

// Middle and extra buttons all become Other.
TCanvasButton CanvasButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return TCanvasButton::Left;
    case Qt::RightButton:
        return TCanvasButton::Right;
    default:
        return TCanvasButton::Other;
    }
}

} // namespace

// editing_ binds to the main window's editor of this page. The layout comes before the actions
// because the view toggles read the canvas's current settings. Actions come before menus because
// the menus look actions up by name.
TfrmCharacter::TfrmCharacter(TfrmMain& main, TPage page)
    : QMainWindow(&main, Qt::Window), main_(main), page_(page), editing_(main.Editors().PageEditor(page))
{
    setObjectName(QStringLiteral("frmCharacter"));
    setAttribute(Qt::WA_DeleteOnClose);
    BuildLayout();
    BuildActions();
    BuildMenus();
    // Ignores the page's signal while a gesture is changing pixels, so Follow does not cancel the
    // stroke. It also ignores the signal while this window is drawing the preview itself, which
    // would otherwise loop back into Follow.
    connect(&main_, &TfrmMain::PagePictureShown, this, [this](TPage shown) {
        if (shown == page_ && !gesture_.Changing() && !showingOnPage_)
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
    // StrongFocus lets the canvas take the keyboard both from a click and from Tab.
    canvas_->setFocusPolicy(Qt::StrongFocus);
    scroll_ = new QScrollArea;
    scroll_->setWidget(canvas_);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    panel_ = new TPalettePanel;
    panel_->setObjectName(QStringLiteral("pnlPalette"));
    // Fixed at its hinted width so that all spare width goes to the scroll area, which has stretch
    // 1.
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
    // Each wheel step adds or removes one zoom step from the canvas's current zoom.
    connect(canvas_, &TCharacterCanvas::ZoomWheel, this, [this](int steps) { SetZoom(canvas_->Zoom() + steps); });
    connect(panel_, &TPalettePanel::PrimaryChosen, this, [this](int index) { ChooseIndex(index, false); });
    connect(panel_, &TPalettePanel::SecondaryChosen, this, [this](int index) { ChooseIndex(index, true); });
    connect(panel_, &TPalettePanel::ColourEditRequested, this, &TfrmCharacter::EditColour);
    // A palette choice changes the page, so it runs as a main-window command.
    connect(panel_, &TPalettePanel::PaletteChosen, this,
            [this](int slot) { Run([this, slot] { editing_.ChoosePalette(slot); }); });
    // Only the canvas is set here; the zoom label gets its text through SetZoom in RestorePlace.
    canvas_->SetZoom(kStartZoom);
}

QAction* TfrmCharacter::Action(const char* name) const
{
    // Returns nullptr when no child action has that object name.
    return findChild<QAction*>(QString::fromLatin1(name));
}

void TfrmCharacter::ChooseTool(TEditorTool tool)
{
    tool_ = tool;
    // at() throws std::out_of_range for a tool that BuildToolActions never registered.
    toolActions_.at(tool)->setChecked(true);
}

void TfrmCharacter::Follow()
{
    // Any gesture in progress belonged to the old character, so it is dropped before anything is
    // read again. If the page has nothing left to edit, the window closes.
    gesture_.Cancel();
    if (!editing_.Follow()) {
        close();
        return;
    }
    gesture_.FitSelection(editing_.Art());
    canvas_->SetSelection(gesture_.Selection());
    // The palette slot is 0-based in editing_ and is shown from 1, so slot 0 reads as palette 1.
    setWindowTitle(tr("Character %1, palette %2 - %3")
                       .arg(QString::fromStdString(CharacterNumber(editing_.Character())))
                       .arg(editing_.Slot() + 1)
                       .arg(QString::fromLatin1(LayoutOf(page_).KindName)));
    // The copy-palette menu leaves out the chosen slot, so the menu must be rebuilt whenever the
    // slot may have changed.
    RebuildPaletteMenu();
    ShowCommitted();
}

void TfrmCharacter::ShowArt(const TCharacterArt& art)
{
    // The canvas gets only the chosen slot's palette; the panel gets the whole art and the slot.
    canvas_->SetArt(art, art.Palettes[std::size_t(editing_.Slot())]);
    panel_->SetArt(art, editing_.Slot());
    panel_->SetIndices(primary_, secondary_);
    ShowCursor(cursor_);
}

void TfrmCharacter::ShowUncommitted(const TCharacterArt& art)
{
    ShowArt(art);
    // pictures owns one DIB per palette, each showing the whole art in that palette. shown holds
    // plain pointers into them, which stay valid until this function returns.
    std::vector<std::unique_ptr<TQvDIB>> pictures;
    std::vector<const TQvDIB*> shown;
    for (const TGamePalette& palette : art.Palettes) {
        pictures.push_back(std::make_unique<TQvDIB>(false));
        PictureOfBlock(CopyBlock(art, art.Bounds()), palette, *pictures.back());
        shown.push_back(pictures.back().get());
    }
    // The flag is set around the call so the PagePictureShown handler ignores the signal caused by
    // this window's own preview.
    showingOnPage_ = true;
    main_.ShowPictures(page_, TPagePictures{*shown[std::size_t(editing_.Slot())], shown, editing_.Slot()});
    showingOnPage_ = false;
    pageShowsUncommitted_ = true;
}

void TfrmCharacter::ShowCommitted()
{
    ShowArt(editing_.Art());
    // The page picture is restored only once after a preview, by selecting the page's chosen slot
    // again as a command.
    if (pageShowsUncommitted_) {
        pageShowsUncommitted_ = false;
        Run([this] { editing_.Page().SelectBmp(editing_.Page().ChosenSlot()); });
    }
}

QString TfrmCharacter::CursorText() const
{
    return cursorLabel_->text();
}

void TfrmCharacter::ShowCursor(TArtPoint pixel)
{
    cursor_ = pixel;
    // During a gesture the label reads the uncommitted picture, so the index shown matches the
    // pixel on screen.
    const TCharacterArt* uncommitted = gesture_.Uncommitted();
    const TCharacterArt& art = uncommitted != nullptr ? *uncommitted : editing_.Art();
    // Outside the picture, or with no character, the label is blank rather than out of date.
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
    // Picks the largest whole zoom at which the picture fits the viewport: a 600 x 450 viewport
    // and a 32 x 16 picture give min(18, 28) = 18. An empty picture leaves the zoom as it is and
    // avoids division by zero.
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
    // The status bar shows the text only when editing_ reports that the commit happened.
    Run([&] {
        if (editing_.Commit(art, what))
            statusBar()->showMessage(QString::fromStdString(what));
    });
    // Runs whether or not the commit happened, so any preview left on the canvas or the page is
    // replaced by the committed state.
    ShowCommitted();
}

void TfrmCharacter::Change(const std::function<std::string(TCharacterArt&)>& operation)
{
    if (!editing_.HasCharacter())
        return;
    // The operation works on a copy, so the committed art stays as it was until Commit. The string
    // the operation returns becomes the name of the history step.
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
    // The dialog starts from the colour word stored in the chosen slot's palette at that index.
    TColourEditor dialog(index, ColourOfWord(editing_.Art().Palettes[std::size_t(slot)][std::size_t(index)]), this);
    // The canvas shows each colour as it is chosen; only OK stores it.
    connect(&dialog, &TColourEditor::ColourChanged, this, [this, slot, index](const TGameColour& colour) {
        // Each preview starts again from the committed art, so the colours tried one after another
        // never pile up.
        TCharacterArt art = editing_.Art();
        SetColour(art, slot, index, colour);
        ShowUncommitted(art);
    });
    // On cancel, the canvas and the main window go back to the committed colours.
    if (dialog.exec() != QDialog::Accepted) {
        ShowCommitted();
        return;
    }
    const TGameColour colour = dialog.Colour();
    // Change is synchronous, so capturing colour by reference is enough.
    Change([&](TCharacterArt& art) {
        SetColour(art, slot, index, colour);
        return ColourSetText(index, colour);
    });
}

// A press on the canvas starts the gesture, a pick ends there; what the
// gesture draws or moves shows until the release commits it.
void TfrmCharacter::CanvasPressed(TArtPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (!editing_.HasCharacter())
        return;
    // The press carries the tool, the button, Shift and Alt, and both indices narrowed to bytes.
    const TCanvasPress press{tool_,
                             pixel,
                             CanvasButtonOf(button),
                             modifiers.testFlag(Qt::ShiftModifier),
                             modifiers.testFlag(Qt::AltModifier),
                             std::uint8_t(primary_),
                             std::uint8_t(secondary_)};
    // An eyedropper-style pick only chooses an index; it starts nothing that could be shown or
    // committed.
    if (const std::optional<TIndexPick> pick = gesture_.Press(editing_.Art(), press)) {
        ChooseIndex(pick->Index, pick->Secondary);
        return;
    }
    ShowGesture();
}

void TfrmCharacter::CanvasDragged(TArtPoint pixel)
{
    // The canvas is redrawn only when the gesture reports that the move changed something.
    if (gesture_.MoveTo(pixel))
        ShowGesture();
}

void TfrmCharacter::CanvasReleased()
{
    // Release yields a change only when the gesture produced pixels to store; a selection alone
    // commits nothing.
    if (std::optional<TGestureChange> change = gesture_.Release())
        Commit(change->Art, change->What);
}

void TfrmCharacter::ShowGesture()
{
    canvas_->SetSelection(gesture_.Selection());
    // The selection always follows the gesture, but the picture is previewed only while the
    // gesture holds uncommitted art.
    if (const TCharacterArt* uncommitted = gesture_.Uncommitted())
        ShowUncommitted(*uncommitted);
}

void TfrmCharacter::keyPressEvent(QKeyEvent* event)
{
    const std::optional<int> digit = DigitOfKey(event->key());
    // Shift and keypad keys are allowed; Ctrl, Alt or Meta hands the key to the base class
    // instead.
    const Qt::KeyboardModifiers others = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (!digit || others != Qt::NoModifier) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    // Shift+B gives 11 as the secondary index and plain B gives 11 as the primary. Shift+3
    // arriving as Key_NumberSign gives 3 as secondary, because IsDigitKey is false for it.
    const bool shifted = (event->modifiers() & Qt::ShiftModifier) || !IsDigitKey(event->key());
    ChooseIndex(*digit, shifted);
}

void TfrmCharacter::RestorePlace()
{
    // The defaults come first; a place stored by the main window then overrides the size and
    // position, but not the zoom.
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
    // Stored in the main window's own value; the field is a reference, so the assignment writes
    // there.
    main_.EditorPlace() = TEditorPlace{x(), y(), width(), height()};
}

void TfrmCharacter::closeEvent(QCloseEvent* event)
{
    // The place is saved on every close, including one caused by Follow.
    SavePlace();
    event->accept();
}
