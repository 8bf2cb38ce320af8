// The main window: two pages, UNIT.BIN and WLDFACE.BIN, a menu and a status
// bar. It holds no editing logic: each command calls one editor operation, and
// the editors report back through the window port that this class implements.
#pragma once

#include "app/EditorPlace.h"
#include "app/RecentFiles.h"
#include "editors/page/AppliStatus.h"
#include "editors/page/WindowPort.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QButtonGroup;
class QComboBox;
class QLabel;
class QRadioButton;
class TEditors;
class TfrmCharacter;
class TPaletteThumbnails;
class TPreviewImage;

namespace Ui {
class TfrmMain;
}

// Where the program finds its settings: the executable's folder, unless it
// cannot be written.
struct TStartup {
    std::string ExecutableFolder;
    static TStartup FromApplication();
};

class TfrmMain final : public QMainWindow, public WindowPort {
    Q_OBJECT
public:
    // Construction, the settings, the pages' own buttons (TfrmMain.cpp).

    // Builds the controls in their initial states, then runs FormCreate.
    explicit TfrmMain(const TStartup& startup, QWidget* parent = nullptr);
    // Runs FormDestroy.
    ~TfrmMain() override;

    TEditors& Editors() { return *editors_; }
    const TAppliStatus& Status() const { return status_; }
    // Runs one command the way the toolkit's default handler would: an error
    // ends the command where it occurred and its message is shown in an error
    // box; the window stays usable. Nothing escapes into the event loop.
    void RunCommand(const std::function<void()>& command);

    // The window port, and what it shows (TfrmMainPort.cpp).

    bool ShowWarning(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool AskQuestion(const std::string& text) override;
    TSaveAnswer AskToSave(const std::string& question) override;
    TYesNoCancel AskYesNoCancel(const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    void ShowPage(TPage page, const TPageView& view) override;
    void ShowPictures(TPage page, const TPagePictures& pictures) override;
    void BringPageToFront(TPage page) override;
    void AddRecentFile(const std::string& path) override;
    TFileDialogSettings& Dialog(TFileDialog dialog) override;
    bool ExecuteDialog(TFileDialog dialog) override;
    void SetRoundingReport(const std::string& text) override;
    std::optional<TNewArt> PreviewNewArt(const TNewArtPreview& preview) override;

    std::string StatusText() const;
    // The marker the page shows.
    TPageMarker PageMarker(TPage page) const;
    // The palette item and the character the page's controls show; -1 for none.
    int ChosenRadioItem(TPage page) const;
    int ChosenComboItem(TPage page) const;
    std::string RoundingReport() const;

    // The menus, recent files, drops, the clipboard and the character editor
    // (TfrmMainMenus.cpp).

    const TRecentFiles& RecentFiles() const { return recent_; }
    // Opens or imports files as if they were dropped on the window, each told
    // by its content: game files open on their page, pictures and palettes
    // import into the page in front (TEditors::OpenOrImport).
    void DropFiles(const std::vector<std::string>& paths);
    // Edit > Edit Character... (and a double-click on the preview): the
    // character editor on the page in front, for its chosen character and
    // palette; nothing before a file is open. The open editor, or nullptr.
    void EditCharacter();
    TfrmCharacter* CharacterEditor() const;
    // Where the character editor was last, kept in the settings at exit.
    std::optional<TEditorPlace>& EditorPlace() { return editorPlace_; }

signals:
    // The page's preview shows its character anew: after a change, an undo
    // or a choice of character or palette.
    void PagePictureShown(TPage page);

public slots:
    // The pages' own buttons and lists (TfrmMain.cpp).
    void actUNIT_OpenFileExecute();
    void actWLDF_OpenFileExecute();
    void actUNIT_NoChangeExecute();
    void actWLDF_NoChangeExecute();
    void actUNIT_SelectBmpExecute();
    void actWLDF_SelectBmpExecute();
    void btnUNIT_SaveBmpClick();
    void btnUNIT_SavePalClick();
    void btnUNIT_LoadBmpClick();
    void btnUNIT_LoadPalClick();
    void btnUNIT_SaveClick();
    void btnWLDF_SaveBmpClick();
    void btnWLDF_SavePalClick();
    void btnWLDF_LoadBmpClick();
    void btnWLDF_LoadPalClick();
    void btnWLDF_SaveClick();
    void btnWLDF_SaveW4Click();
    void pgcMChange(int index);

protected:
    // TfrmMain.cpp.
    void closeEvent(QCloseEvent* event) override;
    // TfrmMainMenus.cpp.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The controls of one page, as the port addresses them.
    struct PageControls {
        QWidget* tab = nullptr;
        QLabel* fileName = nullptr;
        QComboBox* combo = nullptr;
        QButtonGroup* palettes = nullptr;
        std::array<QRadioButton*, 3> paletteItems{};
        TPreviewImage* preview = nullptr;
        TPaletteThumbnails* thumbnails = nullptr;
        bool canUndo = false;
        bool canRedo = false;
        std::vector<QWidget*> commands; // enabled once a file is open
        TPageMarker marker = TPageMarker::NoFile;
        std::string path; // the open file, empty before the first open
    };

    // TfrmMain.cpp.
    void FitToClientArea();
    void CollectControls();
    void ConnectCommands();
    void FormCreate(const TStartup& startup);
    void FormDestroy();
    // The caption names the open file of the page in front, with a "*" while
    // it has unsaved changes: "UNIT.BIN* - VXR UNIT/WLDFACE".
    void UpdateTitle();
    TPage FrontPage() const;
    PageControls& Controls(TPage page);
    const PageControls& Controls(TPage page) const;

    // TfrmMainPort.cpp: the parts of a page's view.
    void ShowMarker(TPage page, TPageMarker marker);
    void ShowFileName(TPage page, const std::string& path);
    void ShowCharacters(PageControls& c, const TPageView& view);
    void ShowPalettes(PageControls& c, const TPageView& view);

    // TfrmMainMenus.cpp.
    // The Edit menu and Ctrl+S act on the page in front.
    void UpdateFrontPageActions();
    void ConnectFrontPageCommands();
    void RebuildRecentMenu();
    void OpenNamedFile(const std::string& path);
    void DropFile(const std::string& path);
    void CopyPicture();
    void PastePicture();
    void CloseCharacterEditor();

    std::unique_ptr<Ui::TfrmMain> ui_;
    QLabel* statusPanel_ = nullptr;
    QLabel* roundingPanel_ = nullptr;
    TRecentFiles recent_;
    std::array<PageControls, 2> pages_;
    std::map<TFileDialog, TFileDialogSettings> dialogs_;
    TAppliStatus status_;
    std::unique_ptr<TEditors> editors_;
    bool bringingToFront_ = false;
    QPointer<TfrmCharacter> characterEditor_;
    std::optional<TEditorPlace> editorPlace_;
};
