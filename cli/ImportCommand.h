// vxr import BIN --char N --palette S [--bmp IN.bmp] [--pal IN.pal]
// [--output OUT.BIN]: what the window's "Import BMP..." and "Import PAL..." do
// to the file, then saved.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

struct ImportOptions {
    std::string bin;
    std::string character;
    int palette = 1;
    std::string bmp;
    std::string pal;
    std::string output; // empty: BIN itself
};

CLI::App* AddImportCommand(CLI::App& app, ImportOptions& options);
// Raises ERefused (the window's refusal text), the library's or the platform's
// error; no file is changed then.
void RunImport(const ImportOptions& options);
