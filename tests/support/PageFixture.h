// The editors behind a scripted window, with the demo game files in a fresh
// folder: what the page and transfer tests drive, as a user would.
#pragma once

#include "editors/game/DemoFiles.h"
#include "editors/page/Editors.h"
#include "editors/palettes/RiffPalette.h"
#include "support/ScriptedWindowPort.h"
#include "support/TempFolder.h"

#include <filesystem>

// The save question of the page as the scripted window records it.
inline std::string SaveQuestionEvent(TPage page)
{
    return page == TPage::UNIT ? "warning:UNIT.BIN has changed.\r\nDo you want to save?"
                               : "warning:WLDFACE.BIN file is changed.\n\rDo you want to save?";
}

class PageFixture {
public:
    PageFixture()
    {
        std::filesystem::create_directory(folder / "app");
        status.AppPath = folder / "app/";
    }

    static const char* FileNameFor(TPage page) { return page == TPage::UNIT ? "UNIT.BIN" : "WLDFACE.BIN"; }

    // Writes the page's demo file (or the bytes given) and returns its path.
    std::string WriteBin(TPage page, const std::vector<std::uint8_t>& bytes = {})
    {
        const std::string path = folder / FileNameFor(page);
        WriteWholeFile(path, bytes.empty() ? MakeDemoFile(LayoutOf(page)) : bytes);
        return path;
    }

    // File > Open, choosing path in the dialog.
    void Open(TPage page, const std::string& path)
    {
        port.files.push_back(path);
        editors.OpenFile(page);
    }
    // Opens the page's demo file and shows the character in the palette.
    void Show(TPage page, int character, int palette)
    {
        Open(page, WriteBin(page));
        ChooseCharacter(page, character);
        ChoosePalette(page, palette);
    }
    // The user picks a character in the list.
    void ChooseCharacter(TPage page, int character) { editors.NoChange(page, character); }
    // A change not yet saved that leaves the bytes as they are: the shown
    // character's palette imported back into its slot, from a folder of its
    // own so that the test's folder holds only what the test put there.
    void MakeUnsavedChange(TPage page)
    {
        TempFolder elsewhere;
        const std::string palette = elsewhere / "same.pal";
        WriteRiffPalette(palette, editors.Picture(page));
        editors.LoadPal(page, palette);
    }
    // The user clicks a palette item (0 to 2).
    void ChoosePalette(TPage page, int item) { editors.SelectBmp(page, item); }

    TempFolder folder;
    ScriptedWindowPort port;
    TAppliStatus status;
    TEditors editors{port, status};
};
