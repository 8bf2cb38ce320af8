/*
 * Reads one palette of one character from a game file, optionally changes it, and prints it.
 * RunPalette reads the file, resolves the character and its palette slot, and takes the
 * character's art. ApplyChanges then swaps indices and sets entries on a copy of that art. Only
 * when there are changes is the art stored into a copy of the file's bytes and saved. The palette
 * printed is the one after the changes, as text lines or as one JSON object.
 */
#include "cli/PaletteCommand.h"

#include "cli/BinSupport.h"
#include "cli/Facts.h"
#include "cli/FileError.h"
#include "editors/art/ArtPalette.h"
#include "editors/art/ArtTexts.h"
#include "editors/game/GameColour.h"
#include "editors/game/NameList.h"

#include <cctype>
#include <cstdio>
#include <iostream>

namespace {

// Accepts one or two decimal digits up to 31: "07" gives 7, "32" is refused by value and "100" by
// length, so stoi never sees a sign, a space or an overflowing number.
std::optional<int> ParseStep(const std::string& text)
{
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int step = std::stoi(text);
    return step <= 31 ? std::optional<int>(step) : std::nullopt;
}

// "r,g,b", each a step 0 to 31.
std::optional<TGameColour> ParseSteps(const std::string& text)
{
    // For "31,0,0", first is 2 and second is 4, giving the parts "31", "0" and "0". With a single
    // comma, second is npos and the text is refused. With more commas, the last part keeps a comma
    // and ParseStep refuses it.
    const std::size_t first = text.find(',');
    const std::size_t second = first == std::string::npos ? first : text.find(',', first + 1);
    if (second == std::string::npos)
        return std::nullopt;
    const auto red = ParseStep(text.substr(0, first));
    const auto green = ParseStep(text.substr(first + 1, second - first - 1));
    const auto blue = ParseStep(text.substr(second + 1));
    if (!red || !green || !blue)
        return std::nullopt;
    return TGameColour{*red, *green, *blue};
}

// The line of one entry: index digit, colour as shown, steps, stored word.
std::string EntryLine(int index, std::uint16_t word)
{
    const TGameColour c = ColourOfWord(word);
    char line[64];
    // The steps are printed right-aligned in two columns, so the 16 lines line up.
    std::snprintf(line, sizeof line, "%s  %s  %2d %2d %2d  %s", IndexDigit(index).c_str(),
                  HexColourText(ScreenColour(c)).c_str(), c.Red, c.Green, c.Blue, WordText(word).c_str());
    return line;
}

Facts EntryFacts(int index, std::uint16_t word)
{
    const TGameColour c = ColourOfWord(word);
    return Facts()
        .Number("index", index)
        .String("colour", HexColourText(ScreenColour(c)))
        .Number("red", c.Red)
        .Number("green", c.Green)
        .Number("blue", c.Blue)
        .String("word", WordText(word));
}

// Text mode prints one EntryLine for each index from 0 to 15. JSON mode prints one object naming
// the file, the character and the palette slot, with the 16 entries listed under entries.
void PrintPalette(const PaletteOptions& options, int character, const TGamePalette& palette, std::ostream& out)
{
    if (!options.json) {
        for (int i = 0; i < 16; ++i)
            out << EntryLine(i, palette[std::size_t(i)]) << "\n";
        return;
    }
    std::vector<Facts> entries;
    for (int i = 0; i < 16; ++i)
        entries.push_back(EntryFacts(i, palette[std::size_t(i)]));
    out << Facts()
               .String("file", options.bin)
               .Number("character", character)
               .String("number", CharacterNumber(character))
               .Number("palette", options.palette)
               .List("entries", entries)
               .Json()
        << "\n";
}

// Applies the swap, then each --set in order; returns the rounding reports.
std::vector<std::string> ApplyChanges(const PaletteOptions& options, TCharacterArt& art, int slot)
{
    // The swap comes before any --set, so a --set index names the entry as it is after the swap.
    // Both texts must already be ones that parse, because the optionals are dereferenced directly.
    if (!options.swap.empty()) {
        const auto pair = TryParseIndexPair(options.swap);
        SwapIndices(art, std::uint8_t(pair->first), std::uint8_t(pair->second));
    }
    std::vector<std::string> reports;
    for (const std::string& text : options.set) {
        const TPaletteEntrySetting setting = *TryParsePaletteSetting(text);
        SetColour(art, slot, setting.Index, setting.Colour);
        const TColor stored = ScreenColour(setting.Colour);
        // Only a colour typed as #RRGGBB can be reported, since steps given as r,g,b have no Typed
        // value. A report is added when the snapped colour shows differently from the colour that
        // was typed.
        if (setting.Typed && *setting.Typed != stored)
            reports.push_back("entry " + IndexDigit(setting.Index) + ": " + HexColourText(*setting.Typed) +
                              " rounded to " + HexColourText(stored) + ", the nearest of the game's steps");
    }
    return reports;
}

} // namespace

