// The items of a page's character list: each character's number in
// upper-case hexadecimal, followed by its name from the page's name list when
// the user keeps one beside the program.
#pragma once

#include <string>
#include <vector>

// Splits text into lines ended by CR LF, a lone LF or a lone CR. A last line
// without an ending still counts; an ending at the very end opens no new line.
std::vector<std::string> SplitLines(const std::string& text);

// Reads folder + fileName anew: count items "NN name", or "NN" alone for a
// character the file names not, or when there is no such file. A name is cut
// at 256 characters, and the file is read no further than its count-th line.
// A file that exists but cannot be read raises the platform's file error.
std::vector<std::string> CharacterListItems(const std::string& folder, const std::string& fileName, int count);

// The character's number as the list and the export names show it: upper-case
// hexadecimal, at least two digits.
std::string CharacterNumber(int character);
