#include "editors/operations/SaveGuard.h"

#include "platform/Stream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What stands at the path: nothing, a file with its information, or a path
// that cannot be looked at for another reason than its absence (a loop of
// links, an I/O error), with the system's reason.
struct Target {
    bool exists = false;
    int error = 0;
    struct stat info {};
};

Target LookAt(const std::string& name)
{
    Target target;
    if (::stat(name.c_str(), &target.info) == 0)
        target.exists = true;
    else if (errno != ENOENT && errno != ENOTDIR)
        target.exists = true, target.error = errno;
    return target;
}

std::string WithReason(const char* text, int error)
{
    return std::string(text) + "\r\n" + std::strerror(error);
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
    const Target target = LookAt(name);
    if (!target.exists)
        return {};
    // A folder can never be replaced by a file: no question is worth asking.
    if (target.error == 0 && S_ISDIR(target.info.st_mode))
        return RefusedCheck(kSaveTargetFolder, "\r\n" + FileErrorMessage("create", name, EISDIR));
    if (askOverwrite && !ask(kOverwriteQuestion))
        return DeclinedCheck(kSaveTargetDeclined, kOverwriteQuestion);
    if (target.error != 0)
        return RefusedCheck(kSaveTargetUnreadable, WithReason("\r\nFailed to retrieve file information.", target.error));
    if (!MayNotWrite(name, target.info))
        return {};
    if (!ask(kReadOnlyQuestion))
        return DeclinedCheck(kSaveTargetReadOnlyKept, kReadOnlyQuestion);
    if (::chmod(name.c_str(), (target.info.st_mode & 07777) | S_IWUSR) != 0)
        return RefusedCheck(kSaveTargetPermissionFailed, WithReason("\r\nFailed to change file attributes.", errno));
    return {};
}
