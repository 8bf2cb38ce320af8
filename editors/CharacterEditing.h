// The character editor's hold on a page: the character and palette the page
// has chosen, read from its bytes, and every change stored back through the
// game encoding as one step of the page's undo history, so that the page's
// preview, marker and "Save file" follow as they do after an import.
#pragma once

#include "editors/CharacterArt.h"

#include <string>

class TPageEditor;

class TCharacterEditing {
public:
    explicit TCharacterEditing(TPageEditor& page);

    // Reads the character and palette the page shows now, after any change,
    // undo or choice on the page. False when it shows none (no file open).
    bool Follow();
    bool HasCharacter() const { return character_ >= 0; }
    int Character() const { return character_; }
    int Slot() const { return slot_; }
    const TCharacterArt& Art() const { return art_; }
    TPageEditor& Page() { return page_; }

    // Stores changed as the character's pixels and palettes: one step of the
    // page's history, what its status text. Nothing happens, and false is
    // returned, when changed is the character as it is.
    bool Commit(const TCharacterArt& changed, const std::string& what);
    // Chooses the palette slot on the page, as a click on its radio item does.
    void ChoosePalette(int slot);
    void Undo();
    void Redo();

private:
    TPageEditor& page_;
    int character_ = -1;
    int slot_ = 0;
    TCharacterArt art_;
};

// The texts of the editor's steps. An index is written as its hexadecimal
// digit, the key that chooses it: "A" for 10.
std::string IndexDigit(int index);
// "Drawn: 12 pixels", "Filled: 1 pixel".
std::string PixelsText(const std::string& what, int pixels);
// "Colour 5 set to #F8D8B0".
std::string ColourSetText(int index, const TGameColour& colour);
// "Indices 3 and 5 swapped".
std::string SwappedText(int a, int b);
// "Index 3 replaced by 5: 12 pixels".
std::string ReplacedText(int from, int to, int pixels);
// "Palette 1 copied to palette 2", slots counted from 1 as the window does.
std::string PaletteCopiedText(int from, int to);
