// The vxr verbs on game files, end to end, and that they write what the
// window writes.
#include "editors/game/DemoFiles.h"
#include "editors/game/FileWrite.h"
#include "editors/game/GameEncoding.h"
#include "pictures/PictureFile.h"
#include "pictures/PngFile.h"
#include "editors/palettes/RiffPalette.h"
#include "editors/game/UnitLayout.h"
#include "editors/game/WldfLayout.h"
#include "qvdib/QvDIB.h"
#include "support/DIBPixels.h"
#include "support/PageFixture.h"
#include "support/Peers.h"
#include "support/RunVxr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The demo files in a fresh folder, through the verb itself.
void MakeDemo(const TempFolder& folder)
{
    // Vxr runs the program in the folder, and demo writes both game files there.
    const Outcome demo = Vxr(folder, "demo .");
    // A failed ASSERT inside this helper returns from the helper only; the calling test goes on.
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    // Splits the text at each newline. A final newline ends the loop with start equal to the size,
    // so no empty last line is added.
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// A 4-bit bitmap of the size, every pixel index 5.
void SaveFlatBitmap(const std::string& path, int width, int height)
{
    TQvDIB dib;
    dib.SetBitCount(4);
    dib.SetWidth(width);
    dib.SetHeight(height);
    for (int y = 0; y < height; ++y)
        std::fill_n(dib.GetScanLine(y), width / 2, 0x55);
    dib.SetColors(5, RGB(255, 0, 0));
    dib.SaveToFile(path);
}

} // namespace

TEST(BinVerbs, DemoWritesBothFilesAndInfoListsEveryCharacter)
{
    TempFolder folder;
    MakeDemo(folder);
    // Demo writes the same bytes that MakeDemoFile builds from each layout.
    EXPECT_EQ(ReadWholeFile(folder / "UNIT.BIN"), MakeDemoFile(kUnitLayout));
    EXPECT_EQ(ReadWholeFile(folder / "WLDFACE.BIN"), MakeDemoFile(kWldfLayout));

    const std::vector<std::string> unit = Lines(Vxr(folder, "info UNIT.BIN").out);
    ASSERT_EQ(unit.size(), 5u + 82u);
    EXPECT_EQ(unit[1], "  kind: UNIT.BIN");
    EXPECT_EQ(unit[3], "  characters: 82");
    // Characters differ in size and in the palettes they offer: 3D offers one, 3E three, and 4E
    // two at 48 x 48.
    EXPECT_EQ(unit[5 + 61], "    index: 61, number: 3D, width: 24, height: 40, palettes: 1");
    EXPECT_EQ(unit[5 + 62], "    index: 62, number: 3E, width: 24, height: 40, palettes: 1, 2, 3");
    EXPECT_EQ(unit[5 + 78], "    index: 78, number: 4E, width: 48, height: 48, palettes: 1, 2");
    EXPECT_EQ(unit[5 + 81], "    index: 81, number: 51, width: 48, height: 48, palettes: 1");
    const std::vector<std::string> wldf = Lines(Vxr(folder, "info WLDFACE.BIN").out);
    ASSERT_EQ(wldf.size(), 5u + 160u);
    EXPECT_EQ(wldf[5 + 63], "    index: 63, number: 3F, width: 32, height: 48, palettes: 1, 2, 3");
    EXPECT_EQ(wldf[5 + 79], "    index: 79, number: 4F, width: 32, height: 48, palettes: 1, 2");
    EXPECT_EQ(wldf[5 + 159], "    index: 159, number: 9F, width: 32, height: 48, palettes: 1");
}

// A UNIT.BIN or WLDFACE.BIN already in DIR may be the user's modded game
// file: demo names it and writes nothing, unless --force.
TEST(BinVerbs, DemoReplacesAFileOnlyWithForce)
{
    for (const char* existing : {"UNIT.BIN", "WLDFACE.BIN"}) {
        SCOPED_TRACE(existing);
        TempFolder folder;
        // The file has the right size for its kind, 65,536 or 131,072 bytes, but not the demo's
        // content.
        const Bytes modded(existing == std::string("UNIT.BIN") ? 65536 : 131072, 0x42);
        WriteWholeFile(folder / existing, modded);
        // Demo refuses with exit code 1 and names the file that exists.
        const Outcome refused = Vxr(folder, "demo .");
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err,
                  std::string("vxr: ./") + existing + ": The file already exists; vxr demo replaces it only with --force\n");
        EXPECT_EQ(ReadWholeFile(folder / existing), modded);
        // Only the existing file is in the folder, so demo did not write the other game file
        // either.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{existing});

        // --force replaces the file and writes both demo files.
        const Outcome forced = Vxr(folder, "demo . --force");
        ASSERT_EQ(forced.exitCode, 0) << forced.err;
        EXPECT_EQ(ReadWholeFile(folder / "UNIT.BIN"), MakeDemoFile(kUnitLayout));
        EXPECT_EQ(ReadWholeFile(folder / "WLDFACE.BIN"), MakeDemoFile(kWldfLayout));
    }
}

