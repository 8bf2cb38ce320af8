// A file system of a few kilobytes, for tests of what happens when a disk
// fills up: a tmpfs mounted over an empty folder for one scope. Mounting needs
// privileges that a test may not have; Mounted() then says false and the
// caller tests another way or skips.
#pragma once

#include <cstddef>
#include <string>
#include <sys/mount.h>

class SmallFileSystem {
public:
    SmallFileSystem(const std::string& folder, std::size_t bytes) : folder_(folder)
    {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};
