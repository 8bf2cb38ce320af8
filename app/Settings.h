// The program's two settings files: "VXRTools.ini" (the working folders,
// possibly shared with other tools) and "QUILMOTE.ini" (the window position).
#pragma once

#include "editors/page/AppliStatus.h"

#include <string>

#include "app/RecentFiles.h"

struct TWindowPlace {
    int Top = 0;
    int Left = 0;
};

// The folder of the settings files and name lists, with its final "/": the
// executable's folder when it can be written, otherwise
// $XDG_CONFIG_HOME/vxr-unitwldface/ (~/.config/vxr-unitwldface/ by default),
// created when missing.
std::string ChooseSettingsFolder(const std::string& executableFolder);

// Reads WorkOrgDir and WorkUserDir from VXRTools.ini in status.AppPath.
void ReadUserData(TAppliStatus& status);
// The stored window position from QUILMOTE.ini; (0, 0) when absent.
TWindowPlace ReadWindowPlace(const std::string& appPath);
// The program's options from QUILMOTE.ini: BackupsOn (File > Keep backup),
// NumberedBackups (File > Numbered backups) and TransparentIndex0 (Edit >
// Transparent pixels take index 0).
void ReadOptions(TAppliStatus& status);
// The recent game files from QUILMOTE.ini.
TRecentFiles ReadRecentFiles(const std::string& appPath);

// Rewrite each file with its keys set, keeping everything else in it; a file
// that cannot be written raises the platform's file error.
void WriteUserData(const TAppliStatus& status);
// The window position, the recent files and the program's options, into
// QUILMOTE.ini in status.AppPath.
void WriteWindowPlace(const TAppliStatus& status, TWindowPlace place, const TRecentFiles& recent);
