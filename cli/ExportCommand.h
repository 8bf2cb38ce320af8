// vxr export BIN --char N --palette S [--bmp OUT.bmp|OUT.png] [--pal OUT.pal]
// [--png]: one character of a game file as the window's "Save BMP" and "Save
// Palette (PAL)" write it, or the picture as a PNG file.
#pragma once

#include <string>

struct ExportOptions {
    std::string bin;
    std::string character;
    int palette = 1;
    std::string bmp; // empty: not written, unless pal is empty too
    std::string pal;
    bool png = false; // the proposed names, with the picture as PNG
    bool quiet = false;
};

// What "vxr help export" says below the options.
extern const char* const kExportFooter;
// Raises ERefused, or the platform's file error, with no file written.
void RunExport(const ExportOptions& options, std::ostream& out);
