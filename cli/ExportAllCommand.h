// vxr export-all BIN DIR: every character of a game file in every palette it
// offers, as BMP (or PNG) and RIFF palette under the window's proposed names.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

struct ExportAllOptions {
    std::string bin;
    std::string folder;
    bool png = false; // the pictures as PNG files
};

CLI::App* AddExportAllCommand(CLI::App& app, ExportAllOptions& options);
// Refuses (ERefused) before writing anything when the file or any target is
// refused; a write that fails later raises the platform's error.
void RunExportAll(const ExportAllOptions& options);