TEST(BinVerbs, ExportWritesWhatTheWindowWrites)
{
    // PageFixture drives the editors without a window, and port.files answers their save dialogs
    // in order.
    PageFixture window;
    TempFolder& folder = window.folder;
    MakeDemo(folder);
    window.Open(TPage::UNIT, folder / "UNIT.BIN");
    // Character 78 is 4E. The window's palette 1 counts from zero, so it matches the command
    // line's --palette 2.
    window.ChooseCharacter(TPage::UNIT, 78);
    window.ChoosePalette(TPage::UNIT, 1);
    window.port.files = {folder / "window.bmp", folder / "window.pal"};
    window.editors.SaveBmp(TPage::UNIT);
    window.editors.SavePal(TPage::UNIT);

    const Outcome named = Vxr(folder, "export UNIT.BIN --char 0x4E --palette 2");
    ASSERT_EQ(named.exitCode, 0) << named.err;
    EXPECT_EQ(named.err, "");
    // Default names are made of the file's stem, the hexadecimal character number and the
    // zero-based palette: UNIT-4E-1.
    EXPECT_EQ(ReadWholeFile(folder / "UNIT-4E-1.bmp"), ReadWholeFile(folder / "window.bmp"));
    EXPECT_EQ(ReadWholeFile(folder / "UNIT-4E-1.pal"), ReadWholeFile(folder / "window.pal"));

    // --bmp alone writes only the picture; no palette file appears.
    ASSERT_EQ(Vxr(folder, "export UNIT.BIN --char 4E --palette 2 --bmp only.bmp").exitCode, 0);
    EXPECT_EQ(ReadWholeFile(folder / "only.bmp"), ReadWholeFile(folder / "window.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "only.pal"));
}

TEST(BinVerbs, PalettesTravelInEveryFormatByNameOrOption)
{
    TempFolder folder;
    MakeDemo(folder);
    ASSERT_EQ(Vxr(folder, "export UNIT.BIN --char 5 --palette 1 --pal riff.pal").exitCode, 0);
    const Bytes riff = ReadWholeFile(folder / "riff.pal");
    struct Case {
        const char* arguments;
        const char* file;
        const char* start; // the format's first bytes
    };
    // The format comes from the name's extension, or from --pal-format. An .act file has no
    // header, so its expected start is empty.
    const Case cases[] = {
        {"--pal gimp.gpl", "gimp.gpl", "GIMP Palette\n"},
        {"--pal jasc.pal --pal-format JASC", "jasc.pal", "JASC-PAL\r\n0100\r\n16\r\n"},
        {"--pal adobe.act", "adobe.act", ""},
        {"--pal again.pal --pal-format riff", "again.pal", "RIFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Outcome exported = Vxr(folder, std::string("export UNIT.BIN --char 5 --palette 1 ") + c.arguments);
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        EXPECT_TRUE(Text(folder / c.file).starts_with(c.start));
        // Each comes back as the same 16 colours: the game file does not change.
        const Outcome imported = Vxr(folder, std::string("import UNIT.BIN --char 5 --palette 1 --pal ") + c.file);
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
        EXPECT_EQ(imported.err, "");
        // Exporting as RIFF again must give the first RIFF export's bytes, which shows the 16
        // colours survived the trip.
        ASSERT_EQ(Vxr(folder, "export UNIT.BIN --char 5 --palette 1 --pal riff.pal").exitCode, 0);
        EXPECT_EQ(ReadWholeFile(folder / "riff.pal"), riff);
    }
    // After every round trip the game file still equals the demo.
    EXPECT_EQ(ReadWholeFile(folder / "UNIT.BIN"), MakeDemoFile(kUnitLayout));
    EXPECT_EQ(ReadWholeFile(folder / "again.pal"), riff);

    // A format that contradicts the extension is a usage error with exit code 2, and no file is
    // written.
    const Outcome conflict = Vxr(folder, "export UNIT.BIN --char 5 --palette 1 --pal x.act --pal-format gpl");
    EXPECT_EQ(conflict.exitCode, 2);
    EXPECT_NE(conflict.err.find("gpl does not fit x.act, whose name asks for act"), std::string::npos) << conflict.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "x.act"));

    // This JASC palette holds only three colours.
    std::string few = "JASC-PAL\r\n0100\r\n3\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n";
    WriteWholeFile(folder / "few.pal", Bytes(few.begin(), few.end()));
    const Outcome refused = Vxr(folder, "import UNIT.BIN --char 5 --palette 1 --pal few.pal");
    EXPECT_EQ(refused.exitCode, 1);
    // A character's palette needs 16 colours, so the import exits with code 1 and states the count
    // it found.
    EXPECT_EQ(refused.err, "vxr: few.pal: This is a JASC palette with 3 colours; a character's palette needs 16.\n");
}

// New art of a picture exported from the character keeps every index, so the
// character's other palettes still colour the same parts: the file stays as
// it was, byte for byte, whether the picture carries its indices (PNG) or not
// (24-bit BMP).
TEST(BinVerbs, NewArtOfAnExportLeavesTheFileAsItWas)
{
    TempFolder folder;
    MakeDemo(folder);
    const Bytes demo = ReadWholeFile(folder / "WLDFACE.BIN");
    // The name makes the export a PNG. The convert verb then makes a 24-bit BMP of it, which has
    // no colour table.
    ASSERT_EQ(Vxr(folder, "export WLDFACE.BIN --char 45 --palette 1 --bmp own.png").exitCode, 0);
    ASSERT_EQ(Vxr(folder, "convert own.png own24.bmp --format 24").exitCode, 0);
    for (const char* picture : {"own.png", "own24.bmp"}) {
        const Outcome imported = Vxr(folder, std::string("import WLDFACE.BIN --char 45 --palette 1 --picture ") + picture);
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
        // Both pictures give the same report, and the game file keeps the demo's bytes.
        EXPECT_EQ(imported.err, std::string(picture) +
                                    ": a new palette of 16 colours, exact as the game shows it; 12 of 12 colours kept "
                                    "their index\n");
        EXPECT_EQ(ReadWholeFile(folder / "WLDFACE.BIN"), demo) << picture;
    }
}

TEST(BinVerbs, NewArtOfSixteenGameColoursImportsExactly)
{
    TempFolder folder;
    MakeDemo(folder);
    // A 24-bit PNG of 48 x 48 in 16 colours the game shows; character 0x46 is 48 x 48.
    TQvDIB art;
    art.SetBitCount(24);
    art.SetWidth(48);
    art.SetHeight(48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            // The picture is 16 blocks of 12 x 12 pixels, four blocks to a row. The pixel at (30,
            // 40) lies in block 2 + 4 * 3 = 14.
            const unsigned i = unsigned(x / 12 + 4 * (y / 12));
            std::uint8_t* p = art.GetScanLine(y) + 3 * x;
            // Each channel is a 5-bit value widened by Expand5To8, so every colour is one the game
            // can hold exactly.
            p[0] = Expand5To8(i), p[1] = Expand5To8(31 - i), p[2] = Expand5To8(2 * i); // blue, green, red
        }
    WriteWholeFile(folder / "art.png", PictureFileBytes(art, TPictureFormat::Png));

    const Outcome imported = Vxr(folder, "import UNIT.BIN --char 0x46 --palette 1 --picture art.png");
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // The report counts 16 colours in the art and says none kept an index.
    EXPECT_EQ(imported.err, "art.png: a new palette of 16 colours, exact as the game shows it; 0 of 16 colours kept "
                            "their index\n");
    ASSERT_EQ(Vxr(folder, "export UNIT.BIN --char 0x46 --palette 1 --bmp back.bmp").exitCode, 0);
    TQvDIB back;
    back.LoadFromFile(folder / "back.bmp");
    // Widening the export to 24 bits lets it be compared with the art row by row. Equal rows show
    // that no colour was rounded.
    back.SetPixelFormat(TQvPixelFormat::qvPf24Bit);
    for (int y = 0; y < 48; ++y)
        ASSERT_EQ(std::memcmp(back.GetScanLine(y), art.GetScanLine(y), 3 * 48), 0) << y;

    // Character 5 is 24 x 40, so the 48 x 48 picture is refused with exit code 1.
    const Outcome wrongSize = Vxr(folder, "import UNIT.BIN --char 5 --palette 1 --picture art.png");
    EXPECT_EQ(wrongSize.exitCode, 1);
    EXPECT_NE(wrongSize.err.find("Bitmap has wrong resolution."), std::string::npos) << wrongSize.err;
    // --index0 transparent together with --bmp is a usage error with exit code 2.
    EXPECT_EQ(Vxr(folder, "import UNIT.BIN --char 5 --palette 1 --bmp art.png --index0 transparent").exitCode, 2);
}

TEST(BinVerbs, ImportOfAnExportChangesNothingAndAnEditChangesOnlyItsCharacter)
{
    TempFolder folder;
    MakeDemo(folder);
    const Bytes demo = ReadWholeFile(folder / "WLDFACE.BIN");
    // Character 46 with --palette 3 is exported as WLDFACE-46-2.bmp and .pal, and both are
    // imported straight back.
    ASSERT_EQ(Vxr(folder, "export WLDFACE.BIN --char 46 --palette 3").exitCode, 0);
    const Outcome back = Vxr(folder, "import WLDFACE.BIN --char 46 --palette 3 --bmp WLDFACE-46-2.bmp --pal WLDFACE-46-2.pal");
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(ReadWholeFile(folder / "WLDFACE.BIN"), demo);

    // The flat picture is 32 x 48, the size of WLDFACE.BIN's characters.
    SaveFlatBitmap(folder / "flat.bmp", 32, 48);
    const Outcome edit = Vxr(folder, "import WLDFACE.BIN --char 46 --palette 1 --bmp flat.bmp --output new.BIN");
    ASSERT_EQ(edit.exitCode, 0) << edit.err;
    EXPECT_EQ(ReadWholeFile(folder / "WLDFACE.BIN"), demo) << "--output leaves BIN alone";
    const Bytes edited = ReadWholeFile(folder / "new.BIN");
    ASSERT_EQ(edited.size(), demo.size());
    // Each differing byte is recorded as the start of its 32-byte chunk.
    std::vector<std::size_t> changedRows;
    for (std::size_t i = 0; i < demo.size(); ++i)
        if (edited[i] != demo[i])
            changedRows.push_back(i / 32 * 32);
    // Character 70's picture rows and its palette with the copy, nothing else.
    for (std::size_t row : changedRows) {
        // A picture chunk must lie within character 70's 48 rows, which are 128 bytes apart, and
        // must begin one of those rows.
        const bool picture = row >= WLDF_PictureOffset(70) && row < WLDF_PictureOffset(70) + 48 * 128 &&
                             (row - WLDF_PictureOffset(70)) % 128 == 0;
        // Any other changed chunk must begin at one of these two offsets.
        EXPECT_TRUE(picture || row == 0xFBC0 || row == 0xFD80) << row;
    }
    // The first picture byte is the flat bitmap's 0x55.
    EXPECT_EQ(edited[WLDF_PictureOffset(70)], 0x55);
    // Colour entries are two bytes, little-endian, so entry 5 starts 10 bytes into the palette.
    EXPECT_EQ(edited[0xFD80 + 10] | edited[0xFD80 + 11] << 8, 31) << "colour 5 is red in the copy";
}

// Before import first replaces BIN it keeps BIN as it was in BIN.bak, which
// later imports never replace, as the window's saves do; --backup numbered
// keeps every step; --no-backup and --output to another file keep none, and a
// backup that cannot be written leaves BIN as it was.
TEST(BinVerbs, ImportKeepsTheOriginalInABackup)
{
    TempFolder folder;
    MakeDemo(folder);
    const Bytes demo = ReadWholeFile(folder / "UNIT.BIN");
    // These options are used for several imports; a 48 x 48 picture fits UNIT character 0x46.
    const std::string flat = "--char 0x46 --palette 1 --bmp flat.bmp";
    SaveFlatBitmap(folder / "flat.bmp", 48, 48);
    ASSERT_EQ(Vxr(folder, "export UNIT.BIN --char 0x46 --palette 2 --pal second.pal").exitCode, 0);

    // The first import replaces UNIT.BIN and writes UNIT.BIN.bak with the demo's bytes.
    ASSERT_EQ(Vxr(folder, "import UNIT.BIN " + flat).exitCode, 0);
    EXPECT_EQ(ReadWholeFile(folder / "UNIT.BIN.bak"), demo);
    const Bytes first = ReadWholeFile(folder / "UNIT.BIN");
    EXPECT_NE(first, demo);
    // A second import leaves the .bak as it is and does not mention it.
    const Outcome again = Vxr(folder, "import UNIT.BIN --char 0x46 --palette 1 --pal second.pal");
    ASSERT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out.find("UNIT.BIN.bak"), std::string::npos) << again.out;
    EXPECT_EQ(ReadWholeFile(folder / "UNIT.BIN.bak"), demo) << "the original survives the second import";
    const Bytes second = ReadWholeFile(folder / "UNIT.BIN");

    // With numbered backups, ~1~ holds the file as the previous import left it.
    const Outcome numbered = Vxr(folder, "import UNIT.BIN " + flat + " --backup numbered");
    ASSERT_EQ(numbered.exitCode, 0);
    EXPECT_NE(numbered.out.find("UNIT.BIN.~1~: UNIT.BIN as it was before"), std::string::npos) << numbered.out;
    EXPECT_EQ(ReadWholeFile(folder / "UNIT.BIN.~1~"), second);
    const Bytes third = ReadWholeFile(folder / "UNIT.BIN");
    // A second numbered import writes ~2~ and leaves ~1~ alone.
    ASSERT_EQ(Vxr(folder, "import UNIT.BIN --char 0x46 --palette 1 --pal second.pal --backup numbered").exitCode, 0);
    EXPECT_EQ(ReadWholeFile(folder / "UNIT.BIN.~2~"), third);
    EXPECT_EQ(ReadWholeFile(folder / "UNIT.BIN.~1~"), second);
    // The two backup options conflict, which is a usage error with exit code 2.
    EXPECT_EQ(Vxr(folder, "import UNIT.BIN " + flat + " --backup numbered --no-backup").exitCode, 2);

    // --no-backup, and --output to another file, write no backup. The .bak still holds the demo,
    // and neither ~3~ nor new.BIN.bak appears.
    ASSERT_EQ(Vxr(folder, "import UNIT.BIN " + flat + " --no-backup").exitCode, 0);
    ASSERT_EQ(Vxr(folder, "import UNIT.BIN " + flat + " --output new.BIN").exitCode, 0);
    EXPECT_EQ(ReadWholeFile(folder / "UNIT.BIN.bak"), demo);
    EXPECT_FALSE(std::filesystem::exists(folder / "UNIT.BIN.~3~"));
    EXPECT_FALSE(std::filesystem::exists(folder / "new.BIN.bak"));

    // A directory now sits where the .bak file goes, so no backup can be written there.
    std::filesystem::remove(folder / "UNIT.BIN.bak");
    std::filesystem::create_directory(folder / "UNIT.BIN.bak");
    const Bytes before = ReadWholeFile(folder / "UNIT.BIN");
    const Outcome refused = Vxr(folder, "import UNIT.BIN --char 0x46 --palette 1 --pal second.pal");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "vxr: Cannot create file \"UNIT.BIN.bak\". It is not a regular file, and the program "
                           "writes of its own accord only files its user owns; it is left as it is (UNIT.BIN was not "
                           "saved: a save that changes it first keeps the file as it was in a backup. --no-backup "
                           "saves it without a backup.)\n");
    // The import is refused, and UNIT.BIN keeps its bytes.
    EXPECT_EQ(ReadWholeFile(folder / "UNIT.BIN"), before);
}

