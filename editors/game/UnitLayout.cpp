/*
 * Maps UNIT.BIN character numbers to picture and palette offsets from the file's start and to the
 * palette slots offered. kUnitLayout bundles these functions with the file's name, size and
 * character count for the editors.
 */
#include "editors/game/UnitLayout.h"

#include "editors/game/GameEncoding.h"

namespace {

constexpr int kFirstLarge = 68;          // characters 68 to 81 are 48 x 48
constexpr int kFirstThreeSlotPalette = 62; // 62 to 81 keep three palette slots
constexpr std::size_t kSmallBandBytes = 40 * kSheetRowBytes;
constexpr std::size_t kLargeBandBytes = 48 * kSheetRowBytes;
constexpr std::size_t kLargeBands = 0x9400;
constexpr std::size_t kPalettes = 0xF000;
constexpr std::size_t kThreeSlotPalettes = 0xF7C0;

} // namespace

TPictureSize UNIT_PictureSize(int character)
{
    if (character >= kFirstLarge && character < kUnitCharacters)
        return {48, 48};
    return {24, 40};
}

std::size_t UNIT_PictureOffset(int character)
{
    if (character < 0 || character >= kUnitCharacters)
        return 0;
    const auto i = std::size_t(character);
    if (character < kFirstLarge) // the 2,048 unused bytes at 0x7800 push 60 to 67 to 0x8000
        return (i / 60) * 2048 + (i / 10) * kSmallBandBytes + (i % 10) * 12;
    const std::size_t n = i - kFirstLarge;
    // Five 24-byte pictures a band. Character 70: n = 2, so 0x9400 + 0 + 48 = 0x9430.
    return kLargeBands + (n / 5) * kLargeBandBytes + (n % 5) * 24;
}

std::size_t UNIT_PaletteOffset(int character, int slot)
{
    if (character < 0 || character >= kUnitCharacters)
        return kPalettes;
    // Characters 0 to 61 take one 32-byte palette each, ending exactly at 0xF000 + 62 * 32 =
    // 0xF7C0, where the three-slot palettes begin.
    if (character < kFirstThreeSlotPalette)
        return kPalettes + kGamePaletteBytes * std::size_t(character);
    // The slot is not checked here. Character 63 with slot 2 gives 0xF7C0 + 96 + 64 = 0xF860.
    return kThreeSlotPalettes + 3 * kGamePaletteBytes * std::size_t(character - kFirstThreeSlotPalette) +
           kGamePaletteBytes * std::size_t(slot);
}

int UNIT_SlotsOffered(int character)
{
    // All of 62 to 81 keep three slots in the file, but only 62 to 77 offer all three.
    if (character >= 62 && character <= 77)
        return 3;
    if (character == 78 || character == 80)
        return 2;
    return 1;
}

void UNIT_StorePalette(const TQvDIB& dib, std::span<std::uint8_t> buffer, int character, int slot)
{
    EncodePalette(dib, buffer, UNIT_PaletteOffset(character, slot));
}

const TBinLayout kUnitLayout = {
    TPage::UNIT,       "UNIT.BIN",         kUnitFileSize,     kUnitCharacters,   "hintunit.txt",
    UNIT_PictureSize,  UNIT_PictureOffset, UNIT_PaletteOffset, UNIT_SlotsOffered, UNIT_StorePalette,
    true,
};
