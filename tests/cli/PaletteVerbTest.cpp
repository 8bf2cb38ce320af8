// vxr palette against the bytes of the game file: what it prints is what the
// file stores, and what it stores is what the window's editor and an import
// of the same colours store.
#include "editors/art/ArtPalette.h"
#include "editors/game/DemoFiles.h"
#include "editors/operations/ImportSequence.h"
#include "editors/palettes/RiffPalette.h"
#include "editors/game/UnitLayout.h"
#include "editors/game/WldfLayout.h"
#include "qvdib/QvDIB.h"
#include "support/RunVxr.h"

#include <gtest/gtest.h>

namespace {

using FileBytes = std::vector<std::uint8_t>;

// Reads a little-endian 16-bit word: the byte at offset is the low half and the next byte is the
// high half, so the bytes 0x5E, 0x5B give 0x5B5E. offset + 1 must lie inside bytes.
std::uint16_t WordAt(const FileBytes& bytes, std::size_t offset)
{
    return std::uint16_t(bytes[offset] | bytes[offset + 1] << 8);
}

// Each test gets a fresh temporary folder holding both demo files, so what one test writes never
// reaches another.
struct DemoFolder {
    TempFolder folder;
    DemoFolder()
    {
        WriteWholeFile(folder / "UNIT.BIN", MakeDemoFile(kUnitLayout));
        WriteWholeFile(folder / "WLDFACE.BIN", MakeDemoFile(kWldfLayout));
    }
    FileBytes Read(const char* name) const { return ReadWholeFile(folder / name); }
};

TEST(PaletteVerb, PrintsEachEntryAsTheFileStoresIt)
{
    DemoFolder demo;
    // A word with bit 15 set is printed as stored, its colour as the game reads it.
    FileBytes unit = demo.Read("UNIT.BIN");
    // The test reads the words at this offset as what --palette 2 prints, so this call's second
    // argument counts from zero where the option counts from one.
    const std::size_t palette = UNIT_PaletteOffset(0x46, 1);
    // Each entry takes two bytes, so palette + 6 is entry 3 and the + 1 picks its high byte;
    // OR-ing 0x80 sets bit 15 of that word, the word checked again at palette + 6 below.
    unit[palette + 2 * 3 + 1] |= 0x80;
    // The changed bytes go back to disk before vxr runs, because the command reads the file, not
    // this vector.
    WriteWholeFile(demo.folder / "UNIT.BIN", unit);
    const Outcome printed = Vxr(demo.folder, "palette UNIT.BIN --char 0x46 --palette 2");
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    std::istringstream lines(printed.out);
    std::string line;
    // One line per entry, sixteen in all: the index as one hex digit (10 prints as A), the screen
    // colour, the three game channels padded to two places, and the stored word with its bit 15
    // intact.
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(std::getline(lines, line));
        const std::uint16_t word = WordAt(unit, palette + 2 * std::size_t(i));
        const TGameColour c = ColourOfWord(word);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%X  %s  %2d %2d %2d  0x%04X", i,
                      HexColourText(ScreenColour(c)).c_str(), c.Red, c.Green, c.Blue, unsigned(word));
        EXPECT_EQ(line, expected);
    }
    // A seventeenth line would mean the palette was printed too long.
    EXPECT_FALSE(std::getline(lines, line));
    // Compared with the edited bytes rather than the demo's, since the file now holds the bit-15
    // word.
    EXPECT_EQ(demo.Read("UNIT.BIN"), unit) << "printing changes nothing";

    const Outcome json = Vxr(demo.folder, "palette UNIT.BIN --char 0x46 --palette 2 --json");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // Character 0x46 is given both as the number 70 and as the hex text "46".
    EXPECT_TRUE(json.out.starts_with(R"({"file": "UNIT.BIN", "character": 70, "number": "46", "palette": 2, "entries": [{"index": 0, )"))
        << json.out;
    // Entry 3 is the word whose bit 15 was set above.
    const TGameColour c3 = ColourOfWord(WordAt(unit, palette + 6));
    EXPECT_NE(json.out.find(R"({"index": 3, "colour": ")" + HexColourText(ScreenColour(c3)) + R"(", "red": )" +
                            std::to_string(c3.Red)),
              std::string::npos);
    EXPECT_NE(json.out.find("\"word\": \"" + WordText(WordAt(unit, palette + 6)) + "\""), std::string::npos);
}

