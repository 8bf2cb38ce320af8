/*
 * Keeps the character editor window's rectangle as four integers in one INI section. A width or
 * height of zero or less, including keys that are missing and so read as 0, gives no place.
 */
#include "app/EditorPlace.h"

#include "app/IniFile.h"

namespace {

const std::string kWindowFile = "QUILMOTE.ini";
const std::string kEditorSection = "CHARACTER_EDITOR";

} // namespace

std::optional<TEditorPlace> ReadEditorPlace(const std::string& appPath)
{
    // appPath is joined to the file name as it is, so it must already end in a separator.
    const IniFile ini(appPath + kWindowFile);
    const TEditorPlace place{ini.ReadInteger(kEditorSection, "LEFT", 0), ini.ReadInteger(kEditorSection, "TOP", 0),
                             ini.ReadInteger(kEditorSection, "WIDTH", 0), ini.ReadInteger(kEditorSection, "HEIGHT", 0)};
    if (place.Width <= 0 || place.Height <= 0)
        return std::nullopt;
    return place;
}

void WriteEditorPlace(const std::string& appPath, const TEditorPlace& place)
{
    IniFile ini(appPath + kWindowFile);
    ini.WriteInteger(kEditorSection, "LEFT", place.Left);
    ini.WriteInteger(kEditorSection, "TOP", place.Top);
    ini.WriteInteger(kEditorSection, "WIDTH", place.Width);
    ini.WriteInteger(kEditorSection, "HEIGHT", place.Height);
    ini.UpdateFile();
}
