/*
 * Prints the file's kind and character count, then one line per character: its index, its number
 * as CharacterNumber writes it, its size and its offered palettes.
 */
#include "cli/BinInfo.h"

#include "editors/NameList.h"

#include <iomanip>
#include <ostream>

void PrintBinInfo(const TBinLayout& layout, std::ostream& out)
{
    out << "kind: " << layout.KindName << "\n"
        << "characters: " << layout.CharacterCount << "\n";
    for (int character = 0; character < layout.CharacterCount; ++character) {
        const TPictureSize size = layout.PictureSize(character);
        out << std::setw(3) << character << " (" << CharacterNumber(character) << "): " << size.Width << " x "
            << size.Height << ", palette";
        const int offered = layout.SlotsOffered(character);
        // A count of 1 prints " palette 1", 2 prints " palettes 1, 2", and any other count prints
        // " palettes 1, 2, 3".
        out << (offered == 1 ? " 1" : offered == 2 ? "s 1, 2" : "s 1, 2, 3") << "\n";
    }
}