std::optional<int> TryParsePaletteIndex(const std::string& text)
{
    // A single character is read as hexadecimal, so "A" or "a" gives 10.
    if (text.size() == 1 && std::isxdigit(static_cast<unsigned char>(text[0])))
        return std::stoi(text, nullptr, 16);
    // Two digits are decimal: 10 to 15 (as hexadecimal they would be 16 or more).
    if (text.size() == 2 && text[0] == '1' && text[1] >= '0' && text[1] <= '5')
        return 10 + (text[1] - '0');
    // Anything else, such as "16", "0A" or "F0", is refused.
    return std::nullopt;
}

std::optional<TPaletteEntrySetting> TryParsePaletteSetting(const std::string& text)
{
    // Split at the first '=': for "5=#F8D8B0" the index is 5 and the colour text is "#F8D8B0".
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    const auto index = TryParsePaletteIndex(text.substr(0, equals));
    const std::string colour = text.substr(equals + 1);
    if (!index)
        return std::nullopt;
    // Steps are tried before a hex colour. A typed hex colour is snapped to the game's steps and
    // also kept in Typed for the rounding report.
    if (const auto steps = ParseSteps(colour))
        return TPaletteEntrySetting{*index, *steps, std::nullopt};
    if (const auto typed = ParseHexColourText(colour))
        return TPaletteEntrySetting{*index, SnapToSteps(*typed), typed};
    return std::nullopt;
}

std::optional<std::pair<int, int>> TryParseIndexPair(const std::string& text)
{
    // Split at the first comma: "3,A" gives (3, 10), while "3,A,B" fails because "A,B" is not an
    // index.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    const auto a = TryParsePaletteIndex(text.substr(0, comma));
    const auto b = TryParsePaletteIndex(text.substr(comma + 1));
    if (!a || !b)
        return std::nullopt;
    return std::pair{*a, *b};
}

const char* const kPaletteFooter =
    "Prints the 16 entries of the character's palette S: index (as the window shows it,\n"
    "0 to F), the colour as the game shows it, red, green and blue in the game's steps\n"
    "0 to 31, and the word the file stores; --json prints one object instead.\n"
    "--set stores an entry: I=#RRGGBB is snapped to the nearest of the game's steps, and\n"
    "standard error says when that changed the colour; I=r,g,b gives the steps. --swap\n"
    "swaps two indices as the window's editor does: in the pixels and in every palette\n"
    "of the character, so that it looks the same. The swap comes before the --set\n"
    "entries. A changed palette reaches every copy the game keeps of it, as an import\n"
    "does. The file (or --output) is replaced only when complete; before a change\n"
    "replaces BIN itself, BIN as it was is kept as BIN.bak, which no later change\n"
    "replaces while it exists; --backup numbered keeps every step as BIN.~1~,\n"
    "BIN.~2~, ...; --no-backup keeps none.\n"
    "Examples: vxr palette UNIT.BIN --char 0x1A --palette 1\n"
    "          vxr palette UNIT.BIN --char 0x1A --palette 1 --set 5=#F8D8B0 --set 6=31,0,0\n"
    "          vxr palette WLDFACE.BIN --char 0x45 --palette 2 --swap 3,A --output NEW.BIN";

void RunPalette(const PaletteOptions& options, std::ostream& out, std::ostream& report)
{
    // Any --set or --swap counts as a change, even one that leaves the palette as it was.
    const bool changes = !options.set.empty() || !options.swap.empty();
    // Held only by a run that changes the file, from before it is read.
    TGameFile file = changes ? ReadBinFileForChange(options.bin, std::cerr) : ReadBinFile(options.bin);
    // The changes go into this copy; file.Bytes stays as read, and the original art is taken from
    // it.
    std::vector<std::uint8_t> bytes = file.Bytes;
    const int character = ParseCharacter(options.character);
    // slot is the palette slot the character offers for the number asked for, and it indexes
    // art.Palettes when printing.
    const int slot = ForFile(options.bin, [&] { return RequireOffered(*file.Layout, character, options.palette); });
    // before is kept unchanged beside art, so StoreCharacterArt gets both the old art and the new.
    const TCharacterArt before = ReadCharacterArt(*file.Layout, file.Bytes, character);
    TCharacterArt art = before;
    const std::vector<std::string> reports = ApplyChanges(options, art, slot);
    if (changes) {
        StoreCharacterArt(*file.Layout, bytes, character, before, art);
        SaveBinFile(file, bytes, options.output, BackupModeOf(options.noBackup, options.backup));
    }
    // Reports are written only after SaveBinFile has returned.
    for (const std::string& line : reports)
        report << line << "\n";
    PrintPalette(options, character, art.Palettes[std::size_t(slot)], out);
}
