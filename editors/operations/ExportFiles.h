// What an export of a character is called, the same in the window and vxr.
#pragma once

#include <string>

// The name proposed for an export of the character: the BIN file's name
// without its extension, "-", the character in hexadecimal, "-", the palette
// slot counted from 0, then the extension (".bmp" or ".pal"): UNIT-1A-0.bmp.
std::string ProposedExportName(const std::string& binPath, int character, int slot, const std::string& extension);