TEST(BinVerbs, RefusalsPrintTheWindowsTextAndChangeNoFile)
{
    struct Case {
        const char* arguments;
        const char* err;
    };
    // Each case is refused with exit code 1. For example, 960 is 24 x 40 pixels, 65,535 bytes is
    // one short of a UNIT.BIN, and 52 lies past the last character, 51.
    const Case cases[] = {
        {"import UNIT.BIN --char 0A --palette 1 --bmp true.bmp",
         "vxr: true.bmp: Not a 16 color bitmap. (the picture has 24-bit colours without a table, so its colours were "
         "matched to the palette: 960 pixels have colours outside the palette; the first is at (0, 0), colour #000000.)\n"},
        {"import UNIT.BIN --char 46 --palette 1 --bmp small.bmp",
         "vxr: small.bmp: Bitmap has wrong resolution. (the picture is 24 x 40 pixels, the character 48 x 48)\n"},
        {"import UNIT.BIN --char 0A --palette 1 --bmp junk.bmp",
         "vxr: junk.bmp: TQvInternalDIB.LoadFromFile: File type is invalid (not a BMP or PNG file)\n"},
        {"import UNIT.BIN --char 0A --palette 1 --pal short.pal",
         "vxr: short.pal: Invalid file size. (the file is neither a picture, a palette nor a game file)\n"},
        {"import UNIT.BIN --char 0A --palette 1 --bmp small.bmp --pal short.pal",
         "vxr: short.pal: Invalid file size. (the file is neither a picture, a palette nor a game file)\n"},
        {"export short.BIN --char 0 --palette 1",
         "vxr: short.BIN: File size incorrect. (the file has 65,535 bytes; a UNIT.BIN has 65,536, a WLDFACE.BIN 131,072)\n"},
        {"export UNIT.BIN --char 52 --palette 1", "vxr: UNIT.BIN: UNIT.BIN has no character 52 (it holds 00 to 51).\n"},
        {"export UNIT.BIN --char 0A --palette 2", "vxr: UNIT.BIN: Character 0A does not offer palette 2 (it offers palette 1 only).\n"},
        {"export UNIT.BIN --char 0x4E --palette 3", "vxr: UNIT.BIN: Character 4E does not offer palette 3 (it offers palettes 1 and 2).\n"},
        {"import UNIT.BIN --char 0A --palette 1 --bmp small.bmp --output locked.BIN", "vxr: locked.BIN: The file is read-only.\n"},
        {"wldface4 UNIT.BIN W4.BIN", "vxr: UNIT.BIN: File size incorrect.\n"},
        {"export-all UNIT.BIN .", "vxr: ./UNIT-00-0.bmp: The file is read-only.\n"},
    };
    TempFolder folder;
    MakeDemo(folder);
    TQvDIB dib;
    dib.SetBitCount(24);
    dib.SetWidth(24);
    dib.SetHeight(40);
    // A 24 x 40 picture in 24-bit colour; its expected message counts all 960 pixels as outside
    // the palette.
    dib.SaveToFile(folder / "true.bmp");
    SaveFlatBitmap(folder / "small.bmp", 24, 40);
    // 87 bytes matches no picture, palette or game file.
    WriteWholeFile(folder / "short.pal", Bytes(87, 0));
    WriteWholeFile(folder / "junk.bmp", Bytes(100, 'j'));
    WriteWholeFile(folder / "short.BIN", Bytes(65535, 0));
    WriteWholeFile(folder / "locked.BIN", {'k'});
    WriteWholeFile(folder / "UNIT-00-0.bmp", {'k'});
    ::chmod((folder / "locked.BIN").c_str(), 0444);
    ::chmod((folder / "UNIT-00-0.bmp").c_str(), 0444);
    // The game file and the folder's names are recorded so the test can check that no refusal
    // wrote anything.
    const Bytes unit = ReadWholeFile(folder / "UNIT.BIN");
    const std::vector<std::string> names = folder.Names();

    for (const Case& c : cases) {
        const Outcome run = Vxr(folder, c.arguments);
        // Each refusal gives exit code 1, the exact text on stderr and nothing on stdout.
        EXPECT_EQ(run.exitCode, 1) << c.arguments;
        EXPECT_EQ(run.err, c.err) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
    EXPECT_EQ(ReadWholeFile(folder / "UNIT.BIN"), unit);
    EXPECT_EQ(ReadWholeFile(folder / "locked.BIN"), Bytes{'k'});
    // No file was added or removed.
    EXPECT_EQ(folder.Names(), names);
}

// The wrong command lines are in UsageTest.
TEST(BinVerbs, HelpExitsZeroWithAnExample)
{
    TempFolder folder;
    MakeDemo(folder);
    for (const char* verb : {"export", "import", "export-all", "wldface4", "demo"}) {
        const Outcome help = Vxr(folder, std::string(verb) + " --help");
        EXPECT_EQ(help.exitCode, 0) << verb;
        EXPECT_NE(help.out.find("Example"), std::string::npos) << verb;
    }
    // Asking for help writes nothing into the folder.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"UNIT.BIN", "WLDFACE.BIN"}));
}

TEST(BinVerbs, CharacterNumbersAreHexadecimalAsTheWindowShowsThem)
{
    TempFolder folder;
    MakeDemo(folder);
    // "10" is hexadecimal, as in the window's list, so all three spellings mean 0x10 and never 0A.
    for (const char* number : {"10", "0x10", "0X10"}) {
        const Outcome run = Vxr(folder, std::string("export UNIT.BIN --char ") + number + " --palette 1");
        ASSERT_EQ(run.exitCode, 0) << number << ": " << run.err;
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / "UNIT-10-0.bmp")) << number;
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "UNIT-0A-0.bmp")) << number;
    }
    // An import names the character it changed the way the window lists it.
    const Outcome import = Vxr(folder, "import UNIT.BIN --char 1a --palette 1 --bmp UNIT-10-0.bmp --output out.BIN");
    ASSERT_EQ(import.exitCode, 0) << import.err;
    EXPECT_EQ(import.out, "out.BIN: character 1A, palette 1\n");
}

