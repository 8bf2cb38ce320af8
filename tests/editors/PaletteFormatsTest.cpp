// Palette files in four formats: every written file read back by a reader of
// the format's grammar written here, independent of the one under test, and
// files written by hand (comments, CR LF, 256 entries) read in.
#include "editors/palettes/PaletteFormats.h"
#include "editors/palettes/RiffPalette.h"
#include "qvdib/QvDIB.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Bytes = std::vector<std::uint8_t>;
using ColourList = std::vector<TColor>;

TColor Entry(int i)
{
    // Red 16i + 3, green 255 - i and blue 7i; entry 15 is (243, 240, 105).
    return RGB(std::uint8_t(16 * i + 3), std::uint8_t(255 - i), std::uint8_t(i * 7));
}

void MakeEntryPicture(TQvDIB& dib)
{
    dib.SetBitCount(4);
    for (int i = 0; i < 16; ++i)
        dib.SetColors(i, Entry(i));
}

ColourList SixteenEntries()
{
    ColourList colours;
    for (int i = 0; i < 16; ++i)
        colours.push_back(Entry(i));
    return colours;
}

Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Every line, the last included, must end in end; an empty file gives no lines.
std::vector<std::string> SplitLines(const Bytes& file, const std::string& end)
{
    const std::string text(file.begin(), file.end());
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t stop = text.find(end, start);
        EXPECT_NE(stop, std::string::npos) << "every line ends in the line end";
        lines.push_back(text.substr(start, stop - start));
        start = stop + end.size();
    }
    return lines;
}

TColor ColourOfWords(const std::string& line)
{
    std::istringstream in(line);
    // The components start at -1, so a missing number fails the range check; words after the third
    // number, such as names, are ignored.
    int r = -1, g = -1, b = -1;
    in >> r >> g >> b;
    EXPECT_TRUE(r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255) << line;
    return RGB(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
}

// JASC-PAL: signature, version, count, one "R G B" line each, all ended by CR LF.
ColourList ReadJascGrammar(const Bytes& file)
{
    const std::vector<std::string> lines = SplitLines(file, "\r\n");
    EXPECT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "JASC-PAL");
    EXPECT_EQ(lines[1], "0100");
    EXPECT_EQ(std::stoul(lines[2]), lines.size() - 3);
    ColourList colours;
    for (std::size_t i = 3; i < lines.size(); ++i)
        colours.push_back(ColourOfWords(lines[i]));
    return colours;
}

// GIMP: signature, "Key: value" header lines, # comments, then "R G B<tab>name".
ColourList ReadGimpGrammar(const Bytes& file)
{
    const std::vector<std::string> lines = SplitLines(file, "\n");
    EXPECT_EQ(lines.at(0), "GIMP Palette");
    ColourList colours;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Lines with a colon are taken as header lines only before the first colour, so later
        // entries whose names hold a colon are still read as colours.
        if (line.starts_with("#") || (colours.empty() && line.find(':') != std::string::npos))
            continue;
        EXPECT_NE(line.find('\t'), std::string::npos) << line;
        colours.push_back(ColourOfWords(line));
    }
    return colours;
}

// Adobe .act of 772 bytes: 256 RGB triples, the count used and the
// transparent index, both big-endian.
ColourList ReadActGrammar(const Bytes& file)
{
    EXPECT_EQ(file.size(), 772u);
    // Bytes 768 and 769 hold the count, high byte first: 0x00, 0x10 means 16.
    const std::size_t used = std::size_t(file[768] << 8 | file[769]);
    EXPECT_EQ(file[770] << 8 | file[771], 0xFFFF) << "no transparent index";
    ColourList colours;
    for (std::size_t i = 0; i < used; ++i)
        colours.push_back(RGB(file[3 * i], file[3 * i + 1], file[3 * i + 2]));
    for (std::size_t i = 3 * used; i < 768; ++i)
        EXPECT_EQ(file[i], 0) << "unused entries are black";
    return colours;
}

