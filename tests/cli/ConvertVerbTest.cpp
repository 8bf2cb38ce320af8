// vxr convert beyond reading and writing one file: --exact, the mono colour,
// output names, the pixel limit, PNG, and many files at once.
#include "pictures/PixelLimit.h"
#include "qvdib/BmpFile.h"
#include "qvdib/QvDIB.h"
#include "support/CaseNames.h"
#include "support/DIBPixels.h"
#include "support/RunVxr.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

// A 24-bit picture whose pixel i has colour(i), 8 pixels a row.
void SavePicture(const std::string& path, int pixels, const std::function<TColor(int)>& colour)
{
    // Eight pixels a row fixes the width, so pixel i lands on row i / 8 at column i % 8; 64 pixels
    // make 8 rows, 16 pixels make 2.
    TQvDIB dib;
    dib.SetBitCount(24);
    dib.SetWidth(8);
    // Rounds up so the last pixels still get a row when the count is not a multiple of 8; for
    // example, 9 pixels give 2 rows.
    dib.SetHeight((pixels + 7) / 8);
    for (int i = 0; i < pixels; ++i) {
        // Each 24-bit pixel takes three bytes, so column i % 8 starts 3 * (i % 8) bytes into its
        // scan line.
        std::uint8_t* pixel = dib.GetScanLine(i / 8) + 3 * (i % 8);
        const TColor c = colour(i);
        // A 24-bit DIB keeps each pixel as blue, green, red, the reverse of RGB order.
        pixel[0] = GetBValue(c);
        pixel[1] = GetGValue(c);
        pixel[2] = GetRValue(c);
    }
    dib.SaveToFile(path);
}

// Sixteen greys one step apart: a reduction merges them, --exact must not.
TColor CloseGrey(int i)
{
    // The levels run from 100 to 115, and 64 pixels repeat them four times, so every level
    // appears.
    const auto level = std::uint8_t(100 + i % 16);
    return RGB(level, level, level);
}

void MakeFixtures(const TempFolder& folder)
{
    SavePicture(folder / "16.bmp", 64, CloseGrey);
    // Pixel 63 would be level 115, which pixels 15, 31 and 47 still hold, so red becomes a
    // seventeenth colour and no grey is lost.
    SavePicture(folder / "17.bmp", 64, [](int i) { return i == 63 ? clRed : CloseGrey(i); });
    SavePicture(folder / "red.bmp", 16, [](int) { return clRed; });
    // An RLE8 file of a few bytes that declares 46340 x 46340 pixels.
    BmpFile bomb;
    // Since 46340 x 46340 is 2,147,395,600, the declared size is far above the limit the bomb case
    // expects, while the file holds only a table and two bytes.
    bomb.width = bomb.height = 46340;
    bomb.compression = BI_RLE8;
    // 1024 bytes is a table of 256 four-byte entries, the table an 8-bit RLE file carries.
    bomb.table = std::vector<std::uint8_t>(1024, 0);
    // In BMP RLE8 the pair 0, 1 marks the end of the picture, so these two bytes are the whole
    // pixel data.
    bomb.pixels = {0, 1};
    WriteWholeFile(folder / "bomb.bmp", bomb.Bytes());
}

// One vxr convert run: its arguments, the exit code it must give, what standard error must hold,
// and whether an output file appears.
struct CommandCase {
    const char* name;
    const char* arguments;
    int exitCode;
    const char* err; // a part of standard error that matters; "" when it must be empty
    bool writesOut;  // whether out.bmp (or out.png) exists afterwards
};

