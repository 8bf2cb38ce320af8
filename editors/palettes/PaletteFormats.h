// Palette files in the four formats paint programs and modding tools use,
// told apart by content when read and chosen by name or option when written:
//   RIFF   "RIFF" .... "PAL data", a LOGPALETTE (RiffPalette holds its rules);
//   JASC   "JASC-PAL", "0100", the count, then one "R G B" line a colour;
//   GIMP   "GIMP Palette", header lines and # comments, then "R G B name" lines;
//   Adobe  .act: 256 RGB triples (768 bytes), optionally followed by the
//          number of colours used and the transparent index (772 bytes).
// A character takes 16 colours: a file with fewer is refused with its count,
// one with more gives its first 16 and a warning that says so (a RIFF file
// keeps its reader's texts and gives its first 16 without a warning).
#pragma once

#include "editors/game/FileCheck.h"
#include "platform/Color.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TQvDIB;

enum class TPaletteFormat { Riff, Jasc, Gimp, Act };

using TSixteenColours = std::array<TColor, 16>;

// Text palettes longer than this are refused before they are parsed: a
// palette of 256 colours takes a few kilobytes.
inline constexpr std::size_t kMaxPaletteFileBytes = std::size_t(1) << 20;

// The format whose signature the bytes begin with, or an Adobe table by its
// exact size; nothing for any other content.
std::optional<TPaletteFormat> PaletteFormatOf(std::span<const std::uint8_t> bytes);
// The same from a file's first bytes (a few dozen suffice) and its size.
std::optional<TPaletteFormat> PaletteFormatOf(std::span<const std::uint8_t> head, std::int64_t fileSize);

// A palette file's kind and the number of colours it holds.
struct TPaletteSummary {
    TPaletteFormat Format = TPaletteFormat::Riff;
    std::size_t Colours = 0;
};
// What a palette file is, when its content follows one format's grammar.
std::optional<TPaletteSummary> DescribePalette(std::span<const std::uint8_t> bytes);
// "a JASC palette with 15 colours", "a GIMP palette with 1 colour", ...
std::string PaletteSummaryText(const TPaletteSummary& summary);

// A palette file read for a character: refused (code -1 and the text the user
// is told), or its first 16 colours with a warning when it held more.
struct TPaletteRead {
    TCheck Check;
    TSixteenColours Colours{};
    std::string Warning;
};
TPaletteRead ParsePaletteFile(std::span<const std::uint8_t> bytes);

// The file of Colors[0..15] of dib in the format; name is the palette's name
// inside a GIMP file. RIFF gives the 88 bytes the program always wrote.
std::vector<std::uint8_t> PaletteFileBytes(TPaletteFormat format, const TQvDIB& dib, const std::string& name);

// The format a file name asks for: ".gpl" GIMP and ".act" Adobe, in any case;
// nothing for other names, which take RIFF unless told otherwise.
std::optional<TPaletteFormat> PaletteFormatForName(const std::string& path);
// The format of an option value: "riff", "jasc", "gpl" or "act", in any case.
std::optional<TPaletteFormat> PaletteFormatNamed(const std::string& name);
