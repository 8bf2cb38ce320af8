// The page editors as the window sees them: one operation per window command.
// They work on the two open files held in memory and the two page pictures,
// and report back only through the window port.
#pragma once

#include "editors/AppliStatus.h"
#include "editors/WindowPort.h"

#include <memory>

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
    void NoChange(TPage page);  // the user chose another character
    void SelectBmp(TPage page); // the user chose another palette
    void SaveBmp(TPage page);   // "Save BMP"
    void SavePal(TPage page);   // "Save Palette (PAL)"
    void LoadBmp(TPage page);   // "Import BMP..."
    void LoadPal(TPage page);   // "Import PAL..."
    void SaveFile(TPage page);  // "Save file": writes the BIN file without asking
    void SaveW4();              // "Save WLDFACE4.BIN"
    // Closing the window: each page with unsaved changes, UNIT.BIN first, is
    // offered a save. The window closes whatever the answers.
    void CloseQuery();

    const TQvDIB& Picture(TPage page) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
