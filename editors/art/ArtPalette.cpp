/*
 * Whole-picture passes over the indices and direct edits of the palette slots; the pixel counts
 * come from Set, which reports only real changes.
 */
#include "editors/art/ArtPalette.h"

#include <utility>

int SwapIndices(TCharacterArt& art, std::uint8_t a, std::uint8_t b)
{
    // Masked so that the pixel test and the palette entries swapped below use the same 4-bit
    // indices that Set stores.
    a &= 15;
    b &= 15;
    int changed = 0;
    for (int y = 0; y < art.Height(); ++y)
        for (int x = 0; x < art.Width(); ++x) {
            const std::uint8_t index = art.At({x, y});
            if (index == a || index == b)
                changed += art.Set({x, y}, index == a ? b : a) ? 1 : 0;
        }
    for (TGamePalette& palette : art.Palettes)
        std::swap(palette[a], palette[b]);
    return changed;
}

int ReplaceIndex(TCharacterArt& art, std::uint8_t from, std::uint8_t to)
{
    int changed = 0;
    for (int y = 0; y < art.Height(); ++y)
        for (int x = 0; x < art.Width(); ++x)
            if (art.At({x, y}) == (from & 15))
                changed += art.Set({x, y}, to) ? 1 : 0;
    return changed;
}

void CopyPalette(TCharacterArt& art, int from, int to)
{
    art.Palettes.at(std::size_t(to)) = art.Palettes.at(std::size_t(from));
}

void SetColour(TCharacterArt& art, int slot, int index, const TGameColour& colour)
{
    art.Palettes.at(std::size_t(slot)).at(std::size_t(index)) = WordOfColour(colour);
}

std::array<int, 16> CountIndices(const TCharacterArt& art)
{
    std::array<int, 16> counts{};
    for (int y = 0; y < art.Height(); ++y)
        for (const std::uint8_t index : art.Row(y))
            ++counts[index];
    return counts;
}
