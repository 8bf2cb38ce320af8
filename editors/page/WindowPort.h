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

// The page marker, shown as the image of the page's tab. The page editor
// knows which applies and tells the window.
enum class TPageMarker {
    NoFile = -1,   // no file opened yet
    Unchanged = 0, // open, unchanged since opened or saved
    Changed = 1,   // the buffer holds changes not yet saved
};

// What a page shows besides its pictures, all of it the page editor's to
// decide; the window shows it and reports the user's choices back by value.
struct TPageView {
    std::string File; // the open file's full path; empty before the first open
    TPageMarker Marker = TPageMarker::NoFile;
    bool Enabled = false; // the page's commands: on once a file's character list is filled
    std::vector<std::string> Characters; // the character list, "0A" or "0A name"
    int Character = -1;                  // the chosen character; -1 for none
    int PalettesOffered = 3;             // palettes 1 to this can be chosen
    int Palette = -1;                    // the chosen palette slot, 0 to 2; -1 for none
    bool CanUndo = false;
    bool CanRedo = false;
};

// The pictures of a page: the chosen character in the chosen palette, which
// the window shows enlarged in the preview (a UNIT.BIN page sizes the preview
// to the character), and in every palette the character offers, small, the
// chosen one framed. The window keeps its own copy of each (sharing storage
// until either side writes).
struct TPagePictures {
    const TQvDIB& Preview;
    std::vector<const TQvDIB*> Thumbnails;
    int Chosen = 0;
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

    // Shows the page as the view says: its file, marker, character list and
    // choice, the palettes offered and chosen, and the undo state. Showing it
    // never runs the user's handlers.
    virtual void ShowPage(TPage page, const TPageView& view) = 0;
    // Shows the page's pictures.
    virtual void ShowPictures(TPage page, const TPagePictures& pictures) = 0;
    // Makes the page the active one, its character list taking the focus; this
    // is not a user's page change, so the status text stays.
    virtual void BringPageToFront(TPage page) = 0;
    // A game file was opened: it goes first in the recent files.
    virtual void AddRecentFile(const std::string& path) = 0;

    // The dialog's settings, kept between uses.
    virtual TFileDialogSettings& Dialog(TFileDialog dialog) = 0;
    // Shows the dialog modally; true when the user chose a file.
    virtual bool ExecuteDialog(TFileDialog dialog) = 0;

    // What the rounding to the game's 32 steps a component changed in the last
    // import, in a status-bar panel of its own ("3 colours rounded, at most
    // 7"); an empty text clears it.
    virtual void SetRoundingReport(const std::string& text) = 0;
    // Shows the new art modally before anything changes: source and result
    // side by side, the new palette and the error. The result the user
    // accepted with OK, or nothing for Cancel.
    virtual std::optional<TNewArt> PreviewNewArt(const TNewArtPreview& preview) = 0;
};
