// The guard that every command writing a file runs first: it asks before an
// existing file is overwritten (when the command wants that question), and
// offers to make a file writable that the user may not write.
#pragma once

#include "editors/game/FileCheck.h"

#include <string>

inline constexpr int kSaveTargetDeclined = -21;          // the user would not overwrite
inline constexpr int kSaveTargetUnreadable = -22;        // the file's permissions could not be read
inline constexpr int kSaveTargetReadOnlyKept = -23;      // the user would not make it writable
inline constexpr int kSaveTargetPermissionFailed = -24;  // making it writable failed
inline constexpr int kSaveTargetFolder = -25;            // a folder stands at the name

inline constexpr const char* kOverwriteQuestion = "File already exists.\r\nOverwrite?";
inline constexpr const char* kReadOnlyQuestion =
    "The file is read-only.\r\nAdd write permission for its owner and save it?";

// Passed: go on (no such file, or a file that may be written). Refused with
// one of the codes above: a failure's text with the system's reason on a line
// of its own, or the question the user declined
// (ask answers the questions, in order). The file is never written here; only
// OK at the read-only question changes it, by adding the owner's write
// permission and nothing else.
TCheck CheckSaveTarget(const std::string& name, bool askOverwrite, const TAsk& ask);
