// An exclusive advisory lock (flock) on a file that programs read, change and
// replace whole, so that two of them never both start from the same content
// and one silently drops the other's change.
//
// The lock is taken on the file itself, not on a lock file beside it: that
// leaves nothing behind and needs no right to write the folder. Since a save
// replaces the file by rename, the name may already stand for a new file
// when the lock on the old one is granted; then the new one is locked
// instead, so the holder always reads what the last holder saved.
#pragma once

#include "platform/Descriptor.h"

#include <chrono>
#include <functional>
#include <string>

class TFileLock {
public:
    // Waits until the file at path is this process's to change. When it is
    // not within patience, onWait is called once and the wait goes on.
    // Only a regular file is locked: a missing file, a FIFO or a device has
    // no content to lose, and a file system without locks locks nothing;
    // whatever then goes wrong is told by the read that follows.
    TFileLock(const std::string& path, std::chrono::milliseconds patience, const std::function<void()>& onWait);

private:
    TDescriptor fd_;
};
