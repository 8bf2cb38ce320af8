// vxr sheet BIN OUT.bmp [--scale N]: a contact sheet of every character of a
// game file, as a 24-bit BMP (or an RGB PNG).
#pragma once

#include <ostream>
#include <string>

struct SheetOptions {
    std::string bin;
    std::string output;
    int scale = 1;
    bool quiet = false;
};

// What "vxr help sheet" says below the options.
extern const char* const kSheetFooter;
// Raises ERefused (the window's refusal text), the library's or the
// platform's error; the output is then as it was.
void RunSheet(const SheetOptions& options, std::ostream& out);
