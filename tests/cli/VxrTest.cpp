// The vxr command, end to end: the built program run as a user would run it.
#include "support/CaseNames.h"
#include "support/RunVxr.h"
#include "qvdib/BmpFile.h"
#include "qvdib/QvDIB.h"
#include "support/Peers.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A round-trip case: a name for the test and a function that fills a fresh TQvDIB.
struct Made {
    const char* name;
    std::function<void(TQvDIB&)> make;
};

class ConvertRoundTrip : public ::testing::TestWithParam<Made> {};

} // namespace

// The picture is saved by our writer and converted with no format given; the output must match the
// input byte for byte.
TEST_P(ConvertRoundTrip, FilesOurWriterMadeComeOutByteIdentical)
{
    TempFolder folder;
    TQvDIB dib;
    GetParam().make(dib);
    dib.SaveToFile(folder / "in.bmp");

    const Outcome run = Vxr(folder, "convert in.bmp out.bmp");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadWholeFile(folder / "out.bmp"), ReadWholeFile(folder / "in.bmp"));
}

// In game_picture, 0x9A in a 4-bit row is two pixels, indexes 9 and 10, and index 9 is the entry
// set to red.
INSTANTIATE_TEST_SUITE_P(
    Images, ConvertRoundTrip,
    ::testing::Values(
        Made{"game_picture", [](TQvDIB& d) { d.SetBitCount(4); d.SetWidth(32); d.SetHeight(48); d.SetPaletteSize(16); d.SetColors(9, clRed); d.GetScanLine(3)[2] = 0x9A; }},
        Made{"bits1", [](TQvDIB& d) { d.SetBitCount(1); d.SetWidth(19); d.GetScanLine(0)[1] = 0xF0; }},
        Made{"bits8", [](TQvDIB& d) { d.SetWidth(5); d.SetHeight(3); d.SetColors(200, clLime); d.GetScanLine(2)[4] = 200; }},
        Made{"bits24_top_down_with_table", [](TQvDIB& d) { d.SetBitCount(24); d.SetHeight(-4); d.SetPaletteSize(16); d.GetScanLine(3)[0] = 1; }},
        Made{"rle8", [](TQvDIB& d) {
            // The RLE8 file is built by hand as 3 x 2 with a 256-entry table and then loaded, so
            // the DIB holds what the reader made of it.
            BmpFile f;
            f.width = 3;
            f.height = 2;
            f.compression = BI_RLE8;
            f.table = TableBytes(256);
            // These are RLE8 pairs: 3,1 gives three pixels of index 1; 0,0 ends the row; 3,2 gives
            // three of index 2; 0,1 ends the picture.
            f.pixels = {3, 1, 0, 0, 3, 2, 0, 1};
            TMemoryStream stream(f.Bytes());
            d.LoadFromStream(stream);
        }}),
    ByName());