// Each case runs in a fresh folder made by MakeFixtures, so no case sees another's out file.
const CommandCase kCommands[] = {
    {"exact_sixteen_colours", "convert 16.bmp out.bmp --format 4 --exact", 0, "", true},
    {"exact_seventeen_refused", "convert 17.bmp out.bmp --format 4 --exact", 1,
     "vxr: 17.bmp: the picture has 17 colours; --format 4 --exact keeps at most 16\n", false},
    {"exact_needs_a_palette_format", "convert 16.bmp out.bmp --format 24 --exact", 2, "--exact: needs --format 1, 4 or 8", false},
    {"mono_colour_absent", "convert red.bmp out.bmp --format 1", 0,
     "vxr: red.bmp: warning: no pixel has the mono colour #FFFFFF, so the 1-bit picture is all black; "
     "--format halftone-bw makes a black-and-white picture of the whole image\n", true},
    {"mono_colour_with_hash", "convert red.bmp out.bmp --format 1 --mono-color '#ff0000'", 0, "", true},
    {"mono_colour_malformed", "convert red.bmp out.bmp --format 1 --mono-color '#ff00'", 2, "RRGGBB or #RRGGBB", false},
    {"unknown_extension", "convert red.bmp out.jpg", 2, "out.jpg: the name must end in .bmp, .dib or .png", false},
    {"png_written_by_name", "convert red.bmp out.png", 0, "", true},
    {"bomb_refused_before_converting", "convert bomb.bmp out.bmp --format 8", 1,
     "vxr: bomb.bmp: the picture is 46340 x 46340 = 2,147,395,600 pixels, more than the limit of 268,435,456 "
     "(--max-pixels N changes it)\n", false},
    {"unknown_option_named", "convert red.bmp out.bmp --formt 8", 2,
     "vxr convert: unknown option '--formt'; did you mean '--format'?", false},
    {"output_dir_without_files", "convert --output-dir out", 2, "", false},
};

class ConvertCommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ConvertCommandLine, ExitsAndSaysWhatMatters)
{
    const CommandCase& c = GetParam();
    TempFolder folder;
    MakeFixtures(folder);
    const Outcome run = Vxr(folder, c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    // An empty err demands an empty stderr only for a run that succeeds. For a failing case, an
    // empty err is found in any text, so only the exit code and the output file are checked, as
    // for output_dir_without_files.
    if (*c.err == '\0' && c.exitCode == 0)
        EXPECT_EQ(run.err, "");
    else
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // Either name counts, because the png case writes out.png and the others write out.bmp.
    const bool written = std::filesystem::exists(folder / "out.bmp") || std::filesystem::exists(folder / "out.png");
    EXPECT_EQ(written, c.writesOut);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertCommandLine, ::testing::ValuesIn(kCommands),
                         ByName());

TEST(ConvertCommand, ExactKeepsEveryPixelsColourWhereTheReductionMergesThem)
{
    TempFolder folder;
    MakeFixtures(folder);
    ASSERT_EQ(Vxr(folder, "convert 16.bmp exact.bmp --format 4 --exact").exitCode, 0);
    // The same source without --exact gives the plain reduction. The last check requires that
    // reduction to change some pixel; otherwise the test could not tell the two apart.
    ASSERT_EQ(Vxr(folder, "convert 16.bmp reduced.bmp --format 4").exitCode, 0);
    TQvDIB source, exact, reduced;
    source.LoadFromFile(folder / "16.bmp");
    exact.LoadFromFile(folder / "exact.bmp");
    reduced.LoadFromFile(folder / "reduced.bmp");
    EXPECT_EQ(exact.GetBitCount(), 4);
    // A 4-bit result and its 24-bit source give equal OurPixels only if every pixel kept its
    // colour.
    EXPECT_EQ(OurPixels(exact), OurPixels(source));
    EXPECT_NE(OurPixels(reduced), OurPixels(source)) << "the reduction merged no colour: the fixture shows nothing";
}

TEST(ConvertCommand, PngOutAndInGiveBackTheSamePicture)
{
    TempFolder folder;
    MakeFixtures(folder);
    ASSERT_EQ(Vxr(folder, "convert 16.bmp four.bmp --format 4 --exact").exitCode, 0);
    // The picture goes through PNG and back. The BMP read from the PNG must equal the first BMP
    // byte for byte, so depth, palette and rows all survive.
    ASSERT_EQ(Vxr(folder, "convert four.bmp four.png").exitCode, 0);
    ASSERT_EQ(Vxr(folder, "convert four.png back.bmp").exitCode, 0);
    EXPECT_EQ(ReadWholeFile(folder / "back.bmp"), ReadWholeFile(folder / "four.bmp"));
    const std::vector<std::uint8_t> png = ReadWholeFile(folder / "four.png");
    // A PNG file begins with an eight-byte signature whose second byte is 'P'; the size check
    // keeps the index inside the vector.
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
}

// One bad file among good ones: the others are converted, the bad one named
// on its own line, exit code 1.
TEST(ConvertCommand, OutputDirConvertsEveryFileAndNamesEachRefusal)
{
    TempFolder folder;
    MakeFixtures(folder);
    // Three bytes give a BMP signature and almost no header, so this file fails to read while the
    // others are converted.
    WriteWholeFile(folder / "bad.bmp", {'B', 'M', 1});
    const Outcome run = Vxr(folder, "convert --output-dir done 16.bmp bad.bmp red.bmp 17.bmp --format 8");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "vxr: bad.bmp: Stream read error (the file is empty or shorter than its header says)\n");
    // bad.bmp leaves no output, and 17.bmp is converted here because --format 8 without --exact
    // may reduce its colours.
    EXPECT_EQ(TempFolder::NamesIn(folder / "done"), (std::vector<std::string>{"16.bmp", "17.bmp", "red.bmp"}));
    TQvDIB converted;
    converted.LoadFromFile(folder / "done/17.bmp");
    EXPECT_EQ(converted.GetBitCount(), 8);

