// Saving a file for a window command: the file is replaced atomically, and a
// save that fails says so twice, in the command's own status text and in an
// error box with the system's reason, so that the user sees why.
#pragma once

#include "editors/page/WindowPort.h"
#include "platform/AtomicFile.h"

#include <cstdint>
#include <span>
#include <string>

// True when the file was replaced. Otherwise the status text becomes
// failedStatus and an error box gives the reason (TryReplaceFile), with
// afterwards on a line of its own when it is not empty.
bool SaveForWindow(WindowPort& port, const std::string& name, std::span<const std::uint8_t> bytes,
                   const std::string& failedStatus, AtomicFileOptions options = {},
                   const std::string& afterwards = {});
