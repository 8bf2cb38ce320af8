/*
 * Splits slash-separated paths into folder, name and stem, compares extensions without regard to
 * case, and makes paths absolute.
 */
#include "editors/PathText.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

std::string FileNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    // The folder keeps its trailing slash, and a bare name gives "./", so folder plus name
    // rebuilds the path: "a/b.bmp" gives "a/".
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string StemOf(const std::string& path)
{
    const std::string name = FileNameOf(path);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool HasExtension(const std::string& path, const std::string& extension)
{
    const std::string name = FileNameOf(path);
    if (name.size() < extension.size())
        return false;
    // The extension is compared with the name's last characters, so ".bmp" matches "X.BMP".
    return std::equal(extension.begin(), extension.end(), name.end() - std::ptrdiff_t(extension.size()),
                      [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
}

std::string AbsolutePath(const std::string& path)
{
    return path.empty() ? path : std::filesystem::absolute(path).string();
}