// One line per file written, on standard output, unless --quiet.
TEST(BinVerbs, EveryVerbThatWritesNamesEachFileItWrote)
{
    TempFolder folder;
    MakeDemo(folder);
    const struct {
        std::string arguments;
        std::string out;
    } cases[] = {
        {"export WLDFACE.BIN --char 46 --palette 2",
         "WLDFACE-46-1.bmp: character 46, palette 2\nWLDFACE-46-1.pal: character 46, palette 2\n"},
        {"export WLDFACE.BIN --char 46 --palette 2 --bmp one.png", "one.png: character 46, palette 2\n"},
        {"import WLDFACE.BIN --char 46 --palette 2 --bmp one.png --output two.BIN", "two.BIN: character 46, palette 2\n"},
        {"wldface4 WLDFACE.BIN W4.BIN", "W4.BIN: characters 78 to 9F\n"},
        {"sheet UNIT.BIN sheet.bmp", "sheet.bmp: characters 00 to 51\n"},
        {"demo more --force", "more/UNIT.BIN: demo, characters 00 to 51\nmore/WLDFACE.BIN: demo, characters 00 to 9F\n"},
    };
    // Each case runs once as it is and once with --quiet. --quiet must empty stdout without
    // changing the exit code.
    for (const auto& c : cases) {
        const Outcome run = Vxr(folder, c.arguments);
        ASSERT_EQ(run.exitCode, 0) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << c.arguments;
        const Outcome quiet = Vxr(folder, c.arguments + " --quiet");
        EXPECT_EQ(quiet.exitCode, 0) << c.arguments << ": " << quiet.err;
        EXPECT_EQ(quiet.out, "") << c.arguments;
    }
    const Outcome all = Vxr(folder, "export-all UNIT.BIN all");
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const std::vector<std::string> lines = Lines(all.out);
    // Each written file gets one line: a .bmp and a .pal for each of the 116 character and palette
    // pairs in the demo UNIT.BIN.
    EXPECT_EQ(lines.size(), 232u);
    // Messages number palettes from 1, while file names number them from 0.
    EXPECT_EQ(lines.front(), "all/UNIT-00-0.bmp: character 00, palette 1");
}