// --set on WLDFACE.BIN stores what "Import PAL..." of the same colours stores,
// mirror copies included; a typed colour off the game's steps is snapped to
// the nearest and reported.
TEST(PaletteVerb, SetStoresAsAnImportDoesAndReportsEachRounding)
{
    DemoFolder demo;
    const FileBytes before = demo.Read("WLDFACE.BIN");
    // Index a is hex for 10, and 15 is decimal; r,g,b gives the game's own channel values, which
    // fall on its steps, so only the #RRGGBB entry 5 can need rounding.
    const Outcome set = Vxr(demo.folder, "palette WLDFACE.BIN --char 0x46 --palette 1 --set 5=#F8D8B3 --set a=1,2,3 "
                                         "--set 15=#FFFFFF --output NEW.BIN");
    ASSERT_EQ(set.exitCode, 0) << set.err;
    // #FFFFFF and 1,2,3 are already on steps, so entry 5 is the only line on standard error.
    EXPECT_EQ(set.err, "entry 5: #F8D8B3 rounded to #F7D6B5, the nearest of the game's steps\n");
    // --output writes NEW.BIN alone, so the input keeps its bytes.
    EXPECT_EQ(demo.Read("WLDFACE.BIN"), before) << "--output leaves BIN alone";
    EXPECT_FALSE(std::filesystem::exists(demo.folder / "WLDFACE.BIN.bak")) << "nor keeps a backup of it";

    // Builds the colours an import of the same change would read: the file's first palette (what
    // --palette 1 means), then entries 5, 10 and 15 replaced.
    TQvDIB colours;
    colours.SetBitCount(4);
    TCharacterArt art = ReadCharacterArt(kWldfLayout, before, 0x46);
    for (int i = 0; i < 16; ++i)
        colours.SetColors(i, ScreenColour(ColourOfWord(art.Palettes[0][std::size_t(i)])));
    colours.SetColors(5, RGB(0xF7, 0xD6, 0xB5));
    colours.SetColors(10, ScreenColour({1, 2, 3}));
    colours.SetColors(15, RGB(255, 255, 255));
    WriteRiffPalette(demo.folder / "same.pal", colours);
    FileBytes imported = before;
    // Palette 0 here is --palette 1 counted from zero, and the import changes a copy of the
    // original bytes.
    ASSERT_TRUE(ImportPaletteInto({kWldfLayout, imported, 0x46, 0}, demo.folder / "same.pal").Check.Passed());
    EXPECT_EQ(demo.Read("NEW.BIN"), imported);
    // Entry 5 is 10 bytes in; 30 | 26 << 5 | 22 << 10 = 0x5B5E puts red in bits 0 to 4, green in 5
    // to 9 and blue in 10 to 14.
    EXPECT_EQ(WordAt(imported, 0xFD80 + 10), 30 | 26 << 5 | 22 << 10) << "the group's copy of slot 0";
    // Entry 5's printed line shows the rounded colour, its channels 30 26 22 and that same word.
    EXPECT_NE(set.out.find("5  #F7D6B5  30 26 22  0x5B5E\n"), std::string::npos) << set.out;
}

