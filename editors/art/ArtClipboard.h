// The character editor's selections on the clipboard: between editors as
// indices in a small block of bytes of our own, to the desktop as a 4-bit
// picture in the palette's colours, and from the desktop through the palette
// matching of "Import BMP (match palette)...".
#pragma once

#include "editors/art/ArtSelection.h"
#include "editors/game/FileCheck.h"

#include <optional>
#include <span>
#include <vector>

class TQvDIB;

// Width and height as two little-endian 16-bit numbers, then one index a byte.
std::vector<std::uint8_t> EncodeIndexBlock(const TIndexBlock& block);
// The block those bytes hold; nothing for bytes of any other length, a size
// of 0 or above 256, or an index above 15.
std::optional<TIndexBlock> DecodeIndexBlock(std::span<const std::uint8_t> bytes);

// Makes dib a 4-bit picture of the block in the palette's colours.
void PictureOfBlock(const TIndexBlock& block, const TGamePalette& palette, TQvDIB& dib);

inline constexpr int kPictureLargerThanCharacter = -24;
// The indices of a picture pasted from the desktop: every pixel's colour,
// rounded to the game's steps, must be one of the palette's. A picture larger
// than the character, or with colours outside the palette, is refused with
// its text and block is left alone.
TCheck BlockFromPicture(TQvDIB& picture, const TCharacterArt& art, const TGamePalette& palette, TIndexBlock& block);
