/*
 * Converts between screen colours and the game's 15-bit colour words, reads and writes 16-word
 * palettes in a byte buffer, and gives colours and words as text. ScreenColour expands a stored
 * 5-bit colour and StoredColour reduces a screen one, so RoundToGameSteps and the rounding measure
 * pass through both. Palette reads and writes check their region with AssertAlways before touching
 * a byte.
 */
#include "editors/game/GameColour.h"

#include "platform/Exceptions.h"
#include "qvdib/QvDIB.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The caller promises the palette's place; a wrong promise must not become a stray access.
void RequirePalette(std::size_t size, std::size_t offset, const char* operation)
{
    // offset is compared first, so size - offset cannot wrap around when the offset lies past the
    // end.
    AssertAlways(offset <= size && kGamePaletteBytes <= size - offset,
                 std::string(operation) + ": Region is Outside the Buffer", "GameColour");
}

// The largest change of one component, 0 when the colour is kept as it is.
int ComponentChange(TColor color)
{
    const TColor rounded = RoundToGameSteps(color);
    return std::max({std::abs(GetRValue(color) - GetRValue(rounded)), std::abs(GetGValue(color) - GetGValue(rounded)),
                     std::abs(GetBValue(color) - GetBValue(rounded))});
}

} // namespace

TGameColour ColourOfWord(std::uint16_t word)
{
    // Red sits in bits 0 to 4, green in 5 to 9 and blue in 10 to 14; bit 15 is dropped, so 0x7C00
    // gives blue 31 with red and green 0.
    return {word & 31, (word >> 5) & 31, (word >> 10) & 31};
}

std::uint16_t WordOfColour(const TGameColour& colour)
{
    return std::uint16_t((colour.Blue & 31) << 10 | (colour.Green & 31) << 5 | (colour.Red & 31));
}

TColor ScreenColour(const TGameColour& colour)
{
    return RGB(Expand5To8(unsigned(colour.Red)), Expand5To8(unsigned(colour.Green)), Expand5To8(unsigned(colour.Blue)));
}

TGameColour StoredColour(TColor colour)
{
    const TColor c = ColorToRGB(colour);
    return {int(Reduce8To5(GetRValue(c))), int(Reduce8To5(GetGValue(c))), int(Reduce8To5(GetBValue(c)))};
}

std::array<TColor, 16> ScreenColours(const TGamePalette& palette)
{
    std::array<TColor, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = ScreenColour(ColourOfWord(palette[i]));
    return colours;
}

TGamePalette ReadPaletteWords(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    RequirePalette(bytes.size(), offset, "ReadPaletteWords");
    TGamePalette words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = std::uint16_t(bytes[offset + 2 * i] | bytes[offset + 2 * i + 1] << 8);
    return words;
}

void WritePaletteWords(std::span<std::uint8_t> bytes, std::size_t offset, const TGamePalette& words)
{
    RequirePalette(bytes.size(), offset, "WritePaletteWords");
    for (std::size_t i = 0; i < words.size(); ++i) {
        bytes[offset + 2 * i] = std::uint8_t(words[i] & 0xFF);
        bytes[offset + 2 * i + 1] = std::uint8_t(words[i] >> 8);
    }
}

TColor RoundToGameSteps(TColor color)
{
    return ScreenColour(StoredColour(color));
}

TRounding MeasureRounding(const TQvDIB& dib)
{
    TRounding rounding;
    for (int i = 0; i < 16; ++i) {
        const int change = ComponentChange(ColorToRGB(dib.GetColors(i)));
        if (change > 0) {
            ++rounding.Colours;
            rounding.Largest = std::max(rounding.Largest, change);
        }
    }
    return rounding;
}

std::string RoundingReport(const TRounding& rounding)
{
    if (rounding.Colours == 0)
        return {};
    return std::to_string(rounding.Colours) + (rounding.Colours == 1 ? " colour" : " colours") +
           " rounded, at most " + std::to_string(rounding.Largest);
}

int NearestStep(double value)
{
    int best = 0;
    // Every one of the 32 steps is tried; only a strictly closer one replaces best, so a tie keeps
    // the lower step.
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
    // Exactly six hexadecimal digits after an optional '#' are accepted; anything else, such as
    // "#12345", gives nothing.
    if (digits.size() != 6 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    const unsigned long value = std::strtoul(digits.c_str(), nullptr, 16);
    // The casts keep one byte each: "#FF8000" gives 255, 128 and 0.
    return RGB(std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value));
}

std::string HexColourText(TColor colour)
{
    const TColor c = ColorToRGB(colour);
    char text[8];
    // Eight chars hold the '#', six digits and the terminator.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

std::string WordText(std::uint16_t word)
{
    char text[8];
    // A 16-bit word never needs more than four digits, so "0x" and the terminator fit as well.
    std::snprintf(text, sizeof text, "0x%04X", unsigned(word));
    return text;
}
