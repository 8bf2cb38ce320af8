// The palette operations of the character editor: the colours of one slot,
// the indices as the pixels use them, and the snapping of any colour to the
// game's 32 steps a component.
#pragma once

#include "editors/art/CharacterArt.h"

#include <array>
#include <optional>
#include <string>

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

// The step (0 to 31) whose shown value v * 8 + v / 4 lies nearest the 8-bit
// value; of two as near, the lower.
int NearestStep(int value);
// The colour in the game's steps nearest to an 8-bit colour.
TGameColour SnapToSteps(TColor colour);
// "#RRGGBB" (or "RRGGBB"), hexadecimal digits in either case; nothing for
// any other text.
std::optional<TColor> ParseHexColourText(const std::string& text);
// "#F8D8B0": the colour as the game shows it, upper-case digits.
std::string HexColourText(TColor colour);
// "0x7FFF": the stored word, four upper-case digits.
std::string WordText(std::uint16_t word);