ColourList ReadRiffGrammar(const Bytes& file)
{
    EXPECT_EQ(file.size(), 88u);
    ColourList colours;
    // The count is read from byte 22, and entries are four bytes from offset 24, of which the
    // first three are read; 24 + 16 x 4 gives the 88 bytes expected.
    for (std::size_t i = 0; i < std::size_t(file[22]); ++i)
        colours.push_back(RGB(file[24 + 4 * i], file[25 + 4 * i], file[26 + 4 * i]));
    return colours;
}

// Pairs a format with the reader of its grammar written in this file.
struct WrittenCase {
    const char* name;
    TPaletteFormat format;
    ColourList (*read)(const Bytes&);
};

class WrittenPalette : public ::testing::TestWithParam<WrittenCase> {};

} // namespace

TEST_P(WrittenPalette, FollowsTheGrammarAndReadsBackAsItsSixteenColours)
{
    TQvDIB dib;
    MakeEntryPicture(dib);
    // "Skin" is the name handed to the writer; none of the readers here checks it.
    const Bytes file = PaletteFileBytes(GetParam().format, dib, "Skin");
    EXPECT_EQ(GetParam().read(file), SixteenEntries());

    const TPaletteRead read = ParsePaletteFile(file);
    ASSERT_TRUE(read.Check.Passed()) << read.Check.Text;
    EXPECT_EQ(ColourList(read.Colours.begin(), read.Colours.end()), SixteenEntries());
    EXPECT_EQ(read.Warning, "");
    // The written bytes must also be recognised as the format they were written in.
    EXPECT_EQ(PaletteFormatOf(file), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(Formats, WrittenPalette,
                         ::testing::Values(WrittenCase{"Riff", TPaletteFormat::Riff, ReadRiffGrammar},
                                           WrittenCase{"Jasc", TPaletteFormat::Jasc, ReadJascGrammar},
                                           WrittenCase{"Gimp", TPaletteFormat::Gimp, ReadGimpGrammar},
                                           WrittenCase{"Act", TPaletteFormat::Act, ReadActGrammar}),
                         ByName());

TEST(PaletteFormats, RiffIsWrittenByteForByteAsBefore)
{
    TQvDIB dib;
    MakeEntryPicture(dib);
    const TRiffPaletteBytes riff = RiffPaletteBytes(dib);
    // The RIFF output ignores the name given, here "any", and equals RiffPaletteBytes.
    EXPECT_EQ(PaletteFileBytes(TPaletteFormat::Riff, dib, "any"), Bytes(riff.begin(), riff.end()));
}

namespace {

// 256 lines "i i 255-i", each followed by end.
std::string RampLines(const std::string& end, const std::string& name = "")
{
    std::string lines;
    for (int i = 0; i < 256; ++i)
        lines += std::to_string(i) + " " + std::to_string(i) + "  " + std::to_string(255 - i) + name + end;
    return lines;
}

Bytes ActRamp(std::size_t size)
{
    // 768 bytes is the bare table; at 772 the count 0x0100, or 256, and 0xFFFF for no transparent
    // index follow it.
    Bytes file(size, 0);
    for (std::size_t i = 0; i < 256; ++i)
        file[3 * i] = file[3 * i + 1] = std::uint8_t(i), file[3 * i + 2] = std::uint8_t(255 - i);
    if (size == 772)
        file[768] = 0x01, file[769] = 0x00, file[770] = file[771] = 0xFF; // 256 used
    return file;
}

Bytes RiffRamp()
{
    // Bytes 22 and 23 hold the count low byte first, 0 then 1, or 256; 256 four-byte entries make
    // the file 24 + 1024 = 1048 bytes.
    Bytes file = {'R', 'I', 'F', 'F', 0, 4, 0, 0, 'P', 'A', 'L', ' ', 'd', 'a', 't', 'a', 0, 0, 0, 0, 0x00, 0x03, 0, 1};
    for (int i = 0; i < 256; ++i)
        file.insert(file.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(255 - i), 0});
    return file;
}

struct HandWrittenCase {
    const char* name;
    Bytes file;
    const char* summary;
};

class HandWrittenPalette : public ::testing::TestWithParam<HandWrittenCase> {};

} // namespace

TEST_P(HandWrittenPalette, GivesItsFirstSixteenColoursWithAWarningUnlessRiff)
{
    const TPaletteRead read = ParsePaletteFile(GetParam().file);
    ASSERT_TRUE(read.Check.Passed()) << read.Check.Text;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(read.Colours[std::size_t(i)], RGB(std::uint8_t(i), std::uint8_t(i), std::uint8_t(255 - i))) << i;
    // A RIFF file of 256 colours gives no warning; the text formats say how many colours there
    // were.
    const bool riff = PaletteFormatOf(GetParam().file) == TPaletteFormat::Riff;
    EXPECT_EQ(read.Warning, riff ? "" : std::string(GetParam().summary) + ": the first 16 were taken");
    const std::optional<TPaletteSummary> summary = DescribePalette(GetParam().file);
    ASSERT_TRUE(summary);
    EXPECT_EQ(PaletteSummaryText(*summary), GetParam().summary);
}

// The files vary line ends, blank lines after the colours, a trailing space after the count,
// comments between colours and names holding colons.
INSTANTIATE_TEST_SUITE_P(
    Files, HandWrittenPalette,
    ::testing::Values(
        HandWrittenCase{"JascCrLf", BytesOf("JASC-PAL\r\n0100\r\n256\r\n" + RampLines("\r\n")),
                        "a JASC palette with 256 colours"},
        HandWrittenCase{"JascLfWithBlankLinesAfter", BytesOf("JASC-PAL\n0100\n256 \n" + RampLines("\n") + "\n\n"),
                        "a JASC palette with 256 colours"},
        HandWrittenCase{"GimpWithCommentsAndNames",
                        BytesOf("\xEF\xBB\xBFGIMP Palette\r\nName: Ramp\r\nColumns: 8\r\n# made by hand\r\n\r\n" +
                                RampLines("\r\n#  a comment between colours\r\n", "\tGrey: with colon")),
                        "a GIMP palette with 256 colours"},
        HandWrittenCase{"Act768", ActRamp(768), "an Adobe colour table with 256 colours"},
        HandWrittenCase{"Act772", ActRamp(772), "an Adobe colour table with 256 colours"},
        HandWrittenCase{"Riff1048", RiffRamp(), "a RIFF palette with 256 colours"}),
    ByName());

namespace {

struct RefusedCase {
    const char* name;
    Bytes file;
    const char* text;
};

class RefusedPalette : public ::testing::TestWithParam<RefusedCase> {};

// The declared count and the number of colour lines are given apart, so a file can claim more
// colours than it holds.
std::string Jasc(int count, int lines)
{
    std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(count) + "\r\n";
    for (int i = 0; i < lines; ++i)
        text += "1 2 3\r\n";
    return text;
}

// Colour lines use a space, not a tab, before the name.
std::string Gimp(int lines)
{
    std::string text = "GIMP Palette\nName: Few\n";
    for (int i = 0; i < lines; ++i)
        text += "1 2 3 Entry\n";
    return text;
}

} // namespace

TEST_P(RefusedPalette, IsRefusedWithItsReason)
{
    const TPaletteRead read = ParsePaletteFile(GetParam().file);
    // Every refusal has Code -1 and a text starting with CR LF.
    EXPECT_EQ(read.Check.Code, -1);
    EXPECT_EQ(read.Check.Text, std::string("\r\n") + GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedPalette,
    ::testing::Values(
        RefusedCase{"JascOf15", BytesOf(Jasc(15, 15)), "This is a JASC palette with 15 colours; a character's palette needs 16."},
        RefusedCase{"GimpOf15", BytesOf(Gimp(15)), "This is a GIMP palette with 15 colours; a character's palette needs 16."},
        RefusedCase{"GimpEmpty", BytesOf("GIMP Palette\n"), "This is a GIMP palette with 0 colours; a character's palette needs 16."},
        RefusedCase{"ActOf8", [] { Bytes f = ActRamp(772); f[768] = 0, f[769] = 8; return f; }(),
                    "This is an Adobe colour table with 8 colours; a character's palette needs 16."},
        RefusedCase{"ActOfTooMany", [] { Bytes f = ActRamp(772); f[768] = 1, f[769] = 1; return f; }(),
                    "This Adobe colour table says it uses 257 colours; it holds at most 256."},
        RefusedCase{"JascShort", BytesOf(Jasc(16, 12)), "This JASC palette says it holds 16 colours but has only 12."},
        RefusedCase{"JascVersion", BytesOf("JASC-PAL\r\n0200\r\n16\r\n"), "This JASC palette is not of version 0100, the only one known."},
        RefusedCase{"JascCount", BytesOf("JASC-PAL\r\n0100\r\nsixteen\r\n"), "Line 3 of this JASC palette does not give the number of colours."},
        RefusedCase{"JascComponent", BytesOf(Jasc(16, 4) + "1 256 3\r\n"), "Line 8 of this JASC palette is not a colour of three numbers from 0 to 255."},
        RefusedCase{"JascFourNumbers", BytesOf(Jasc(16, 0) + "1 2 3 4\r\n"), "Line 4 of this JASC palette is not a colour of three numbers from 0 to 255."},
        RefusedCase{"GimpNegative", BytesOf(Gimp(2) + "-1 0 0\n"), "Line 5 of this GIMP palette is not a colour of three numbers from 0 to 255."},
        RefusedCase{"GimpTwoNumbers", BytesOf(Gimp(0) + "10 20\n"), "Line 3 of this GIMP palette is not a colour of three numbers from 0 to 255."},
        RefusedCase{"GimpGlued", BytesOf(Gimp(0) + "10 20 30x\n"), "Line 3 of this GIMP palette is not a colour of three numbers from 0 to 255."},
        RefusedCase{"RiffOf15", [] { Bytes f = RiffRamp(); f[22] = 15, f[23] = 0; return f; }(), "Palette has <16 colors"},
        RefusedCase{"Text", BytesOf(std::string(100, 'x')), "Not a RIFF standard PAL file"},
        RefusedCase{"ShortText", BytesOf("JASC"), "Invalid file size."}),
    ByName());

TEST(PaletteFormats, DescribesAPaletteOfAnyCountAndNothingElse)
{
    // A summary is given for counts below 16 as well, with "colour" in the singular for one.
    EXPECT_EQ(PaletteSummaryText(*DescribePalette(BytesOf(Jasc(15, 15)))), "a JASC palette with 15 colours");
    EXPECT_EQ(PaletteSummaryText(*DescribePalette(BytesOf(Gimp(1)))), "a GIMP palette with 1 colour");
    EXPECT_FALSE(DescribePalette(BytesOf(Jasc(16, 12))));
    EXPECT_FALSE(DescribePalette(BytesOf("JASC-PALETTE\r\n0100\r\n0\r\n")));
    // 767 bytes is one short of a bare Adobe table, so it is not described.
    EXPECT_FALSE(DescribePalette(Bytes(767, 0)));
    EXPECT_FALSE(DescribePalette(BytesOf("riff")));
}

TEST(PaletteFormats, TextLargerThanAnyPaletteIsRefusedUnread)
{
    Bytes file = BytesOf(Jasc(16, 16));
    // Padding with newlines keeps the JASC text valid, so only the size can refuse it.
    file.resize(kMaxPaletteFileBytes + 1, '\n');
    EXPECT_EQ(ParsePaletteFile(file).Check.Text, "\r\nThis file is larger than any palette (more than 1 MiB).");
}
