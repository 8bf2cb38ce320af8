// The game files opened last, newest first, kept in "QUILMOTE.ini" in a
// section of the program's own.
#pragma once

#include <string>
#include <vector>

class IniFile;

class TRecentFiles {
public:
    static constexpr std::size_t kMaximum = 8;

    const std::vector<std::string>& Paths() const { return paths_; }
    // Puts path first, once; the oldest beyond the maximum fall off.
    void Add(const std::string& path);
    void Clear() { paths_.clear(); }

    void Read(const IniFile& ini);
    // Replaces the section with the current list.
    void Write(IniFile& ini) const;

private:
    std::vector<std::string> paths_;
};
