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

int CheckSaveTarget(MessageBoxPort& port, const std::string& name, bool askOverwrite)
{
    if (!Exists(name))
        return 0;
    if (askOverwrite && !port.ShowWarning(kOverwriteQuestion))
        return kSaveTargetDeclined;
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) {
        port.ShowError("\r\nFailed to retrieve file information.");
        return kSaveTargetUnreadable;
    }
    if (!MayNotWrite(name, info))
        return 0;
    if (!port.ShowWarning(kReadOnlyQuestion))
        return kSaveTargetReadOnlyKept;
    if (::chmod(name.c_str(), (info.st_mode & 07777) | S_IWUSR) != 0) {
        port.ShowError("\r\nFailed to change file attributes.");
        return kSaveTargetPermissionFailed;
    }
    return 0;
}