TEST(BinVerbs, ExportAllWritesEveryOfferedPaletteUnderTheProposedNames)
{
    TempFolder folder;
    MakeDemo(folder);
    // The target folder is created together with its parent.
    const Outcome run = Vxr(folder, "export-all WLDFACE.BIN faces/new");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::filesystem::path faces = folder.Path() / "faces/new";
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(faces))
        ++files;
    // 160 characters, plus 16 with two extra palettes, plus 2 with one extra, make 194 pairs; at
    // two files each that is 388.
    EXPECT_EQ(files, 2u * (160 + 16 * 2 + 2)); // 63 to 78 offer three palettes, 79 and 81 two
    EXPECT_TRUE(std::filesystem::exists(faces / "WLDFACE-4E-2.pal"));
    // 4F offers only two palettes, so it has no third file.
    EXPECT_FALSE(std::filesystem::exists(faces / "WLDFACE-4F-2.bmp"));
    ASSERT_EQ(Vxr(folder, "export WLDFACE.BIN --char 0x9F --palette 1").exitCode, 0);
    // export-all writes the same bytes as a single export.
    EXPECT_EQ(ReadWholeFile((faces / "WLDFACE-9F-0.bmp").string()), ReadWholeFile(folder / "WLDFACE-9F-0.bmp"));
}

