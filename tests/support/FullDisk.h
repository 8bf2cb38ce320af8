// A folder on a disk that can be filled up for one step of a test: a small
// tmpfs where this process may mount one (as root), else an ordinary folder
// where the process's file size limit stands in for the full disk.
#pragma once

#include "support/FileSizeLimit.h"
#include "support/SmallFileSystem.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <sys/statvfs.h>

class FullDisk {
public:
    // Makes the folder and mounts a file system of size bytes over it.
    FullDisk(const std::string& folder, std::size_t size) : folder_(folder)
    {
        std::filesystem::create_directories(folder);
        small_ = std::make_unique<SmallFileSystem>(folder, size);
    }

    bool Mounted() const { return small_->Mounted(); }
    // What a write that does not fit says.
    std::string Reason() const { return Mounted() ? "No space left on device" : "File too large"; }

    // Leaves left bytes of room: a file "filler" takes the rest of the file
    // system. Without one, no file may grow beyond left bytes until Free().
    void Fill(std::size_t left)
    {
        if (!Mounted()) {
            limit_ = std::make_unique<FileSizeLimit>(left);
            return;
        }
        struct statvfs info {};
        ::statvfs(folder_.c_str(), &info);
        const std::size_t free = std::size_t(info.f_bfree) * info.f_frsize;
        WriteWholeFile(folder_ + "/filler", std::vector<std::uint8_t>(free > left ? free - left : 0, 'f'));
    }
    void Free()
    {
        limit_.reset();
        std::filesystem::remove(folder_ + "/filler");
    }

private:
    std::string folder_;
    std::unique_ptr<SmallFileSystem> small_;
    std::unique_ptr<FileSizeLimit> limit_;
};
