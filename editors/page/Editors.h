// The page editors as the window sees them: one operation per window command.
// They work on the two open files held in memory and the two page pictures,
// and report back only through the window port.
#pragma once

#include "editors/page/AppliStatus.h"
#include "editors/page/WindowPort.h"

#include <memory>

class TPageEditor;
class TQvDIB;

class TEditors {
public:
    // Makes the two page pictures as the program does at start: UNIT_DIB a
    // 4-bit, 16-colour 1 x 1 picture, WLDF_DIB the same at 32 x 48.
    TEditors(WindowPort& port, TAppliStatus& status);
    ~TEditors();
    TEditors(const TEditors&) = delete;
    TEditors& operator=(const TEditors&) = delete;

    void OpenFile(TPage page);  // File > Open > UNIT.BIN / WLDFACE.BIN
    void NoChange(TPage page, int character); // the user chose another character
    void SelectBmp(TPage page, int slot);     // the user chose another palette slot (0 to 2)
    void SaveBmp(TPage page);   // "Save BMP"
    void SavePal(TPage page);   // "Save Palette (PAL)"
    void LoadBmp(TPage page);   // "Import BMP..."
    void LoadPal(TPage page);   // "Import PAL..."
    void SaveFile(TPage page);  // "Save file": writes the BIN file without asking
    void SaveW4();              // "Save WLDFACE4.BIN"
    // Closing the window: each page with unsaved changes, UNIT.BIN first, is
    // offered a save (TPageEditor::OfferToSaveChanges). True when the window
    // may close; false keeps it open with every page as it was: the user
    // answered Cancel, or a save did not happen.
    bool CloseQuery();
    // The user came back to the window: each page without unsaved changes
    // whose file another program changed meanwhile, UNIT.BIN first, is
    // offered a reload (see TPageEditor::OfferReload).
    void OfferReloads();

    // Takes back the page's last change to its buffer (an import or a paste),
    // or does it again. Opening a file forgets the page's history.
    void Undo(TPage page);
    void Redo(TPage page);
    // "Import BMP (match palette)...": a picture of the character's size in any
    // format whose every pixel, rounded to the game's steps, has a colour of
    // the chosen palette; the pixels take those indices, the palette stays.
    void LoadBmpMatched(TPage page);
    // "Import Picture (new palette)...": new art of the character's size,
    // reduced to a new palette of the game's colours after a preview.
    void LoadNewArt(TPage page);
    // The same commands with the file already chosen, for files dropped on the
    // window and the recent-files menu: no dialog is shown. Like the dialogs,
    // the imports tell the file by its content (see PageImport's ImportFile).
    void OpenFile(TPage page, const std::string& path);
    void LoadBmp(TPage page, const std::string& path);
    void LoadPal(TPage page, const std::string& path);
    // A file dropped on the window or named on the command line, told by its
    // content: a game file opens on its page; a picture or palette is
    // imported into the page in front. A file of no known kind goes where its
    // name points (a .bmp or .png to the bitmap import, a .pal to the palette
    // import, anything else to the open of the page in front), to be refused
    // there with that command's text.
    void OpenOrImport(TPage front, const std::string& path);
    // A picture from the desktop clipboard, taken as a picture file is: its
    // indices and colours when it has 16 colours, by palette matching
    // otherwise, with the same boxes and texts.
    void PastePicture(TPage page, const TQvDIB& picture);

    const TQvDIB& Picture(TPage page) const;
    // The page itself, for the character editor, which commits through it.
    TPageEditor& PageEditor(TPage page);

private:
    struct State;
    std::unique_ptr<State> state_;
};
