#include "editors/art/ArtPalette.h"

#include "editors/game/GameEncoding.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

int SwapIndices(TCharacterArt& art, std::uint8_t a, std::uint8_t b)
{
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

int NearestStep(int value)
{
    int best = 0;
    for (int step = 1; step < 32; ++step)
        if (std::abs(Expand5To8(unsigned(step)) - value) < std::abs(Expand5To8(unsigned(best)) - value))
            best = step;
    return best;
}

TGameColour SnapToSteps(TColor colour)
{
    const TColor c = ColorToRGB(colour);
    return {NearestStep(GetRValue(c)), NearestStep(GetGValue(c)), NearestStep(GetBValue(c))};
}

std::optional<TColor> ParseHexColourText(const std::string& text)
{
    const std::string digits = text.starts_with('#') ? text.substr(1) : text;
    if (digits.size() != 6 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    const unsigned long value = std::strtoul(digits.c_str(), nullptr, 16);
    return RGB(std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value));
}

std::string HexColourText(TColor colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

std::string WordText(std::uint16_t word)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", unsigned(word));
    return text;
}
