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
    std::string WLDF_FName; // full path of the open WLDFACE.BIN
    // A save that changes a game file first keeps the file as it was beside
    // it (editors/Backups): in "UNIT.BIN.bak", never replaced while it exists,
    // or with NumberedBackups in "UNIT.BIN.~1~", "UNIT.BIN.~2~", ... for every
    // save. File > Keep backup and File > Numbered backups set them.
    bool BackupsOn = true;
    bool NumberedBackups = false;
    // Palette matching gives fully transparent pixels (of a PNG) index 0: a
    // choice of the Edit menu, kept in the settings.
    bool TransparentIndex0 = false;
};
