// The program's state record, alive for the whole run. The window fills the
// folders at start and writes them back at exit; the page editors read and
// write the rest.
#pragma once

#include <string>

struct TAppliStatus {
    // The folder of the settings files and the character name lists, with its
    // final "/": the executable's folder, or the user's settings folder when
    // the executable's folder cannot be written.
    std::string AppPath;
    std::string WorkOrgDir;  // where the last BIN file was opened, with its final "/"
    std::string WorkUserDir; // where the last bitmap or palette was exported or imported
    std::string UNIT_FName;  // full path of the open UNIT.BIN, empty before the first open
    bool UNIT_Selecting = false;
    std::string WLDF_FName; // full path of the open WLDFACE.BIN
    bool WLDF_Selecting = false;
    // The first save after a file is opened keeps the file as opened beside
    // it ("UNIT.BIN.bak"); File > Keep backup turns it off.
    bool KeepBackup = true;
    // Palette matching gives fully transparent pixels (of a PNG) index 0: a
    // choice of the Edit menu, kept in the settings.
    bool TransparentIndex0 = false;
};
