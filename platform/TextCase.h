// Names compared without regard to case: option values, format names and
// file extensions. ASCII letters only, as in every name the program knows.
#pragma once

#include <string>

// The text with A to Z made a to z.
std::string LowerCase(std::string text);
// Whether the file's name (after the last "/") ends in the extension, given
// with its dot (".bmp"), in any case: "a.BMP" and ".bmp" do, "bmp" does not.
bool HasExtension(const std::string& path, const std::string& extension);
