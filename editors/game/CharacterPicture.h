// One character of an open game file as a 4-bit, 16-colour picture: shown,
// exported and imported through these, by the window and by vxr alike.
#pragma once

#include "editors/game/BinLayout.h"
#include "pictures/PixelRows.h"
#include "platform/Color.h"

#include <array>
#include <cstdint>
#include <string>

// Pixel x of a row of a 4-bit DIB: two pixels a byte, the left one in the
// high half (the game file swaps them; GameEncoding converts).
inline std::uint8_t FourBitIndex(const std::uint8_t* row, int x)
{
    return IndexAt(row, std::uint32_t(x), 4);
}
// Sets pixel x of such a row to index & 15. Unlike SetIndexAt, it keeps
// the byte's other pixel and overwrites this one, so rows need not be blank.
inline void SetFourBitIndex(std::uint8_t* row, int x, std::uint8_t index)
{
    std::uint8_t& pair = row[x / 2];
    pair = std::uint8_t(x % 2 == 0 ? (pair & 0x0F) | (index & 15) << 4 : (pair & 0xF0) | (index & 15));
}

// Makes dib a 4-bit picture of the size with the 16 colours, every pixel
// index 0. Its kind of pixel memory (UseFMO) and conversion settings stay.
void MakeFourBitPicture(TQvDIB& dib, int width, int height, const std::array<TColor, 16>& colours);

// Makes a page picture: 4 bits, 16 black colours, the page's fixed size when
// it has one (WLDFACE.BIN's 32 x 48), else 1 x 1 until the first character
// sizes it.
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
