/*
 * Keeps the recent list newest first, at most eight paths with no repeats, and stores it under
 * keys FILE1 upward in its own ini section.
 */
#include "app/RecentFiles.h"

#include "app/IniFile.h"

#include <algorithm>

namespace {

const std::string kSection = "RECENT_FILES";

std::string Key(std::size_t index)
{
    return "FILE" + std::to_string(index + 1);
}

} // namespace

void TRecentFiles::Add(const std::string& path)
{
    // Erasing first moves an existing path to the front instead of adding it twice.
    std::erase(paths_, path);
    paths_.insert(paths_.begin(), path);
    if (paths_.size() > kMaximum)
        paths_.resize(kMaximum);
}

void TRecentFiles::Read(const IniFile& ini)
{
    paths_.clear();
    for (std::size_t i = 0; i < kMaximum; ++i) {
        const std::string path = ini.ReadString(kSection, Key(i), "");
        if (!path.empty() && std::find(paths_.begin(), paths_.end(), path) == paths_.end())
            paths_.push_back(path);
    }
}

void TRecentFiles::Write(IniFile& ini) const
{
    // Erasing the section first drops keys beyond the current list, such as FILE8 once the list
    // has shrunk.
    ini.EraseSection(kSection);
    for (std::size_t i = 0; i < paths_.size(); ++i)
        ini.WriteString(kSection, Key(i), paths_[i]);
}
