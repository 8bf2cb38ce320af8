// The palette operations of the character editor: the colours of one slot
// and the indices as the pixels use them.
#pragma once

#include "editors/art/CharacterArt.h"
#include "editors/game/GameColour.h"

#include <array>

// Swaps two indices in the pixels and in every palette of the character, so
// that the picture looks the same in each palette. Returns the pixels changed.
int SwapIndices(TCharacterArt& art, std::uint8_t a, std::uint8_t b);
// Gives every pixel of index from the index to; the palettes stay.
int ReplaceIndex(TCharacterArt& art, std::uint8_t from, std::uint8_t to);
// Palette slot to becomes a copy of slot from.
void CopyPalette(TCharacterArt& art, int from, int to);
// Entry index of palette slot becomes the colour.
void SetColour(TCharacterArt& art, int slot, int index, const TGameColour& colour);
// How many pixels use each index.
std::array<int, 16> CountIndices(const TCharacterArt& art);
