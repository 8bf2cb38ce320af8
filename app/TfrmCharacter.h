// The character editor window: the page's chosen character and palette on a
// canvas, the palette panel beside it, tools in a tool bar. The editing lives
// in editors/: a press on the canvas starts a TCanvasGesture (strokes, picks,
// selections, moves) and the commands are the operations of ArtSelection and
// ArtPalette. The window turns Qt's input into their calls, and decides only
// that a command without a selection acts on the whole picture and where a
// paste lands. Each change is committed through TCharacterEditing as one step
// of the page's history, inside the main window's RunCommand. It follows the
// page: any change, undo or choice there shows here at once.
//
// Three files define it: TfrmCharacter.cpp (the window, what it shows, the
// mouse and the keys), TfrmCharacterActions.cpp (the actions and menus) and
// TfrmCharacterCommands.cpp (the clipboard, the selection commands, swap,
// replace and copy palette).
#pragma once

#include "editors/art/ArtSelection.h"
#include "editors/art/CanvasGesture.h"
#include "editors/page/CharacterEditing.h"
#include "editors/page/WindowPort.h"

#include <QMainWindow>

#include <map>
#include <optional>

class QActionGroup;
class QLabel;
class QScrollArea;
class TCharacterCanvas;
class TPalettePanel;
class TfrmMain;

class TfrmCharacter final : public QMainWindow {
    Q_OBJECT
public:
    TfrmCharacter(TfrmMain& main, TPage page);
    ~TfrmCharacter() override;

    TPage Page() const { return page_; }
    // Reads the page's chosen character and palette anew.
    void Follow();

    TCharacterCanvas& Canvas() { return *canvas_; }
    TPalettePanel& Panel() { return *panel_; }
    const TCharacterEditing& Editing() const { return editing_; }
    int Primary() const { return primary_; }
    int Secondary() const { return secondary_; }
    std::optional<TArtRect> Selection() const { return gesture_.Selection(); }
    QString CursorText() const;
    // The action of that object name (tools, view toggles, edits).
    QAction* Action(const char* name) const;
    void ChooseTool(TEditorTool tool);
    // Opens the colour editor of the entry of the chosen palette.
    void EditColour(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The actions and menus (TfrmCharacterActions.cpp).
    void BuildActions();
    void BuildToolActions();
    void BuildViewActions();
    void BuildEditActions();
    void BuildMenus();
    QAction* AddAction(const char* name, const QString& text, const QList<QKeySequence>& keys,
                       const std::function<void()>& run);
    void AddToolAction(TEditorTool tool, const char* name, const QString& text, const QKeySequence& key);

    // The window, what it shows, the mouse and the keys (TfrmCharacter.cpp).
    void BuildLayout();
    void RestorePlace();
    void SavePlace();
    // What the canvas and the panel show: the character, or a change not yet committed.
    void ShowArt(const TCharacterArt& art);
    // A change not yet committed (a stroke, a move, a colour being edited)
    // shows in the main window's preview and palette row too.
    void ShowUncommitted(const TCharacterArt& art);
    // The committed character; the main window shows its own again.
    void ShowCommitted();
    void ShowCursor(TArtPoint pixel);
    void SetZoom(int zoom);
    void FitToWindow();
    // Runs an operation on a copy of the character and commits the copy.
    void Change(const std::function<std::string(TCharacterArt&)>& operation);
    void Commit(const TCharacterArt& art, const std::string& what);
    void Run(const std::function<void()>& command);
    void ChooseIndex(int index, bool secondary);
    void CanvasPressed(TArtPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void CanvasDragged(TArtPoint pixel);
    void CanvasReleased();
    // The selection and the picture of the gesture in progress.
    void ShowGesture();

    // The clipboard, the selection commands, swap, replace and copy palette
    // (TfrmCharacterCommands.cpp).
    void CopySelection();
    void CutSelection();
    void PasteBlock();
    void DeleteSelection();
    void Flip(bool horizontal);
    void ShiftPicture(int dx, int dy);
    TArtRect SelectionOrWhole() const;
    void SwapPrimaryAndSecondary();
    void ReplacePrimaryBySecondary();
    void CopyPaletteTo(int slot);
    void RebuildPaletteMenu();

    TfrmMain& main_;
    TPage page_;
    TCharacterEditing editing_;
    TCharacterCanvas* canvas_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    TPalettePanel* panel_ = nullptr;
    QLabel* cursorLabel_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QActionGroup* tools_ = nullptr;
    QMenu* copyPaletteMenu_ = nullptr;
    std::map<TEditorTool, QAction*> toolActions_;
    TEditorTool tool_ = TEditorTool::Pencil;
    int primary_ = 1;
    int secondary_ = 0;
    TArtPoint cursor_{-1, -1};
    TCanvasGesture gesture_;
    bool pageShowsUncommitted_ = false; // the main window shows a change not yet committed
    bool showingOnPage_ = false;        // the editor itself is drawing the main window's preview
};
