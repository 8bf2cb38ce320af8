// WLDFACE.BIN: 131,072 bytes in four blocks of 32,768, characters 0 to 159 of
// 32 x 48 pixels, forty a block. Each block ends with the slot-0 palettes of
// its characters and six extra-palette groups that hold slots 1 and 2 of
// characters 63 to 81 and copies of some slot-0 palettes.
#pragma once

#include "editors/game/BinLayout.h"

inline constexpr std::size_t kWldfFileSize = 131072;
inline constexpr int kWldfCharacters = 160;
inline constexpr int kWldfWidth = 32;
inline constexpr int kWldfHeight = 48;
// WLDFACE4.BIN is the last block of the file.
inline constexpr std::size_t kWldface4Offset = 0x18000;
inline constexpr std::size_t kWldface4Size = 0x8000;
// The block holds the last forty characters, 0x78 to 0x9F.
inline constexpr int kWldface4FirstCharacter = kWldfCharacters - 40;

TPictureSize WLDF_PictureSize(int character);
std::size_t WLDF_PictureOffset(int character);
std::size_t WLDF_PaletteOffset(int character, int slot);
int WLDF_SlotsOffered(int character);
// Slot 0 of 63 to 81 is also copied into entry 0 of the character's group, and
// slot 0 of 82 into entry 0 of groups 1 to 5 of the last block.
void WLDF_StorePalette(const TQvDIB& dib, std::span<std::uint8_t> buffer, int character, int slot);

extern const TBinLayout kWldfLayout;
