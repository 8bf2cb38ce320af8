#include "editors/operations/ExportFiles.h"

#include "editors/game/NameList.h"
#include "editors/game/PathText.h"

// Joins the BIN's stem, the character number, the slot and the extension with hyphens.
std::string ProposedExportName(const std::string& binPath, int character, int slot, const std::string& extension)
{
    return StemOf(binPath) + "-" + CharacterNumber(character) + "-" + std::to_string(slot) + extension;
}
