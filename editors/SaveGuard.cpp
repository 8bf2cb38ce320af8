#include "editors/SaveGuard.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether a file stands at the path. A path that cannot be looked at for any
// other reason than its absence counts as a file, so the steps below report it.
bool Exists(const std::string& name)
{
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

// The counterpart of the read-only attribute: the user may not write the file.
// Root may write anything, so for root the owner's write bit decides.
bool MayNotWrite(const std::string& name, const struct stat& info)
{
    if (::geteuid() == 0)
        return (info.st_mode & S_IWUSR) == 0;
    return ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0;
}

} // namespace

TCheck CheckSaveTarget(const std::string& name, bool askOverwrite, const TAsk& ask)
{
    if (!Exists(name))
        return {};
    if (askOverwrite && !ask(kOverwriteQuestion))
        return DeclinedCheck(kSaveTargetDeclined, kOverwriteQuestion);
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0)
        return RefusedCheck(kSaveTargetUnreadable, "\r\nFailed to retrieve file information.");
    if (!MayNotWrite(name, info))
        return {};
    if (!ask(kReadOnlyQuestion))
        return DeclinedCheck(kSaveTargetReadOnlyKept, kReadOnlyQuestion);
    if (::chmod(name.c_str(), (info.st_mode & 07777) | S_IWUSR) != 0)
        return RefusedCheck(kSaveTargetPermissionFailed, "\r\nFailed to change file attributes.");
    return {};
}
