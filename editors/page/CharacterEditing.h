// The character editor's hold on a page: the character and palette the page
// has chosen, read from its bytes, and every change stored back through the
// game encoding as one step of the page's undo history, so that the page's
// preview, marker and "Save file" follow as they do after an import.
#pragma once

#include "editors/art/ArtTexts.h"
#include "editors/art/CharacterArt.h"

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
