// What a file is on disk at one moment: which file (device and inode) and its
// last change (modification time and size). Two stamps of one path differ
// when another program wrote the file or replaced it since.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct TFileStamp {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t ModifiedSeconds = 0;
    std::int64_t ModifiedNanoseconds = 0;
    std::int64_t Size = 0;

    bool operator==(const TFileStamp&) const = default;
};

// The file the descriptor is open on; nothing when fstat fails.
std::optional<TFileStamp> StampOfDescriptor(int fd);
// The file the path names now, links followed; nothing when there is none.
std::optional<TFileStamp> StampOfFile(const std::string& path);
