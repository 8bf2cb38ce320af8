// Writing many small files at once, each replaced atomically.
#pragma once

#include "platform/AtomicFile.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

struct TFileOutput {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

// Replaces every file atomically, as a batch: the files are written, flushed
// to disk together, and only then renamed over their targets (AtomicFile.h
// says why each stays whole on a crash). The first failure stops further
// saves and is raised, naming its file (EFileError); files saved before it
// stay saved, none is ever left half-written.
void ReplaceFiles(const std::vector<TFileOutput>& outputs);

// The same without stopping: every file is saved that can be, and each one's
// failure (an EFileError naming it; null when it was saved) comes back in the
// order of outputs. An existing file the user may not write is refused or
// replaced as readOnly says.
std::vector<std::exception_ptr> ReplaceEachFile(const std::vector<TFileOutput>& outputs,
                                                ReadOnlyTarget readOnly = ReadOnlyTarget::Refuse);
