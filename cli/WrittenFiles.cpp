/*
 * Prints "path: what" for each written file unless quiet, and builds the "what" texts with the
 * window's character numbers.
 */
#include "cli/WrittenFiles.h"

#include "editors/game/NameList.h"

void TWrittenFiles::Written(const std::string& path, const std::string& what)
{
    if (!quiet_)
        out_ << path << ": " << what << "\n";
}

std::string CharacterAndPalette(int character, int slot)
{
    // The slot counts from 0 but is shown from 1, so slot 1 reads "palette 2".
    return "character " + CharacterNumber(character) + ", palette " + std::to_string(slot + 1);
}

std::string CharacterRange(int first, int last)
{
    return "characters " + CharacterNumber(first) + " to " + CharacterNumber(last);
}
