// The game file a verb reads, changes and saves over is held from before it
// is read until its replacement is in place, so that two vxr runs on one
// file wait for each other and both changes land.
#pragma once

#include "platform/FileLock.h"

#include <ostream>
#include <string>

// After a second of waiting, err says what the verb waits for:
// "vxr: waiting for UNIT.BIN, which another program is changing".
TFileLock LockForChange(const std::string& path, std::ostream& err);
