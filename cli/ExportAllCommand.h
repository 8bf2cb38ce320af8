// vxr export-all BIN DIR: every character of a game file in every palette it
// offers, as BMP (or PNG) and RIFF palette under the window's proposed names.
#pragma once

#include <string>

struct ExportAllOptions {
    std::string bin;
    std::string folder;
    bool png = false; // the pictures as PNG files
    bool quiet = false;
};

// What "vxr help export-all" says below the options.
extern const char* const kExportAllFooter;
// Refuses (ERefused) before writing anything when the file or any target is
// refused; a write that fails later raises the platform's error.
void RunExportAll(const ExportAllOptions& options, std::ostream& out);
