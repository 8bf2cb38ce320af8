#include "platform/Folders.h"

#include "platform/Exceptions.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

[[noreturn]] void Refuse(const std::string& given, int error)
{
    throw EFCreateError("Cannot create folder \"" + given + "\". " + std::strerror(error));
}

// The folder above path ("a/b" for "a/b/c/"); empty when there is none to make.
std::string ParentOf(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return {};
    return path.substr(0, slash);
}

// Whether mkdir's EEXIST means a folder: anything else at the name, or a name
// that cannot be looked at, is refused with what is known of it.
void RequireFolder(const std::string& given, const std::string& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        Refuse(given, errno);
    if (!S_ISDIR(info.st_mode))
        Refuse(given, ENOTDIR);
}

void MakeFolder(const std::string& given, const std::string& folder, int depth)
{
    if (::mkdir(folder.c_str(), 0777) == 0)
        return;
    if (errno == EEXIST)
        return RequireFolder(given, folder);
    const std::string parent = errno == ENOENT && depth < 4096 ? ParentOf(folder) : std::string();
    if (parent.empty())
        Refuse(given, errno);
    MakeFolder(given, parent, depth + 1);
    if (::mkdir(folder.c_str(), 0777) == 0)
        return;
    if (errno == EEXIST) // made by another program meanwhile
        return RequireFolder(given, folder);
    Refuse(given, errno);
}

} // namespace

void MakeFolders(const std::string& path)
{
    if (!path.empty())
        MakeFolder(path, path, 0);
}
