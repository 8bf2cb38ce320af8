/*
 * Reads a file's stat data, by descriptor or by path, and copies its device, inode, modification
 * time and size into a comparable stamp; a failed stat gives nothing.
 */
#include "platform/FileStamp.h"

#include <sys/stat.h>

namespace {

TFileStamp StampOf(const struct stat& info)
{
    return {std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), std::int64_t(info.st_mtim.tv_sec),
            std::int64_t(info.st_mtim.tv_nsec), std::int64_t(info.st_size)};
}

} // namespace

std::optional<TFileStamp> StampOfDescriptor(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return StampOf(info);
}

std::optional<TFileStamp> StampOfFile(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return StampOf(info);
}
