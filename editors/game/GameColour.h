// The game's colours: 32 steps a component, stored as 15-bit palette words
// (red in bits 0-4, green in 5-9, blue in 10-14, bit 15 meaning nothing),
// shown as 8-bit components. Every conversion between the steps, the words,
// the colours on screen and their texts is made here, so that the file, the
// editors and vxr agree on each.
#pragma once

#include "platform/Color.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

class TQvDIB;

// One component between the game's 5 bits and 8 bits: v -> v * 8 + v / 4, and back by v / 8.
constexpr std::uint8_t Expand5To8(unsigned v) { return std::uint8_t((v << 3) | (v >> 2)); }
constexpr unsigned Reduce8To5(std::uint8_t v) { return v >> 3; }

// A colour in the game's steps: each component 0 to 31.
struct TGameColour {
    int Red = 0;
    int Green = 0;
    int Blue = 0;
    friend bool operator==(const TGameColour&, const TGameColour&) = default;
};

// The word's components; bit 15 means nothing to the game and is ignored.
TGameColour ColourOfWord(std::uint16_t word);
// The word stored for the colour, bit 15 clear.
std::uint16_t WordOfColour(const TGameColour& colour);
// The colour on screen: each component v as v * 8 + v / 4, as the game shows it.
TColor ScreenColour(const TGameColour& colour);
// The steps the game stores for an 8-bit colour: each component v / 8.
TGameColour StoredColour(TColor colour);

// The 16 colour words of one palette as the file stores them.
using TGamePalette = std::array<std::uint16_t, 16>;
inline constexpr std::size_t kGamePaletteBytes = 32;

// The palette's 16 colours as the game shows them.
std::array<TColor, 16> ScreenColours(const TGamePalette& palette);

// The palette's words at offset of a game file's bytes, each little-endian.
// The 32 bytes must lie inside bytes.
TGamePalette ReadPaletteWords(std::span<const std::uint8_t> bytes, std::size_t offset);
void WritePaletteWords(std::span<std::uint8_t> bytes, std::size_t offset, const TGamePalette& words);

// The colour as the game keeps it: each component v becomes
// (v div 8) * 8 + v div 32, the 5-bit value stored and read back.
TColor RoundToGameSteps(TColor color);

// How storing the 16 colours of dib as a game palette changes them: how many
// entries change, and the largest difference of one component between an
// entry as given and as the game keeps it.
struct TRounding {
    int Colours = 0;
    int Largest = 0;
};
TRounding MeasureRounding(const TQvDIB& dib);

// "3 colours rounded, at most 7" ("1 colour rounded, ..."), or an empty text
// when no colour changed.
std::string RoundingReport(const TRounding& rounding);

// The step (0 to 31) whose shown value v * 8 + v / 4 lies nearest the value,
// an 8-bit component or a mean of such; of two as near, the lower.
int NearestStep(double value);
// The colour in the game's steps nearest to an 8-bit colour.
TGameColour SnapToSteps(TColor colour);

// "#RRGGBB" (or "RRGGBB"), hexadecimal digits in either case; nothing for
// any other text.
std::optional<TColor> ParseHexColourText(const std::string& text);
// "#F8D8B0": the colour's components in upper-case digits (a system colour's
// as it resolves).
std::string HexColourText(TColor colour);
// "0x7FFF": the stored word, four upper-case digits.
std::string WordText(std::uint16_t word);
