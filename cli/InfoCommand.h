// vxr info FILE... [--json]: what each file is, as stored and as the library
// holds it after loading: a BMP or PNG picture, or a game file.
#pragma once

#include "pictures/PixelLimit.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

struct InfoOptions {
    std::vector<std::string> files;
    bool json = false; // one JSON object per file and line instead of text blocks
    std::int64_t maxPixels = kDefaultMaxPixels;
};

// What "vxr help info" says below the options.
extern const char* const kInfoFooter;
// Prints one block (or JSON object) per file to out, in order; a file that is
// refused is named on err with the reason, and the others go on. Returns
// whether every file was described.
bool RunInfo(const InfoOptions& options, std::ostream& out, std::ostream& err);
