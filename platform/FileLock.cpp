#include "platform/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>

namespace {

bool TryLock(int fd)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Tries without blocking until patience runs out, then says so and blocks.
// False when the file system refuses locks.
bool Lock(int fd, std::chrono::milliseconds patience, const std::function<void()>& onWait, bool& told)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!TryLock(fd)) {
        if (errno != EWOULDBLOCK)
            return false;
        if (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (!told && onWait)
            onWait();
        told = true;
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR)
                return false;
        }
        return true;
    }
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

TFileLock::TFileLock(const std::string& path, std::chrono::milliseconds patience, const std::function<void()>& onWait)
{
    bool told = false;
    for (;;) {
        // O_NONBLOCK: a FIFO must not hold the open; it is not locked anyway.
        TDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (!fd.Valid() || ::fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode))
            return;
        if (!Lock(fd.Get(), patience, onWait, told))
            return;
        // The holder before may have replaced the file while this one waited.
        struct stat named {};
        if (::stat(path.c_str(), &named) != 0)
            return;
        if (SameFile(opened, named)) {
            fd_ = std::move(fd);
            return;
        }
    }
}
