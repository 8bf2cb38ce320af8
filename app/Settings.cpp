/*
 * Reads and writes the program's settings in two ini files in status.AppPath: one holds the two
 * working folders, the other the window position, the options and the recent-file list. Each
 * function opens its own IniFile for a single file. WriteWindowPlace sets all of the second file's
 * keys, the recent list included, before one UpdateFile. ChooseSettingsFolder decides the folder
 * where those files live.
 */
#include "app/Settings.h"

#include "app/IniFile.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

const std::string kUserDataFile = "VXRTools.ini";
const std::string kUserDataSection = "USER_DATA";
const std::string kWindowFile = "QUILMOTE.ini";
const std::string kWindowSection = "WINDOW";
const std::string kOptionsSection = "OPTIONS";
const std::string kTransparentIndex0 = "TRANSPARENT_INDEX0";

std::string WithSlash(std::string folder)
{
    // An empty folder becomes "/", so with HOME unset the fallback is "/.config/".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string UserConfigFolder()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME counts; a relative or empty value falls back to
    // HOME/.config.
    if (configHome != nullptr && configHome[0] == '/')
        return WithSlash(configHome);
    const char* home = std::getenv("HOME");
    return WithSlash(std::string(home != nullptr ? home : "") + "/.config");
}

} // namespace

std::string ChooseSettingsFolder(const std::string& executableFolder)
{
    // Write access to the executable's own folder is checked first, so a writable install keeps
    // its settings beside the program.
    if (::access(executableFolder.c_str(), W_OK) == 0)
        return WithSlash(executableFolder);
    const std::string folder = UserConfigFolder() + "vxr-unitwldface/";
    std::error_code ignored; // a folder that cannot be made shows up as a file error at exit
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

void ReadUserData(TAppliStatus& status)
{
    const IniFile ini(status.AppPath + kUserDataFile);
    status.WorkOrgDir = ini.ReadString(kUserDataSection, "WORK_ORG_DIR", "");
    status.WorkUserDir = ini.ReadString(kUserDataSection, "WORK_USER_DIR", "");
}

TWindowPlace ReadWindowPlace(const std::string& appPath)
{
    const IniFile ini(appPath + kWindowFile);
    TWindowPlace place;
    place.Top = ini.ReadInteger(kWindowSection, "MAIN_TOP", 0);
    place.Left = ini.ReadInteger(kWindowSection, "MAIN_LEFT", 0);
    return place;
}

void ReadOptions(TAppliStatus& status)
{
    const IniFile ini(status.AppPath + kWindowFile);
    // Backups default to on when the key is missing, the other two options default to off, and any
    // nonzero value reads as true.
    status.BackupsOn = ini.ReadInteger(kOptionsSection, "KEEP_BACKUP", 1) != 0;
    status.NumberedBackups = ini.ReadInteger(kOptionsSection, "NUMBERED_BACKUPS", 0) != 0;
    status.TransparentIndex0 = ini.ReadInteger(kOptionsSection, kTransparentIndex0, 0) != 0;
}

TRecentFiles ReadRecentFiles(const std::string& appPath)
{
    TRecentFiles recent;
    recent.Read(IniFile(appPath + kWindowFile));
    return recent;
}

void WriteUserData(const TAppliStatus& status)
{
    IniFile ini(status.AppPath + kUserDataFile);
    ini.WriteString(kUserDataSection, "WORK_ORG_DIR", status.WorkOrgDir);
    ini.WriteString(kUserDataSection, "WORK_USER_DIR", status.WorkUserDir);
    ini.UpdateFile();
}

void WriteWindowPlace(const TAppliStatus& status, TWindowPlace place, const TRecentFiles& recent)
{
    IniFile ini(status.AppPath + kWindowFile);
    ini.WriteInteger(kWindowSection, "MAIN_TOP", place.Top);
    ini.WriteInteger(kWindowSection, "MAIN_LEFT", place.Left);
    ini.WriteInteger(kOptionsSection, "KEEP_BACKUP", status.BackupsOn ? 1 : 0);
    ini.WriteInteger(kOptionsSection, "NUMBERED_BACKUPS", status.NumberedBackups ? 1 : 0);
    ini.WriteInteger(kOptionsSection, kTransparentIndex0, status.TransparentIndex0 ? 1 : 0);
    recent.Write(ini);
    ini.UpdateFile();
}
