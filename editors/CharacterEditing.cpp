/*
 * Keeps a copy of the page's chosen character's art, and edits it through the page editor. Follow
 * reads the chosen character and slot from the page and refreshes the copy. Commit stores changed
 * art as one named buffer change, then follows again. Palette choice, undo and redo act on the
 * page first and then call Follow, so the copy never lags the buffer.
 */
#include "editors/CharacterEditing.h"

#include "editors/ArtPalette.h"
#include "editors/PageEditor.h"

#include <algorithm>

TCharacterEditing::TCharacterEditing(TPageEditor& page) : page_(page) {}

bool TCharacterEditing::Follow()
{
    const int character = page_.ChosenCharacter();
    const int slot = page_.ChosenSlot();
    if (!page_.HasFile() || !page_.Layout().Offers(character, slot)) {
        // -1 marks that no character is followed; slot_ and art_ keep their old values.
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
    // Art equal to the copy stores nothing, so no empty change is recorded.
    if (!HasCharacter() || changed == art_)
        return false;
    // The store receives these copies of the art and character as they were before the change.
    const TCharacterArt before = art_;
    const int character = character_;
    page_.ChangeBuffer(what, [&](std::span<std::uint8_t> bytes) {
        StoreCharacterArt(page_.Layout(), bytes, character, before, changed);
    });
    // The art is re-read from the buffer, so the copy matches what was actually stored.
    Follow();
    return true;
}

void TCharacterEditing::ChoosePalette(int slot)
{
    if (!HasCharacter() || !page_.Layout().Offers(character_, slot))
        return;
    page_.Port().ChooseRadioItem(page_.Layout().Page, slot);
    page_.SelectBmp();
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

std::string IndexDigit(int index)
{
    // Only the low four bits count: 10 gives "A", and so does 26.
    return std::string(1, "0123456789ABCDEF"[index & 15]);
}

std::string PixelsText(const std::string& what, int pixels)
{
    // Exactly 1 takes the singular: "…: 1 pixel", while 0 gives "0 pixels".
    return what + ": " + std::to_string(pixels) + (pixels == 1 ? " pixel" : " pixels");
}

std::string ColourSetText(int index, const TGameColour& colour)
{
    return "Colour " + IndexDigit(index) + " set to " + HexColourText(ScreenColour(colour));
}

std::string SwappedText(int a, int b)
{
    return "Indices " + IndexDigit(a) + " and " + IndexDigit(b) + " swapped";
}

std::string ReplacedText(int from, int to, int pixels)
{
    return PixelsText("Index " + IndexDigit(from) + " replaced by " + IndexDigit(to), pixels);
}

std::string PaletteCopiedText(int from, int to)
{
    // Palette slots count from 0 but are shown from 1: from 0, to 2 reads "Palette 1 copied to
    // palette 3".
    return "Palette " + std::to_string(from + 1) + " copied to palette " + std::to_string(to + 1);
}
