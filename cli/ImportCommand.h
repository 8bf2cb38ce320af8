// vxr import BIN --char N --palette S [--bmp IN.bmp [--match-palette]
// [--remap | --as-is] [--transparent-index0]] [--pal IN.pal]
// [--picture ART.png [--index0 C] [--colours N] [--dither]] [--output OUT.BIN]
// [--no-backup]: what the window's "Import BMP...", "Import BMP (match
// palette)...", "Import PAL..." and "Import Picture (new palette)..." do to
// the file, then saved, keeping BIN as it was read in BIN.bak when it is
// replaced. Each file is told by its content, as the window tells a file
// dropped on it.
#pragma once

#include <iosfwd>
#include <string>

struct ImportOptions {
    std::string bin;
    std::string character;
    int palette = 1;
    std::string bmp;
    std::string pal;
    std::string output; // empty: BIN itself
    bool matchPalette = false;
    bool noBackup = false;
    std::string backup = "original"; // --backup: original or numbered
    bool quiet = false;
    // The answer to the palette order question, which a command cannot ask.
    bool remap = false;
    bool asIs = false;
    bool transparentIndex0 = false;
    std::string picture; // new art: reduced to a new palette of the game's colours
    std::string index0;  // with picture: #RRGGBB or transparent; empty: a free colour
    int colours = 16;
    bool dither = false;
};

// What "vxr help import" says below the options.
extern const char* const kImportFooter;
// Raises ERefused (the window's refusal text), the library's or the platform's
// error; no file is changed then. Once the file is saved, says on report how
// the game's 32 steps rounded the imported colours, one line per file.
void RunImport(const ImportOptions& options, std::ostream& out, std::ostream& report);
