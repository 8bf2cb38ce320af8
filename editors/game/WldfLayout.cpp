#include "editors/game/WldfLayout.h"

#include "editors/game/GameEncoding.h"

namespace {

constexpr std::size_t kBlockBytes = 0x8000;
constexpr std::size_t kBandBytes = 48 * kSheetRowBytes;
constexpr std::size_t kSlot0Palettes = 0x7800; // within each block
constexpr std::size_t kGroups = 0x7D00;        // within each block
constexpr std::size_t kGroupBytes = 128;
constexpr int kFirstGrouped = 63; // characters 63 to 81 own an extra-palette group
constexpr int kLastGrouped = 81;
constexpr int kSharedCopies = 82; // its slot 0 is copied into groups 1 to 5 of the last block

// Entry 0 of the extra-palette group g (0 to 23, six a block).
std::size_t GroupOffset(std::size_t g)
{
    return (g / 6) * kBlockBytes + kGroups + (g % 6) * kGroupBytes;
}

} // namespace

TPictureSize WLDF_PictureSize(int)
{
    return {kWldfWidth, kWldfHeight};
}

std::size_t WLDF_PictureOffset(int character)
{
    if (character < 0 || character >= kWldfCharacters)
        return 0;
    const auto i = std::size_t(character);
    // The 2,048 palette bytes at the end of each block are skipped.
    return (i / 40) * 2048 + (i / 8) * kBandBytes + (i % 8) * 16;
}

std::size_t WLDF_PaletteOffset(int character, int slot)
{
    if (character < 0 || character >= kWldfCharacters)
        return kSlot0Palettes;
    const auto i = std::size_t(character);
    if (slot <= 0 || character < kFirstGrouped || character > kLastGrouped)
        return (i / 40) * kBlockBytes + kSlot0Palettes + (i % 40) * kGamePaletteBytes;
    return GroupOffset(i - kFirstGrouped) + kGamePaletteBytes * std::size_t(slot);
}

int WLDF_SlotsOffered(int character)
{
    if (character >= 63 && character <= 78)
        return 3;
    if (character == 79 || character == 81)
        return 2;
    return 1;
}

void WLDF_StorePalette(const TQvDIB& dib, std::span<std::uint8_t> buffer, int character, int slot)
{
    if (character >= kFirstGrouped && character <= kLastGrouped && slot == 0)
        EncodePalette(dib, buffer, GroupOffset(std::size_t(character - kFirstGrouped)));
    else if (character == kSharedCopies)
        for (std::size_t k = 0; k < 5; ++k)
            EncodePalette(dib, buffer, GroupOffset(19 + k));
    EncodePalette(dib, buffer, WLDF_PaletteOffset(character, slot));
}

const TBinLayout kWldfLayout = {
    TPage::WLDF,      "WLDFACE.BIN",      kWldfFileSize,      kWldfCharacters,   "hintwldface.txt",
    WLDF_PictureSize, WLDF_PictureOffset, WLDF_PaletteOffset, WLDF_SlotsOffered, WLDF_StorePalette,
    false,
};
