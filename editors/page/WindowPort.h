// The window port: everything the editors need from the window, as an
// interface. The Qt main window implements it; tests implement it with a
// scripted fake that answers dialogs and records what was shown. Nothing here
// knows about a toolkit.
#pragma once

#include "editors/game/BinLayout.h"
#include "editors/page/MessageBoxPort.h"
#include "editors/art/NewArt.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TQvDIB;

// The controls of a page that the editors enable: the character combo box, the
// palette radio group and the buttons of the page's "Actions" group (SaveW4
// exists on the WLDFACE.BIN page only).
enum class TPageControl { No, Palettes, SaveBmp, SavePal, LoadBmp, LoadPal, Save, SaveW4 };

// The page marker, shown as the image of the page's tab. The page editor
// knows which applies and tells the window.
enum class TPageMarker {
    NoFile = -1,   // no file opened yet
    Unchanged = 0, // open, unchanged since opened or saved
    Changed = 1,   // the buffer holds changes not yet saved
};

// The three file dialogs: opdF opens BIN and palette files, opidF opens
// pictures (with a preview pane), svdF saves every export.
enum class TFileDialog { opdF, opidF, svdF };

// What a command sets before showing a dialog. A dialog keeps these between
// uses; after a successful Execute, FileName holds the chosen file's full path.
// Filter is "display text|pattern" pairs joined by "|", as "*.BMP|*.bmp".
struct TFileDialogSettings {
    std::string Title;
    std::string Filter;
    std::string DefaultExt; // with its dot, as ".bin"
    std::string InitialDir; // empty: the platform's default folder
    std::string FileName;
    // The pair of Filter chosen, counted from 0: preselected when the dialog
    // opens, and after Execute the file type the user chose.
    int FilterIndex = 0;
};

// What the preview of "Import Picture (new palette)..." shows: the source,
// and the reduction to run for the options the user sets in it.
struct TNewArtPreview {
    const TRgbaPixels& Source;
    std::function<TNewArt(const TNewArtOptions&)> Reduce;
    bool OtherPalettes; // the character has other palettes, which keep the old index meanings
};

// The answers to the question whether to save a page's changes.
enum class TSaveAnswer { Save, DontSave, Cancel };
// The answers of a question with three buttons.
enum class TYesNoCancel { Yes, No, Cancel };

// ShowWarning and ShowError, the modal boxes, come from MessageBoxPort.
class WindowPort : public MessageBoxPort {
public:
    // Modal box with the warning icon and the buttons "Save", "Don't Save"
    // and "Cancel". Esc and closing the box answer Cancel.
    virtual TSaveAnswer AskToSave(const std::string& question) = 0;
    // Modal box with the question icon and the buttons Yes and No; true for Yes.
    virtual bool AskQuestion(const std::string& text) = 0;
    // Modal box with the question icon and the buttons Yes, No and Cancel;
    // Esc and closing the box answer Cancel.
    virtual TYesNoCancel AskYesNoCancel(const std::string& text) = 0;
    // Replaces the text of the status bar.
    virtual void SetStatusText(const std::string& text) = 0;

    // Shows the page's marker, which the page editor keeps.
    virtual void SetPageMarker(TPage page, TPageMarker marker) = 0;
    // Shows the open file's full path in the page's label, shortened to fit.
    virtual void SetFileNameLabel(TPage page, const std::string& path) = 0;
    // A game file was opened: it goes first in the recent files.
    virtual void AddRecentFile(const std::string& path) = 0;
    // Makes the page the active one; this is not a user's page change, so the
    // status text stays.
    virtual void BringPageToFront(TPage page) = 0;

    virtual void EnableControl(TPage page, TPageControl control, bool enabled) = 0;
    // Items of the palette radio group, 0 to 2 ("Palette 1" to "Palette 3").
    virtual void EnableRadioItem(TPage page, int item, bool enabled) = 0;
    // The chosen item, -1 when none is.
    virtual int ChosenRadioItem(TPage page) const = 0;
    // Choosing from code never runs the user's click handler.
    virtual void ChooseRadioItem(TPage page, int item) = 0;

    // Replaces the items of the character combo box; no item is chosen after.
    virtual void SetComboItems(TPage page, const std::vector<std::string>& items) = 0;
    // The chosen index, -1 when none is.
    virtual int ChosenComboItem(TPage page) const = 0;
    // Choosing from code never runs the user's selection-change handler.
    virtual void ChooseComboItem(TPage page, int index) = 0;
    virtual void FocusCombo(TPage page) = 0;

    // The preview takes its own copy of the picture (sharing its storage until
    // either side writes) and shows it stretched to its bounds.
    virtual void SetPreviewPicture(TPage page, const TQvDIB& picture) = 0;
    // Size and position of the preview inside its group box, in pixels.
    virtual void SetPreviewBounds(TPage page, int left, int top, int width, int height) = 0;

    // The dialog's settings, kept between uses.
    virtual TFileDialogSettings& Dialog(TFileDialog dialog) = 0;
    // Shows the dialog modally; true when the user chose a file.
    virtual bool ExecuteDialog(TFileDialog dialog) = 0;

    // What the rounding to the game's 32 steps a component changed in the last
    // import, in a status-bar panel of its own ("3 colours rounded, at most
    // 7"); an empty text clears it.
    virtual void SetRoundingReport(const std::string& text) = 0;
    // The shown character in each palette it offers, small, beside the
    // preview, the chosen one framed. The window takes its own copy of each
    // picture; an empty list clears the row.
    virtual void SetPaletteThumbnails(TPage page, const std::vector<const TQvDIB*>& pictures, int chosen) = 0;
    // Whether the page's changes can be undone or redone now.
    virtual void SetUndoState(TPage page, bool canUndo, bool canRedo) = 0;
    // Shows the new art modally before anything changes: source and result
    // side by side, the new palette and the error. The result the user
    // accepted with OK, or nothing for Cancel.
    virtual std::optional<TNewArt> PreviewNewArt(const TNewArtPreview& preview) = 0;
};
