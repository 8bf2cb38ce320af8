/*
 * Holds a file lock and, after one second of waiting, says what it waits for.
 */
#include "cli/ChangeLock.h"

TFileLock LockForChange(const std::string& path, std::ostream& err)
{
    return TFileLock(path, std::chrono::seconds(1), [&] {
        err << "vxr: waiting for " << path << ", which another program is changing" << std::endl;
    });
}
