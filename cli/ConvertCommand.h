// vxr convert IN OUT [options] and vxr convert --output-dir DIR FILE...
// [options]: reads BMP or PNG files, converts their pixel format if asked, and
// writes them as BMP or PNG (by OUT's name) through AtomicFile.
#pragma once

#include "pictures/PixelLimit.h"

#include <cstdint>
#include <string>
#include <vector>

struct ConvertOptions {
    std::vector<std::string> files; // IN OUT, or with outputDir every file to convert
    std::string outputDir;          // empty: one file, IN to OUT
    bool force = false;             // replace an OUT that the user may not write
    std::string format;             // empty: written as read
    std::string quality = "fast";   // fast or high
    std::string monoColor = "FFFFFF"; // [#]RRGGBB, the colour that becomes white in a 1-bit mask
    bool exact = false;             // --exact: the picture's own colours as the palette
    std::int64_t maxPixels = kDefaultMaxPixels;
};

// What "vxr help convert" says below the options.
extern const char* const kConvertFooter;

// One file: raises the library's or the platform's exception, naming the file
// it concerns, when OUT is refused, IN is refused, the conversion fails or OUT
// cannot be written; OUT is then as it was before. OUT is opened first, so
// that a target that cannot be written is refused before any work is done.
// Warnings go to err. With --output-dir: every file is converted that can be;
// each refusal is one line on err. Returns whether every file was converted.
bool RunConvert(const ConvertOptions& options, std::ostream& err);