TEST(Vxr, RefusedInputPrintsTheLibraryMessageAndLeavesNoOutput)
{
    TempFolder folder;
    // These 18 bytes begin with BA rather than the BM of a BMP file.
    WriteWholeFile(folder / "ba.bmp", {'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0});
    const Outcome bad = Vxr(folder, "convert ba.bmp out.bmp");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, "vxr: ba.bmp: TQvInternalDIB.LoadFromFile: File type is invalid (not a BMP or PNG file)\n");
    EXPECT_EQ(bad.out, "");
    // After the refusal, ba.bmp is the only name in the folder: no output and no temporary file.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"ba.bmp"});

    TQvDIB dib;
    dib.SaveToFile(folder / "whole.bmp");
    Bytes cut = ReadWholeFile(folder / "whole.bmp");
    // Cutting one byte makes the file shorter than its header says.
    cut.resize(cut.size() - 1);
    WriteWholeFile(folder / "cut.bmp", cut);
    // An out.bmp that already exists must keep its bytes when the input is refused.
    WriteWholeFile(folder / "out.bmp", {'k', 'e', 'e', 'p'});
    const Outcome truncated = Vxr(folder, "convert cut.bmp out.bmp");
    EXPECT_EQ(truncated.exitCode, 1);
    EXPECT_EQ(truncated.err, "vxr: cut.bmp: Stream read error (the file is empty or shorter than its header says)\n");
    EXPECT_EQ(ReadWholeFile(folder / "out.bmp"), (Bytes{'k', 'e', 'e', 'p'}));

    // info reports the same read error for the cut file.
    const Outcome info = Vxr(folder, "info cut.bmp");
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_EQ(info.err, "vxr: cut.bmp: Stream read error (the file is empty or shorter than its header says)\n");
}

TEST(Vxr, OutputThatCannotBeWrittenExitsOneWithTheFileError)
{
    TempFolder folder;
    TQvDIB dib;
    dib.SaveToFile(folder / "in.bmp");
    const Outcome run = Vxr(folder, "convert in.bmp missing/out.bmp");
    EXPECT_EQ(run.exitCode, 1);
    // The missing directory is named in the error, and the folder is left holding only in.bmp.
    EXPECT_EQ(run.err, "vxr: Cannot create file \"missing/out.bmp\". No such file or directory\n");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"in.bmp"});
}

TEST(Vxr, HelpAndVersionExitZero)
{
    TempFolder folder;
    const Outcome version = Vxr(folder, "--version");
    EXPECT_EQ(version.exitCode, 0);
    // rfind with position 0 checks that the version text starts with "vxr ".
    EXPECT_EQ(version.out.rfind("vxr ", 0), 0u) << version.out;
    for (const char* arguments : {"--help", "info --help", "convert --help"}) {
        const Outcome help = Vxr(folder, arguments);
        EXPECT_EQ(help.exitCode, 0) << arguments;
        EXPECT_NE(help.out.find("Usage: vxr"), std::string::npos) << arguments;
    }
}

// Bare vxr, vxr help and vxr --help list the verbs, one line each; no help
// text speaks in the parser's words.
TEST(Vxr, TheVerbListIsOneLineAVerbInOurOwnWords)
{
    TempFolder folder;
    const Outcome bare = Vxr(folder, "");
    const Outcome help = Vxr(folder, "help");
    const Outcome option = Vxr(folder, "--help");
    // Bare vxr exits 2 and writes the verb list to standard error; help and --help write the same
    // text to standard output.
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(bare.err, help.out);
    EXPECT_EQ(option.out, help.out);
    const std::string& list = help.out;
    // Each verb sits on a line of its own, indented two spaces, with its name padded to a column.
    for (const char* line : {"\n  info        Show what BMP, PNG and game files hold\n",
                             "\n  export-all  Export every character in every palette it offers\n",
                             "\n  help        Show how vxr or one of its verbs is used\n"})
        EXPECT_NE(list.find(line), std::string::npos) << line << "\nin:\n" << list;
    // This fails if help's summary line runs straight into help's own usage text.
    EXPECT_EQ(list.find("Show how vxr or one of its verbs is used\nUsage: vxr help"), std::string::npos);
    // The empty verb covers plain "vxr help".
    for (const char* verb : {"", "info", "convert", "render", "export", "import", "export-all", "wldface4", "demo", "sheet"}) {
        const std::string text = Vxr(folder, std::string("help ") + verb).out;
        for (const char* words : {"Subcommand", "Option Group", "of the follow options", "[Between"})
            EXPECT_EQ(text.find(words), std::string::npos) << "vxr help " << verb << ": " << words;
    }
}

