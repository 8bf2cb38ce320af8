// The texts of the character editor's steps, shared by the window's status
// bar and vxr palette's reports.
#pragma once

#include "editors/art/CharacterArt.h"

#include <string>

// An index is written as its hexadecimal digit, the key that chooses it: "A"
// for 10.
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
