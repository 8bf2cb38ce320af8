// vxr convert --output-dir DIR FILE...: many files at once, each into DIR
// under its own name, as mogrify does.
#pragma once

#include "cli/ConvertCommand.h"
#include "cli/PictureConversion.h"

#include <ostream>

// Converts every file that can be converted and saves it in the folder
// (made when missing). A refused file does not stop the others: each refusal
// is one line on err, after the file's warnings, in the order of the files.
// Returns whether every file was converted.
bool ConvertEachFile(const ConvertOptions& options, const ConversionRequest& request, std::ostream& err);