TEST(BinVerbs, Wldface4WritesTheLastBlock)
{
    TempFolder folder;
    MakeDemo(folder);
    const Outcome run = Vxr(folder, "wldface4 WLDFACE.BIN W4.BIN");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Bytes whole = ReadWholeFile(folder / "WLDFACE.BIN");
    // The last block runs from 0x18000 to the end: 32,768 of the 131,072 bytes.
    EXPECT_EQ(ReadWholeFile(folder / "W4.BIN"), Bytes(whole.begin() + 0x18000, whole.end()));
}

namespace {

// The picture and palette of a file our reader or the PNG reader holds.
struct Held {
    // bitCount is the depth as loaded; indices and rgb are the bytes OurIndices and OurPixels
    // give.
    int bitCount;
    Bytes indices;
    Bytes rgb;
};

Held HeldPicture(const std::string& path)
{
    TQvDIB dib;
    TFileStream in(path, TFileMode::fmOpenRead);
    // The loader is chosen by the PNG signature in the file's bytes, not by its name.
    if (HasPngSignature(ReadWholeFile(path)))
        LoadPngFromStream(in, dib);
    else
        dib.LoadFromStream(in);
    return {dib.GetBitCount(), OurIndices(dib), OurPixels(dib)};
}

} // namespace

TEST(BinVerbs, PicturesTravelAsPngAsTheyDoAsBmp)
{
    TempFolder folder;
    MakeDemo(folder);
    const Bytes demo = ReadWholeFile(folder / "WLDFACE.BIN");
    ASSERT_EQ(Vxr(folder, "export WLDFACE.BIN --char 46 --palette 3 --bmp face.bmp").exitCode, 0);
    const Outcome png = Vxr(folder, "export WLDFACE.BIN --char 46 --palette 3 --bmp face.png");
    ASSERT_EQ(png.exitCode, 0) << png.err;
    const Held bmp = HeldPicture(folder / "face.bmp");
    const Held held = HeldPicture(folder / "face.png");
    // The PNG keeps 4-bit indices and the same colours as the BMP.
    EXPECT_EQ(held.bitCount, 4);
    EXPECT_EQ(held.indices, bmp.indices);
    EXPECT_EQ(held.rgb, bmp.rgb);
    // Pillow, a separate decoder, sees the same RGB values.
    const auto peer = DecodeWithPillow(folder / "face.png");
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->rgb, bmp.rgb);

    // Importing the PNG back leaves the game file as the demo.
    const Outcome back = Vxr(folder, "import WLDFACE.BIN --char 46 --palette 3 --bmp face.png");
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(ReadWholeFile(folder / "WLDFACE.BIN"), demo);

    // --png changes the extension of the default picture name; the palette file is still written.
    ASSERT_EQ(Vxr(folder, "export WLDFACE.BIN --char 46 --palette 3 --png").exitCode, 0);
    EXPECT_EQ(ReadWholeFile(folder / "WLDFACE-46-2.png"), ReadWholeFile(folder / "face.png"));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "WLDFACE-46-2.pal"));
    ASSERT_EQ(Vxr(folder, "export-all WLDFACE.BIN all --png").exitCode, 0);
    EXPECT_EQ(ReadWholeFile(folder / "all/WLDFACE-46-2.png"), ReadWholeFile(folder / "face.png"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "all/WLDFACE-46-2.bmp"));
    // --png and --bmp together are a usage error.
    EXPECT_EQ(Vxr(folder, "export WLDFACE.BIN --char 46 --palette 3 --png --bmp x.png").exitCode, 2);
}

