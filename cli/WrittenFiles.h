// The line a verb that changes or makes files prints for each file it wrote,
// so that the user (and a script) sees what changed where, with the
// character numbers the window shows:
//   UNIT-46-1.bmp: character 46, palette 2
#pragma once

#include <ostream>
#include <string>

class TWrittenFiles {
public:
    // quiet: the verb's --quiet, which keeps standard output empty.
    TWrittenFiles(std::ostream& out, bool quiet) : out_(out), quiet_(quiet) {}
    void Written(const std::string& path, const std::string& what);

private:
    std::ostream& out_;
    bool quiet_;
};

// "character 46, palette 2" for the palette slot 1.
std::string CharacterAndPalette(int character, int slot);
// "characters 00 to 51".
std::string CharacterRange(int first, int last);
