// Writing many small files at once, each replaced atomically.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TFileOutput {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

// Replaces every file through the editors' atomic writer, several at a time:
// each save flushes its file to disk, and flushes running side by side share
// the file system's journal commits instead of waiting for one each. The
// first failure stops further saves and is raised once the running ones end;
// files saved before it stay saved, none is ever left half-written.
void ReplaceFiles(const std::vector<TFileOutput>& outputs);