TEST(BinVerbs, ImportedPngsAreCheckedAsBitmapsAndKeepTheirTransparentColour)
{
    TempFolder folder;
    MakeDemo(folder);
    const Bytes unit = ReadWholeFile(folder / "UNIT.BIN");
    // 24 x 40 indexed pictures: 17 palette entries, and 16 whose entry 0, the
    // game's magenta on its steps, is transparent.
    ASSERT_TRUE(RunPillow("import sys; from PIL import Image; d = sys.argv[1]\n"
                          "for n, extra in ((17, {}), (16, {\"transparency\": 0})):\n"
                          "    im = Image.new(\"P\", (24, 40)); im.putpalette([255, 0, 255] + [(8 * i) % 256 for i in range(3, 3 * n)])\n"
                          "    im.putdata([i % n for i in range(960)]); im.save(f\"{d}/p{n}.png\", **extra)\n",
                          folder.Path().string()));
    // A palette of 17 entries is refused as not 16 colours; the check compares only the text
    // before the bracket.
    const Outcome many = Vxr(folder, "import UNIT.BIN --char 0A --palette 1 --bmp p17.png");
    EXPECT_EQ(many.exitCode, 1);
    EXPECT_EQ(many.err.substr(0, many.err.find('(')), "vxr: p17.png: Not a 16 color bitmap. ");
    EXPECT_EQ(ReadWholeFile(folder / "UNIT.BIN"), unit);

    // Sixteen entries, with entry 0 transparent, are accepted.
    const Outcome clear = Vxr(folder, "import UNIT.BIN --char 0A --palette 1 --bmp p16.png --output out.BIN");
    EXPECT_EQ(clear.exitCode, 0) << clear.err;
    EXPECT_EQ(clear.err.find("not opaque"), std::string::npos) << "an indexed PNG loses no colour";
    const Bytes out = ReadWholeFile(folder / "out.BIN");
    const std::size_t entry0 = UNIT_PaletteOffset(10, 0);
    // Entry 0 keeps the colour the picture gave it; transparency does not turn it black.
    EXPECT_EQ(out[entry0] | out[entry0 + 1] << 8, 0x7C1F) << "magenta, not black";
}
