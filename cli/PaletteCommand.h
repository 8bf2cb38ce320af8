// vxr palette BIN --char N --palette S [--json] [--set I=#RRGGBB|I=r,g,b]...
// [--swap A,B] [--output OUT.BIN] [--no-backup]: one palette of a character, printed, and
// changed as the window's character editor changes it.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "editors/art/CharacterArt.h"

struct PaletteOptions {
    std::string bin;
    std::string character;
    int palette = 1;
    bool json = false;
    std::vector<std::string> set; // I=#RRGGBB or I=r,g,b, in order
    std::string swap;             // A,B
    std::string output;           // empty: BIN itself
    bool noBackup = false;        // replace BIN without keeping any backup
    std::string backup = "original"; // --backup: original or numbered
};

// One --set: the entry and its colour. A colour given as #RRGGBB is snapped
// to the nearest of the game's steps; Typed keeps it for the report.
struct TPaletteEntrySetting {
    int Index = 0;
    TGameColour Colour;
    std::optional<TColor> Typed;
};
// An index: 0 to 15, or one hexadecimal digit 0 to F as the window shows it.
std::optional<int> TryParsePaletteIndex(const std::string& text);
// "I=#RRGGBB" or "I=RRGGBB" or "I=r,g,b" with r, g and b 0 to 31.
std::optional<TPaletteEntrySetting> TryParsePaletteSetting(const std::string& text);
// "A,B", two indices.
std::optional<std::pair<int, int>> TryParseIndexPair(const std::string& text);

inline constexpr const char* kPaletteSettingRule =
    "must be I=#RRGGBB or I=r,g,b, I an index 0 to 15 (or 0 to F) and r, g, b steps 0 to 31, such as 5=#F8D8B0";
inline constexpr const char* kIndexPairRule = "must be two indices A,B, each 0 to 15 (or 0 to F), such as 3,A";

// What "vxr help palette" says below the options.
extern const char* const kPaletteFooter;
// Prints the palette on out (after the changes, when there are any, once the
// file is saved); each colour the game's steps rounded is named on report.
// Raises ERefused or a file error with no file changed.
void RunPalette(const PaletteOptions& options, std::ostream& out, std::ostream& report);