    // 16.bmp and ./16.bmp both lead to done/16.bmp, so the second file is refused.
    const Outcome clash = Vxr(folder, "convert --output-dir done 16.bmp ./16.bmp");
    EXPECT_EQ(clash.exitCode, 1);
    EXPECT_EQ(clash.err, "vxr: ./16.bmp: an earlier file of this batch has the same name\n");
}

TEST(ConvertCommand, OutputDirConvertsAHundredSmallFilesQuickly)
{
    TempFolder folder;
    std::string files;
    for (int i = 0; i < 100; ++i) {
        // Masking with 0xFFFFFF keeps 24 bits of colour, and adding i makes each picture of 1024
        // pixels (128 rows of 8) differ from the others.
        SavePicture(folder / ("p" + std::to_string(i) + ".bmp"), 32 * 32, [i](int k) { return TColor((k * 977 + i) & 0xFFFFFF); });
        files += " p" + std::to_string(i) + ".bmp";
    }
    const auto start = std::chrono::steady_clock::now();
    // The time covers the whole vxr run, process start included, with all hundred files in one
    // command.
    const Outcome run = Vxr(folder, "convert --output-dir out --format 8" + files);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(TempFolder::NamesIn(folder / "out").size(), 100u);
    EXPECT_LT(seconds, 2.0) << "a hundred small files should take well under a second";
}

TEST(PixelLimit, OutOfMemoryOfAPictureBeyondTwoGibibytesSaysWhy)
{
    // At 24 bits a row is 46340 * 3 = 139,020 bytes, already a multiple of 4, and 46340 rows give
    // 6,442,186,800 bytes.
    EXPECT_EQ(SizeReason(46340, 46340, 24),
              "a 46340 x 46340 picture of 24 bits needs 6,442,186,800 bytes, more than the 2 GiB one picture can hold");
    // At 8 bits a row is 46340 bytes and the picture is 2,147,395,600 bytes. That is under 2 GiB
    // (2,147,483,648 bytes), so there is no reason to report.
    EXPECT_EQ(SizeReason(46340, 46340, 8), "");
}

} // namespace