TEST(Vxr, InfoShowsTheFileAsStoredAndAsHeldAfterLoading)
{
    TempFolder folder;
    BmpFile f; // 16-bit top-down: held as 24-bit, rows kept top-down
    f.bitCount = 16;
    f.width = 3;
    f.height = -2;
    // Three 2-byte pixels make 6 bytes, padded to 8 per row; two rows make these 16 bytes, and 54
    // + 16 = 70 is the file size below.
    f.pixels = Sequence(16);
    WriteWholeFile(folder / "a.bmp", f.Bytes());
    const Outcome run = Vxr(folder, "info a.bmp");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Loaded as 24-bit, each row is 3 * 3 = 9 bytes padded to 12, so two rows make 24 pixel data
    // bytes. A negative stored height is reported as 2, with the rows kept top-down.
    EXPECT_EQ(run.out, "a.bmp:\n"
                       "  kind: BMP\n"
                       "  file size: 70\n"
                       "  stored:\n"
                       "    header: BITMAPINFOHEADER\n"
                       "    header size: 40\n"
                       "    width: 3\n"
                       "    height: -2\n"
                       "    bit count: 16\n"
                       "    compression: 0\n"
                       "    compression name: BI_RGB\n"
                       "    masks: -\n"
                       "    clr used: 0\n"
                       "    pixel offset: 54\n"
                       "  loaded:\n"
                       "    width: 3\n"
                       "    height: 2\n"
                       "    row order: top-down\n"
                       "    bit count: 24\n"
                       "    compression: 0\n"
                       "    compression name: BI_RGB\n"
                       "    palette size: 0\n"
                       "    pixel data bytes: 24\n"
                       "  colours: 6\n");
}