// --swap exchanges two indices in the pixels and in every palette of the
// character: in each palette every pixel keeps its colour.
TEST(PaletteVerb, SwapKeepsEveryPixelsColourInEveryPalette)
{
    DemoFolder demo;
    const FileBytes before = demo.Read("UNIT.BIN");
    // "0xE" is refused as a usage error (exit 2) while the bare hex digit "E" below is accepted.
    const Outcome swap = Vxr(demo.folder, "palette UNIT.BIN --char 0x46 --palette 1 --swap 1,0xE");
    EXPECT_EQ(swap.exitCode, 2) << "an index is one digit or 10 to 15";
    ASSERT_EQ(Vxr(demo.folder, "palette UNIT.BIN --char 0x46 --palette 1 --swap 1,E").exitCode, 0);
    const FileBytes after = demo.Read("UNIT.BIN");
    // The first change keeps the file as it was in UNIT.BIN.bak before replacing it.
    EXPECT_EQ(demo.Read("UNIT.BIN.bak"), before) << "BIN as it was, kept before it is replaced";
    ASSERT_EQ(Vxr(demo.folder, "palette UNIT.BIN --char 0x46 --palette 1 --swap 1,E").exitCode, 0);
    // The second swap starts from the changed file, yet the backup still holds the first state: an
    // existing backup is not replaced.
    EXPECT_EQ(demo.Read("UNIT.BIN.bak"), before) << "the original survives a second change";
    EXPECT_EQ(demo.Read("UNIT.BIN"), before) << "swapping back gives the file as it was";
    const TCharacterArt was = ReadCharacterArt(kUnitLayout, before, 0x46);
    const TCharacterArt is = ReadCharacterArt(kUnitLayout, after, 0x46);
    // This character has three palettes, and each one is checked below.
    ASSERT_EQ(is.Palettes.size(), 3u);
    int moved = 0;
    for (int y = 0; y < is.Height(); ++y)
        for (int x = 0; x < is.Width(); ++x) {
            // Counts pixels that held index 1 or 14; SwapIndices must report that same number of
            // changed pixels.
            moved += was.At({x, y}) == 1 || was.At({x, y}) == 14;
            for (std::size_t slot = 0; slot < 3; ++slot)
                EXPECT_EQ(ColourOfWord(is.Palettes[slot][is.At({x, y})]),
                          ColourOfWord(was.Palettes[slot][was.At({x, y})]));
        }
    // The stored result must equal applying SwapIndices to the old art, not just look the same in
    // colour.
    TCharacterArt expected = was;
    EXPECT_EQ(SwapIndices(expected, 1, 14), moved);
    EXPECT_EQ(is, expected);
    // Nothing outside the character's picture and palettes changed.
    FileBytes rest = after;
    // Writes the old art back into a copy of the new file; if that gives the original bytes, the
    // swap touched nothing but this character's picture and palettes.
    StoreCharacterArt(kUnitLayout, rest, 0x46, is, was);
    EXPECT_EQ(rest, before);
}

TEST(PaletteVerb, RefusalsChangeNoFile)
{
    struct Case {
        const char* arguments;
        int exitCode;
        const char* err;
    };
    // Malformed options exit 2: index 16 is out of range, 32 is past the largest channel value of
    // 31, and #12345 has five digits. Character 5 offering only palette 1 is a refusal with exit
    // 1.
    const Case cases[] = {
        {"--char 0x46 --palette 1 --set 16=#000000", 2, "--set: must be I=#RRGGBB or I=r,g,b"},
        {"--char 0x46 --palette 1 --set 1=1,2,32", 2, "--set: must be I=#RRGGBB or I=r,g,b"},
        {"--char 0x46 --palette 1 --set 1=#12345", 2, "--set: must be I=#RRGGBB or I=r,g,b"},
        {"--char 0x46 --palette 1 --swap 1", 2, "--swap: must be two indices A,B"},
        {"--char 0x46 --palette 1 --output NEW.BIN", 2, "--output: needs --set or --swap"},
        {"--char 0x5 --palette 2 --set 1=0,0,0", 1, " does not offer palette 2 (it offers palette 1 only)."},
    };
    DemoFolder demo;
    const FileBytes before = demo.Read("UNIT.BIN");
    for (const Case& c : cases) {
        const Outcome refused = Vxr(demo.folder, std::string("palette UNIT.BIN ") + c.arguments);
        EXPECT_EQ(refused.exitCode, c.exitCode) << c.arguments;
        EXPECT_NE(refused.err.find(c.err), std::string::npos) << refused.err;
        // After every refusal UNIT.BIN is unchanged and no NEW.BIN was made, whatever the exit
        // code.
        EXPECT_EQ(demo.Read("UNIT.BIN"), before) << c.arguments;
        EXPECT_FALSE(std::filesystem::exists(demo.folder / "NEW.BIN"));
    }
}

} // namespace
