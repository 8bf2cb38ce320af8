/*
 * Keeps the page's chosen character, palette slot and decoded art as fields, and after each
 * commit, palette choice, undo or redo calls Follow to read them again from the page's buffer. A
 * commit goes through the page's ChangeBuffer, so it becomes one undoable step like an import.
 */
#include "editors/page/CharacterEditing.h"

#include "editors/art/ArtPalette.h"
#include "editors/page/PageEditor.h"

#include <algorithm>

TCharacterEditing::TCharacterEditing(TPageEditor& page) : page_(page) {}

bool TCharacterEditing::Follow()
{
    const int character = page_.ChosenCharacter();
    const int slot = page_.ChosenSlot();
    // Clearing character_ makes HasCharacter false, so Commit and ChoosePalette do nothing until a
    // later Follow finds a character.
    if (!page_.HasFile() || !page_.Layout().Offers(character, slot)) {
        character_ = -1;
        return false;
    }
    character_ = character;
    slot_ = slot;
    art_ = ReadCharacterArt(page_.Layout(), page_.Buffer(), character);
    return true;
}

bool TCharacterEditing::Commit(const TCharacterArt& changed, const std::string& what)
{
    // An unchanged character returns here, so no empty step enters the history.
    if (!HasCharacter() || changed == art_)
        return false;
    const TCharacterArt before = art_;
    const int character = character_;
    page_.ChangeBuffer(what, [&](std::span<std::uint8_t> bytes) {
        StoreCharacterArt(page_.Layout(), bytes, character, before, changed);
    });
    // art_ is read back from the buffer as stored, rather than taken from changed.
    Follow();
    return true;
}

void TCharacterEditing::ChoosePalette(int slot)
{
    if (!HasCharacter() || !page_.Layout().Offers(character_, slot))
        return;
    page_.SelectBmp(slot);
    Follow();
}

void TCharacterEditing::Undo()
{
    page_.Undo();
    Follow();
}

void TCharacterEditing::Redo()
{
    page_.Redo();
    Follow();
}
