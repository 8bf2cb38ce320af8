/*
 * Splits paths at the last '/' as plain text. Only AbsolutePath consults the current folder.
 */
#include "editors/game/PathText.h"

#include <filesystem>

std::string FileNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string StemOf(const std::string& path)
{
    const std::string name = FileNameOf(path);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string AbsolutePath(const std::string& path)
{
    // An empty path is returned as it is, without asking the file system.
    return path.empty() ? path : std::filesystem::absolute(path).string();
}
