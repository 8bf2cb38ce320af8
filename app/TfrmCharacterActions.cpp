// TfrmCharacter's commands: one QAction each, with its key, shared by the
// menus, the tool bar and the keyboard; the tools in an exclusive group.
#include "app/TfrmCharacter.h"

#include "app/CharacterCanvas.h"
#include "app/TfrmMain.h"
#include "editors/page/Editors.h"

#include <QActionGroup>
#include <QMenuBar>
#include <QToolBar>

QAction* TfrmCharacter::AddAction(const char* name, const QString& text, const QList<QKeySequence>& keys,
                                  const std::function<void()>& run)
{
    // The action is parented to the window and added to it, so its shortcuts work while this
    // window is active, even for actions that appear in no menu.
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    // With this as the context object, the connection ends when the window is destroyed.
    connect(action, &QAction::triggered, this, run);
    addAction(action);
    return action;
}

void TfrmCharacter::AddToolAction(TEditorTool tool, const char* name, const QString& text, const QKeySequence& key)
{
    // A tool action only sets tool_. The exclusive group unchecks the other tools, so the check
    // marks always match tool_.
    QAction* action = AddAction(name, text, {key}, [this, tool] { tool_ = tool; });
    action->setCheckable(true);
    // The tooltip drops the mnemonic ampersand and adds the shortcut in native form: "&Pencil"
    // with P becomes "Pencil (P)".
    action->setToolTip(QString(text).remove(QLatin1Char('&')) + QStringLiteral(" (") +
                       key.toString(QKeySequence::NativeText) + QStringLiteral(")"));
    // tools_ must already exist; BuildToolActions creates it before the first AddToolAction.
    tools_->addAction(action);
    // This map is how ChooseTool finds the action to check.
    toolActions_[tool] = action;
}

void TfrmCharacter::BuildActions()
{
    // Every action must exist before BuildMenus, which finds them by object name.
    BuildToolActions();
    BuildViewActions();
    BuildEditActions();
}

void TfrmCharacter::BuildToolActions()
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
    // Checking Pencil at start makes the group agree with tool_'s initial value.
    ChooseTool(TEditorTool::Pencil);
}

void TfrmCharacter::BuildViewActions()
{
    // Equal is bound too, so zooming in needs no Shift where + shares a key with =.
    AddAction("actZoomIn", tr("Zoom &in"), {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)},
              [this] { SetZoom(canvas_->Zoom() + 1); });
    AddAction("actZoomOut", tr("Zoom &out"), {QKeySequence(Qt::Key_Minus)}, [this] { SetZoom(canvas_->Zoom() - 1); });
    AddAction("actFit", tr("&Fit to window"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { FitToWindow(); });
    // Each toggle's triggered handler does nothing. The state reaches the canvas through toggled
    // and the given setter, and the first state is read from the canvas so the action and the
    // canvas agree.
    const auto toggle = [this](const char* name, const QString& text, QKeySequence key, bool on,
                               void (TCharacterCanvas::*set)(bool)) {
        QAction* action = AddAction(name, text, {key}, [] {});
        action->setCheckable(true);
        action->setChecked(on);
        // toggled also fires when setChecked changes the state from code, so the canvas follows
        // either way.
        connect(action, &QAction::toggled, canvas_, set);
    };
    toggle("actPixelGrid", tr("&Pixel grid"), QKeySequence(Qt::CTRL | Qt::Key_G), canvas_->PixelGrid(),
           &TCharacterCanvas::SetPixelGrid);
    toggle("actTileGrid", tr("&Tile grid (8 x 8)"), QKeySequence(Qt::CTRL | Qt::Key_T), canvas_->TileGrid(),
           &TCharacterCanvas::SetTileGrid);
    toggle("actIndexNumbers", tr("&Index numbers"), QKeySequence(Qt::CTRL | Qt::Key_N), canvas_->IndexNumbers(),
           &TCharacterCanvas::SetIndexNumbers);
}

