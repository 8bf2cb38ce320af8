// Where the characters of a game file lie: one record per file kind, so that
// the page editors, the import and export commands and the vxr verbs all read
// the same layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class TQvDIB;

// The two pages of the window, one per game file.
enum class TPage { UNIT, WLDF };

struct TPictureSize {
    int Width;
    int Height;
};

struct TBinLayout {
    TPage Page;
    const char* KindName;     // "UNIT.BIN" or "WLDFACE.BIN"
    std::size_t FileSize;     // the exact size of the file
    int CharacterCount;       // characters 0 to CharacterCount - 1
    const char* NameListFile; // the character name list beside the program
    TPictureSize (*PictureSize)(int character);
    std::size_t (*PictureOffset)(int character);
    // The offset of palette slot 0 to 2; only offered slots are meaningful.
    std::size_t (*PaletteOffset)(int character, int slot);
    // How many palette slots the window offers: slots 0 to count - 1.
    int (*SlotsOffered)(int character);
    // Writes the DIB's 16 colours as the character's palette slot, with every
    // copy the game keeps of it.
    void (*StorePalette)(const TQvDIB& dib, std::span<std::uint8_t> buffer, int character, int slot);
    // Pages whose preview is sized for each character; the others keep theirs.
    bool SizesPreview;

    bool IsCharacter(int character) const { return character >= 0 && character < CharacterCount; }
    bool Offers(int character, int slot) const
    {
        return IsCharacter(character) && slot >= 0 && slot < SlotsOffered(character);
    }
};

const TBinLayout& LayoutOf(TPage page);