// A PNG is told as stored and as held; this one, interlaced and one row high,
// has passes of the interlacing that hold no row.
TEST(Vxr, InfoShowsAPngAsStoredAndAsHeld)
{
    TempFolder folder;
    // Five single pixels in five colours are appended side by side into a 5 x 1 indexed,
    // interlaced PNG. Five colours need a 4-bit depth, and 5 pixels at 4 bits fill 3 bytes, padded
    // to 4.
    ASSERT_TRUE(RunCommand("/usr/bin/convert -size 1x1 xc:red xc:lime xc:blue xc:yellow xc:white +append "
                           "-type Palette -interlace PNG " + (folder / "row.png")));
    const Outcome run = Vxr(folder, "info row.png");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Only the start and the tail from "stored:" on are compared, because the lines between (the
    // file size) are not fixed.
    EXPECT_EQ(run.out.rfind("row.png:\n  kind: PNG\n", 0), 0u) << run.out;
    const std::size_t stored = run.out.find("  stored:\n");
    ASSERT_NE(stored, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(stored), "  stored:\n"
                                      "    width: 5\n"
                                      "    height: 1\n"
                                      "    bit depth: 4\n"
                                      "    color type: 3\n"
                                      "    color type name: indexed\n"
                                      "    interlaced: yes\n"
                                      "    palette entries: 5\n"
                                      "    transparency: no\n"
                                      "  loaded:\n"
                                      "    width: 5\n"
                                      "    height: 1\n"
                                      "    row order: bottom-up\n"
                                      "    bit count: 4\n"
                                      "    compression: 0\n"
                                      "    compression name: BI_RGB\n"
                                      "    palette size: 5\n"
                                      "    pixel data bytes: 4\n"
                                      "  colours: 5\n");
}

// Several files, one refused: a block (or JSON line) for each of the others,
// the refusal named on standard error, exit code 1.
TEST(Vxr, InfoDescribesEveryFileAndGoesOnPastARefusedOne)
{
    TempFolder folder;
    TQvDIB dib;
    dib.SetBitCount(4);
    dib.SetWidth(5);
    dib.SetHeight(2);
    dib.SetPaletteSize(16);
    dib.SetColors(1, clRed);
    dib.SetColors(2, clLime);
    // 0x12 puts indexes 1 and 2 into row 1, and index 0 fills the rest, so three colours are in
    // use.
    dib.GetScanLine(1)[0] = 0x12;
    dib.SaveToFile(folder / "four.bmp");
    // Two bytes alone are shorter than any BMP header, so this file is refused.
    WriteWholeFile(folder / "bad.bmp", {'B', 'M'});
    WriteWholeFile(folder / "UNIT.BIN", Bytes(65536, 0x11));

    const Outcome text = Vxr(folder, "info four.bmp bad.bmp UNIT.BIN");
    // One refused file makes the exit code 1, but the other two files are still described.
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_EQ(text.err, "vxr: bad.bmp: Stream read error (the file is empty or shorter than its header says)\n");
    EXPECT_EQ(text.out.rfind("four.bmp:\n  kind: BMP\n", 0), 0u) << text.out;
    EXPECT_NE(text.out.find("\n  colours: 3\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nUNIT.BIN:\n  kind: UNIT.BIN\n  file size: 65536\n  characters: 82\n"), std::string::npos);
    // Character 62 is numbered 3E, which is 62 in hexadecimal.
    EXPECT_NE(text.out.find("\n    index: 62, number: 3E, width: 24, height: 40, palettes: 1, 2, 3\n"), std::string::npos);

    // Every line is one JSON object that Python reads back, with fixed keys.
    const Outcome json = Vxr(folder, "info --json four.bmp bad.bmp UNIT.BIN");
    EXPECT_EQ(json.exitCode, 1);
    WriteWholeFile(folder / "info.json", Bytes(json.out.begin(), json.out.end()));
    // bad.bmp gives no line, so exactly two objects must unpack into four and unit.
    const std::string check =
        "import json, sys\n"
        "objects = [json.loads(line) for line in open(sys.argv[1])]\n"
        "four, unit = objects\n"
        "assert four[\"file\"] == \"four.bmp\" and four[\"kind\"] == \"BMP\", four\n"
        "assert four[\"stored\"][\"bit_count\"] == 4 and four[\"stored\"][\"masks\"] is None, four\n"
        "assert four[\"loaded\"][\"palette_size\"] == 16 and four[\"colours\"] == 3, four\n"
        "assert unit[\"kind\"] == \"UNIT.BIN\" and len(unit[\"character\"]) == 82, unit\n"
        "assert unit[\"character\"][62] == {\"index\": 62, \"number\": \"3E\", \"width\": 24, \"height\": 40, "
        "\"palettes\": [1, 2, 3]}, unit[\"character\"][62]\n";
    WriteWholeFile(folder / "check.py", Bytes(check.begin(), check.end()));
    // std::system returns 0 only when Python exits normally, which means every assert held.
    EXPECT_EQ(std::system(("/usr/bin/python3 " + (folder / "check.py") + " " + (folder / "info.json")).c_str()), 0);
}

TEST(Vxr, InfoNamesTheGameFileBySize)
{
    TempFolder folder;
    WriteWholeFile(folder / "UNIT.BIN", Bytes(65536, 0x11));
    WriteWholeFile(folder / "WLDFACE.BIN", Bytes(131072, 0x22));
    WriteWholeFile(folder / "other.bin", Bytes(65535, 0x11));
    // Recognition goes by size: 65536 bytes is UNIT.BIN and 131072 bytes is WLDFACE.BIN; 65535
    // bytes matches neither and falls through to the image loader, which refuses it.
    EXPECT_EQ(Vxr(folder, "info UNIT.BIN").out.rfind("UNIT.BIN:\n  kind: UNIT.BIN\n", 0), 0u);
    EXPECT_EQ(Vxr(folder, "info WLDFACE.BIN").out.rfind("WLDFACE.BIN:\n  kind: WLDFACE.BIN\n", 0), 0u);
    const Outcome other = Vxr(folder, "info other.bin");
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_EQ(other.err, "vxr: other.bin: TQvInternalDIB.LoadFromFile: File type is invalid (not a BMP or PNG file)\n");
}

namespace {

// A 24-bit picture of four 16-pixel colour bands that every format can hold.
void SaveBands(const std::string& path)
{
    TQvDIB dib;
    dib.SetBitCount(24);
    dib.SetWidth(64);
    dib.SetHeight(4);
    // Bytes are in blue, green, red order: black, white, red, green. Pixel x takes band x / 16.
    const std::uint8_t bands[4][3] = {{0, 0, 0}, {255, 255, 255}, {0, 0, 255}, {0, 255, 0}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 64; ++x)
            std::copy_n(bands[x / 16], 3, dib.GetScanLine(y) + 3 * x);
    dib.SaveToFile(path);
}

struct Loaded {
    TQvPixelFormat format;
    int paletteSize;
};

// Reads back only what the checks compare: the pixel format and the palette size.
Loaded Load(const std::string& path)
{
    TQvDIB dib;
    dib.LoadFromFile(path);
    return {dib.GetPixelFormat(), dib.GetPaletteSize()};
}

} // namespace

TEST(Vxr, ConvertWritesEveryRequestedFormat)
{
    using enum TQvPixelFormat;
    struct Case {
        const char* arguments;
        TQvPixelFormat format;
        int paletteSize; // 0: whatever the reduction found, at most 16
    };
    // Only the 1-bit and halftone cases name an exact palette size; the rest accept any size the
    // reduction found.
    const Case cases[] = {
        {"--format 1", qvPf1Bit, 2},           {"--format 4", qvPf4Bit, 0},
        {"--format 4RLE --quality high", qvPf4BitRLE, 0}, {"--format 8", qvPf8Bit, 0},
        {"--format 8rle", qvPf8BitRLE, 0},     {"--format 24", qvPf24Bit, 0},
        {"--format halftone", qvPf8Bit, 215},  {"--format halftone-bw", qvPf1Bit, 2},
    };
    TempFolder folder;
    SaveBands(folder / "in.bmp");
    for (const Case& c : cases) {
        // Every case writes over the same out.bmp.
        const Outcome run = Vxr(folder, std::string("convert in.bmp out.bmp ") + c.arguments);
        ASSERT_EQ(run.exitCode, 0) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.err, "") << "no progress bar off a terminal";
        const Loaded out = Load(folder / "out.bmp");
        EXPECT_EQ(out.format, c.format) << c.arguments;
        if (c.paletteSize != 0)
            EXPECT_EQ(out.paletteSize, c.paletteSize) << c.arguments;
        else
            EXPECT_LE(out.paletteSize, c.format == qvPf24Bit ? 0 : 16) << c.arguments;
    }
    ASSERT_EQ(Vxr(folder, "convert in.bmp same.bmp --format 24").exitCode, 0);
    // Converting 24-bit to 24-bit must give the input's bytes back unchanged.
    EXPECT_EQ(ReadWholeFile(folder / "same.bmp"), ReadWholeFile(folder / "in.bmp")) << "24 on 24 is unchanged";
}