void TfrmCharacter::BuildEditActions()
{
    // Undo and redo act on the page's history, so they run as main-window commands; the window
    // then catches up through PagePictureShown.
    AddAction("actUndo", tr("&Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { Run([this] { editing_.Undo(); }); });
    AddAction("actRedo", tr("&Redo"),
              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
              [this] { Run([this] { editing_.Redo(); }); });
    // Copy, cut and paste run inside Run. Cut and paste then reach Change, whose Commit calls Run
    // again inside the outer call.
    AddAction("actCopy", tr("&Copy"), {QKeySequence(Qt::CTRL | Qt::Key_C)}, [this] { Run([this] { CopySelection(); }); });
    AddAction("actCut", tr("Cu&t"), {QKeySequence(Qt::CTRL | Qt::Key_X)}, [this] { Run([this] { CutSelection(); }); });
    AddAction("actPaste", tr("&Paste"), {QKeySequence(Qt::CTRL | Qt::Key_V)}, [this] { Run([this] { PasteBlock(); }); });
    // Delete, flip and shift are not wrapped here, because each one goes through Change, which
    // runs its own commit.
    AddAction("actDelete", tr("&Delete"), {QKeySequence(Qt::Key_Delete)}, [this] { DeleteSelection(); });
    // Escape drops the selection without a commit; only the canvas outline changes.
    AddAction("actSelectNone", tr("Select &none"), {QKeySequence(Qt::Key_Escape)}, [this] {
        gesture_.Select(std::nullopt);
        canvas_->SetSelection(gesture_.Selection());
    });
    // Plain H and V flip, while Ctrl+V pastes; only the modifier tells them apart.
    AddAction("actFlipHorizontal", tr("Flip &horizontally"), {QKeySequence(Qt::Key_H)}, [this] { Flip(true); });
    AddAction("actFlipVertical", tr("Flip &vertically"), {QKeySequence(Qt::Key_V)}, [this] { Flip(false); });
    AddAction("actShiftLeft", tr("Shift &left"), {QKeySequence(Qt::CTRL | Qt::Key_Left)}, [this] { ShiftPicture(-1, 0); });
    AddAction("actShiftRight", tr("Shift &right"), {QKeySequence(Qt::CTRL | Qt::Key_Right)}, [this] { ShiftPicture(1, 0); });
    AddAction("actShiftUp", tr("Shift &up"), {QKeySequence(Qt::CTRL | Qt::Key_Up)}, [this] { ShiftPicture(0, -1); });
    AddAction("actShiftDown", tr("Shift &down"), {QKeySequence(Qt::CTRL | Qt::Key_Down)}, [this] { ShiftPicture(0, 1); });
    // Swap, replace and edit colour have no keys and are reached from the Palette menu.
    AddAction("actSwapIndices", tr("&Swap primary and secondary indices"), {}, [this] { SwapPrimaryAndSecondary(); });
    AddAction("actReplaceIndex", tr("&Replace primary by secondary in the pixels"), {},
              [this] { ReplacePrimaryBySecondary(); });
    // Edits the colour of whichever primary index is chosen when the action fires.
    AddAction("actEditColour", tr("&Edit colour of the primary index..."), {}, [this] { EditColour(primary_); });
    AddAction("actSaveFile", tr("&Save file"), {QKeySequence(Qt::CTRL | Qt::Key_S)},
              [this] { Run([this] { main_.Editors().SaveFile(page_); }); });
    AddAction("actClose", tr("&Close"), {QKeySequence(Qt::CTRL | Qt::Key_W)}, [this] { close(); });
}

void TfrmCharacter::BuildMenus()
{
    // A nullptr in a name list becomes a separator.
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
    // The Tools menu and the tool bar share the group's actions in the order they were added.
    for (QAction* action : tools_->actions())
        tools->addAction(action);
    QMenu* palette = menuBar()->addMenu(tr("&Palette"));
    add(palette, {"actEditColour", "actSwapIndices", "actReplaceIndex"});
    // The submenu starts empty; Follow fills it through RebuildPaletteMenu, so the constructor
    // must build the menus before calling Follow.
    copyPaletteMenu_ = palette->addMenu(tr("&Copy palette to"));
    copyPaletteMenu_->setObjectName(QStringLiteral("mnuCopyPalette"));

    QToolBar* bar = addToolBar(tr("Tools"));
    bar->setObjectName(QStringLiteral("tbrTools"));
    // The actions have no icons, so the buttons show text only.
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setMovable(false);
    for (QAction* action : tools_->actions())
        bar->addAction(action);
    bar->addSeparator();
    // The zoom buttons come after the tools, from the same actions as the View menu.
    for (const char* name : {"actZoomOut", "actZoomIn", "actFit"})
        bar->addAction(Action(name));
}
