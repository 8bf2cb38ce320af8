// One character of an open game file as a 4-bit, 16-colour picture: shown,
// exported and imported through these, by the window and by vxr alike.
#pragma once

#include "editors/game/BinLayout.h"

#include <string>

// Makes a page picture: 4 bits, 16 colours, the page's fixed size when it has
// one (WLDFACE.BIN's 32 x 48), else 1 x 1 until the first character sizes it.
void MakePagePicture(TQvDIB& dib, const TBinLayout& layout);

// Sizes dib for the character and fills it with its pixels and palette slot.
void DecodeCharacter(const TBinLayout& layout, std::span<const std::uint8_t> buffer, int character, int slot,
                     TQvDIB& dib);

// Writes the picture's pixels as the character's and its colours as the
// character's palette slot (with every copy the game keeps). The picture must
// be uncompressed 4-bit of the character's size; a compressed one raises the
// library's error before the first byte is written.
void StoreCharacterPicture(const TBinLayout& layout, std::span<std::uint8_t> buffer, int character, int slot,
                           TQvDIB& dib);
// Writes only the picture's pixels, leaving every palette of the character
// as it is (palette matching).
void StoreCharacterPixels(const TBinLayout& layout, std::span<std::uint8_t> buffer, int character, TQvDIB& dib);
