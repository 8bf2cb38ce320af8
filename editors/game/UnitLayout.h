// UNIT.BIN: 65,536 bytes, characters 0 to 81. Characters 0 to 67 are 24 x 40
// pixels in bands of 40 sheet rows, 68 to 81 are 48 x 48 in bands of 48 rows;
// palettes lie at the end of the file, three slots each for 62 to 81.
#pragma once

#include "editors/game/BinLayout.h"

inline constexpr std::size_t kUnitFileSize = 65536;
inline constexpr int kUnitCharacters = 82;

TPictureSize UNIT_PictureSize(int character);
// 0 for a number that is no character.
std::size_t UNIT_PictureOffset(int character);
// 0xF000 for a number that is no character.
std::size_t UNIT_PaletteOffset(int character, int slot);
int UNIT_SlotsOffered(int character);
void UNIT_StorePalette(const TQvDIB& dib, std::span<std::uint8_t> buffer, int character, int slot);

extern const TBinLayout kUnitLayout;