TEST(Vxr, MonoColourChoosesTheWhitePixels)
{
    TempFolder folder;
    SaveBands(folder / "in.bmp");
    ASSERT_EQ(Vxr(folder, "convert in.bmp out.bmp --format 1 --mono-color FF0000").exitCode, 0);
    TQvDIB dib;
    dib.LoadFromFile(folder / "out.bmp");
    // Band 2 (bytes 0, 0, 255 in blue, green, red order) is red: pixels 32..47, bytes 4 and 5.
    const Bytes row(dib.GetScanLine(0), dib.GetScanLine(0) + 8);
    EXPECT_EQ(row, (Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0, 0}));
}

TEST(Vxr, RefusedConversionPrintsTheMessageAndWritesNothing)
{
    TempFolder folder;
    TQvDIB dib;
    dib.SetWidth(4); // four different pixels cannot shrink
    for (int x = 0; x < 4; ++x)
        dib.GetScanLine(0)[x] = std::uint8_t(x);
    dib.SaveToFile(folder / "in.bmp");
    const Outcome run = Vxr(folder, "convert in.bmp out.bmp --format 8rle");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "vxr: in.bmp: Convert8BitRGBTo8BitRLE: Compression Failed (the picture does not get smaller "
                       "as RLE; write it uncompressed, with --format 4 or 8)\n");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"in.bmp"});

    const Outcome usage = Vxr(folder, "convert in.bmp out.bmp --quality best");
    // An unknown quality value is a usage error, which exits with 2 rather than 1.
    EXPECT_EQ(usage.exitCode, 2);
}
