/*
 * Tests two error-diffusion conversions. ConvertToHalfTone turns 1-, 4-, 8- and 24-bit
 * uncompressed images into 8-bit indices into a cube of red, green and blue levels.
 * ConvertToHalfToneBW turns them into 1-bit black and white. Expected results come from
 * hand-worked bytes, from indexed sources read through their own tables, and from
 * ReferenceHalfTone. That class restates the pass plainly, keeping every pixel's error and walking
 * stored rows in alternating directions. Further tests check the result record's header and table,
 * the cube's colour table, and the assertions that refuse unsupported sources and leave the
 * destination untouched.
 */
#include "qvdib/HalfTone.h"
#include "qvdib/QvDIBErrors.h"
#include "support/CaseNames.h"
#include "support/ExpectThrow.h"
#include "support/TestDIB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// Selects which of the two conversions a test exercises.
enum class Kind { Color, Mono };

// Channels are ints so that test tables can be written as plain numbers; Make24 narrows them to
// bytes.
struct Rgb {
    int red, green, blue;
};

void Convert(Kind kind, const TQvDIBInfos& source, TQvDIBInfos& destination, bool useFMO = false)
{
    if (kind == Kind::Color)
        ConvertToHalfTone(source, destination, useFMO);
    else
        ConvertToHalfToneBW(source, destination, useFMO);
}

// A 24-bit image from rows of colours given in storage order.
void Make24(OwnedDIBInfos& image, const std::vector<std::vector<Rgb>>& rows, bool topDown = false)
{
    // Rows are written in storage order as blue, green, red whatever topDown says. topDown only
    // negates biHeight, so two images that differ only in row order carry identical bytes.
    const int width = int(rows[0].size());
    const int height = int(rows.size());
    MakeTestDIB(image, 24, width, topDown ? -height : height);
    const auto stride = std::size_t(DIBStride(24, width));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            std::uint8_t* p = image->Bits + y * stride + 3 * x;
            p[0] = std::uint8_t(rows[y][x].blue);
            p[1] = std::uint8_t(rows[y][x].green);
            p[2] = std::uint8_t(rows[y][x].red);
        }
}

std::vector<std::vector<Rgb>> Uniform(Rgb colour, int width, int height)
{
    return std::vector<std::vector<Rgb>>(std::size_t(height), std::vector<Rgb>(std::size_t(width), colour));
}

// Output value of pixel x in stored row y: a palette index, or 0/1 for black and white.
int OutputAt(Kind kind, const TQvDIBInfos& result, int x, int y)
{
    // 1-bit outputs are packed most significant bit first, so pixel x is bit 7 - x % 8 of byte x /
    // 8.
    const auto stride = DIBStride(result.Header.biBitCount, result.Header.biWidth);
    const std::uint8_t* row = result.Bits + y * stride;
    return kind == Kind::Color ? row[x] : (row[x / 8] >> (7 - x % 8)) & 1;
}

// ---- An independent statement of the pass, for cross-checks ----

// Kept deliberately plain: the whole image of errors, the levels found by
// searching their bounds, the scan order and neighbours written out per row.
class ReferenceHalfTone {
public:
    // Keeps an error triple for every pixel, initialised to zero, so that a pixel's neighbours in
    // the previous row can be read directly.
    ReferenceHalfTone(Kind kind, int width, int height)
        : kind_(kind), width_(width), height_(height),
          errors_(std::size_t(width * height), std::array<int, 3>{})
    {
    }

    // colours[y][x] in storage order; returns outputs in the same layout.
    std::vector<std::vector<int>> Run(const std::vector<std::vector<Rgb>>& colours)
    {
        std::vector<std::vector<int>> out(std::size_t(height_), std::vector<int>(std::size_t(width_), 0));
        for (int y = 0; y < height_; ++y) {
            // Even stored rows run left to right and odd ones right to left. The diagonal
            // neighbour is the pixel in the row above one step behind in the scan direction.
            const bool leftToRight = y % 2 == 0;
            // The running error restarts at zero on each row, so the first pixel scanned in a row
            // gets no error from the row's other end.
            std::array<int, 3> running{};
            for (int n = 0; n < width_; ++n) {
                const int x = leftToRight ? n : width_ - 1 - n;
                const auto up = ErrorAt(x, y - 1);
                const auto diagonal = ErrorAt(leftToRight ? x - 1 : x + 1, y - 1);
                const Rgb c = colours[std::size_t(y)][std::size_t(x)];
                const int wanted[3] = {c.red, c.green, c.blue};
                std::array<int, 3> v{};
                for (int i = 0; i < 3; ++i) {
                    // The errors above, behind and diagonally behind carry weights 12, 12 and 5
                    // out of 32. An error is the chosen level minus the corrected value, so it is
                    // subtracted. For example, a running error of 25 alone gives 300 / 32 = 9, and
                    // 128 becomes 119.
                    const int sum = 12 * up[i] + 12 * running[i] + 5 * diagonal[i];
                    v[i] = wanted[i] - sum / 32; // C++ division truncates toward zero
                    // Records the extreme corrected values so tests can bound them.
                    lowest_ = std::min(lowest_, v[i]);
                    highest_ = std::max(highest_, v[i]);
                }
                running = Quantize(v, out[std::size_t(y)][std::size_t(x)]);
                errors_[std::size_t(y * width_ + x)] = running;
            }
        }
        return out;
    }

    int Lowest() const { return lowest_; }
    int Highest() const { return highest_; }

private:
    std::array<int, 3> ErrorAt(int x, int y) const
    {
        // No error comes from outside the image, either off an end of the row or above the first
        // row. y never reaches the height, since only y - 1 is asked for.
        if (x < 0 || x >= width_ || y < 0)
            return {};
        return errors_[std::size_t(y * width_ + x)];
    }

    std::array<int, 3> Quantize(const std::array<int, 3>& v, int& output) const
    {
        if (kind_ == Kind::Mono) {
            // Mono picks white when the three channels sum to at least 384, an average of 128. The
            // error then pulls all three channels toward 255, or toward 0 for black.
            const bool white = v[0] + v[1] + v[2] >= 384;
            output = white ? 1 : 0;
            const int level = white ? 255 : 0;
            return {level - v[0], level - v[1], level - v[2]};
        }
        // Each bound is the lowest value that reaches the next level, so the number of bounds at
        // or below v is the level. Red has 6 levels, green 7 and blue 5, so the index 35r + 5g + b
        // runs from 0 to 209. For example, red 128 passes 26, 77 and 128, giving level 3.
        static const std::vector<int> redBounds{26, 77, 128, 179, 231}, greenBounds{22, 64, 107, 150, 193, 234},
            blueBounds{32, 96, 160, 224};
        const int r = Level(v[0], redBounds), g = Level(v[1], greenBounds), b = Level(v[2], blueBounds);
        output = 35 * r + 5 * g + b;
        return {HalfToneRedLevels[std::size_t(r)] - v[0], HalfToneGreenLevels[std::size_t(g)] - v[1],
                HalfToneBlueLevels[std::size_t(b)] - v[2]};
    }

    static int Level(int v, const std::vector<int>& bounds)
    {
        return int(std::count_if(bounds.begin(), bounds.end(), [v](int bound) { return v >= bound; }));
    }

    Kind kind_;
    int width_, height_;
    std::vector<std::array<int, 3>> errors_;
    // Both start at 0, so the tracked range always includes 0.
    int lowest_ = 0, highest_ = 0;
};

} // namespace

// ---- Worked examples ----

struct UniformCase {
    // A colour repeated over the whole image, and the one output index expected for it.
    Rgb colour;
    int expected; // every destination byte
};

class UniformColour : public ::testing::TestWithParam<UniformCase> {};

// Colours that hit a level exactly leave no error, so every pixel maps alike.
TEST_P(UniformColour, HitsOneEntryEverywhere)
{
    const UniformCase c = GetParam();
    OwnedDIBInfos source(false), result(false);
    Make24(source, Uniform(c.colour, 6, 5));
    ConvertToHalfTone(source.Get(), *result, false);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(OutputAt(Kind::Color, result.Get(), x, y), c.expected) << x << "," << y;
}

// At 255 every channel reaches its top level, giving 35*5 + 5*6 + 4 = 209. The colour (51, 43, 64)
// is level 1 of each channel, giving 35 + 5 + 1 = 41, which the colour table test confirms.
INSTANTIATE_TEST_SUITE_P(Levels, UniformColour,
                         ::testing::Values(UniformCase{{255, 255, 255}, 209}, UniformCase{{0, 0, 0}, 0},
                                           UniformCase{{51, 43, 64}, 41}),
                         [](const auto& param) {
                             const Rgb& c = param.param.colour;
                             return "rgb_" + std::to_string(c.red) + "_" + std::to_string(c.green) + "_" + std::to_string(c.blue);
                         });

// Green 128 and blue 128 are exact levels 3 and 2, so their error stays 0 and index % 35 is 17 at
// every pixel. Red 128 lies between the levels 102 and 153, and its running error makes the choice
// alternate.
TEST(HalfTone, MidGreyDithersRedOnlyWithGreenAndBlueExact)
{
    OwnedDIBInfos source(false), result(false);
    Make24(source, Uniform({128, 128, 128}, 16, 9));
    ConvertToHalfTone(source.Get(), *result, false);
    std::vector<int> seen;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 16; ++x) {
            const int index = OutputAt(Kind::Color, result.Get(), x, y);
            EXPECT_EQ(index % 35, 5 * 3 + 2) << "green level 128 and blue level 128";
            seen.push_back(index / 35);
        }
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{2, 3})) << "red alternates between 102 and 153";
}

struct HandCase {
    const char* name;
    Kind kind;
    std::vector<std::vector<Rgb>> rows; // storage order
    std::vector<std::uint8_t> bits;     // whole destination, padding included
};

class HandWorked : public ::testing::TestWithParam<HandCase> {};

// Each case runs on the same bytes stored bottom-up and then top-down. Equal results show that the
// scan and the neighbours follow stored rows, not the displayed order.
TEST_P(HandWorked, MatchesTheWorkedBytes)
{
    const HandCase& c = GetParam();
    for (const bool topDown : {false, true}) {
        OwnedDIBInfos source(false), result(false);
        Make24(source, c.rows, topDown);
        Convert(c.kind, source.Get(), *result);
        EXPECT_EQ(PixelBytes(result.Get()), c.bits) << (topDown ? "top-down" : "bottom-up");
    }
}

const Rgb kGrey{128, 128, 128};
const Rgb kBlack{0, 0, 0};

// Index 122 is red 3, green 3, blue 2 (105 + 15 + 2), and 87 is red 2 with the same green and
// blue. Row 0 ends with a red error of 19, so row 1 starts at x 2 with only that error from above:
// 128 - 228/32 = 121 gives 102 and an error of -19. At x 1 the sum is -204 - 228 + 95 = -337,
// truncated to -10, which gives 138 and then 153. At x 0 the sum is 300 + 180 - 85 = 395, giving
// 12, then 116 and 102. Every row, even a 1-bit row of one pixel, pads to 4 bytes.
INSTANTIATE_TEST_SUITE_P(
    Examples, HandWorked,
    ::testing::Values(
        // Red 128 -> 153 leaves 25; 128 - 12*25/32 = 119 -> 102 leaves -17; 128 + 6 -> 153 ...
        // Row 1 runs right to left, taking its diagonal from above and to the right.
        HandCase{"GreyThreeByTwo", Kind::Color, {{kGrey, kGrey, kGrey}, {kGrey, kGrey, kGrey}},
                 {122, 87, 122, 0, 87, 122, 87, 0}},
        HandCase{"Sum384IsWhite", Kind::Mono, {{kGrey}}, {0x80, 0, 0, 0}},
        HandCase{"Sum383IsBlack", Kind::Mono, {{{128, 128, 127}}}, {0, 0, 0, 0}},
        // White leaves 127 each; the next pixel gets 128 - 1524/32 = 81, black.
        HandCase{"ErrorRunsAlongTheRow", Kind::Mono, {{kGrey, kGrey}}, {0x80, 0, 0, 0}},
        HandCase{"ErrorRunsDownOneColumn", Kind::Mono, {{kGrey}, {kGrey}}, {0x80, 0, 0, 0, 0, 0, 0, 0}},
        // Row 0 is black without error. Row 1 starts at its right end with no
        // running error (white) and hands 127 to its left neighbour (black).
        HandCase{"OddRowRunsRightToLeft", Kind::Mono, {{kBlack, kBlack}, {kGrey, kGrey}},
                 {0, 0, 0, 0, 0x40, 0, 0, 0}}),
    ByName());

// ---- Indexed sources read through their own colour table ----

struct IndexedCase {
    // Each case gives one stored row with its leading bytes, the table entries to set, and the
    // colour indices expected for the first pixels.
    const char* name;
    int bitCount;
    std::uint32_t clrUsed;
    std::vector<std::uint8_t> row; // one stored row
    std::vector<std::pair<int, RGBQUAD>> colours;
    std::vector<int> expected; // colour halftone of the first pixels
};

class IndexedSource : public ::testing::TestWithParam<IndexedCase> {};

TEST_P(IndexedSource, PixelsTakeTheirTableColours)
{
    const IndexedCase& c = GetParam();
    const int width = int(c.expected.size());
    OwnedDIBInfos source(false), result(false);
    // The row is padded with zeros to its stride before MakeTestDIB copies it in. Every expected
    // colour is an exact cube entry, so no error spreads and each pixel's index depends only on
    // its table colour.
    std::vector<std::uint8_t> bits(std::size_t(DIBStride(c.bitCount, width)));
    std::copy(c.row.begin(), c.row.end(), bits.begin());
    MakeTestDIB(source, c.bitCount, width, 1, BI_RGB, bits);
    source->Header.biClrUsed = c.clrUsed;
    for (const auto& [index, colour] : c.colours)
        source->ColorTable[index] = colour;
    ConvertToHalfTone(source.Get(), *result, false);
    for (int x = 0; x < width; ++x)
        EXPECT_EQ(OutputAt(Kind::Color, result.Get(), x, 0), c.expected[std::size_t(x)]) << x;
}

const RGBQUAD kWhiteQuad{255, 255, 255, 0};
const RGBQUAD kBlackQuad{0, 0, 0, 0};
const RGBQUAD kCubeQuad{64, 43, 51, 0}; // (51, 43, 64), entry 41

// 0b01000000 holds 1-bit pixels 0, 1, 0, and the table swaps the usual colours, giving white,
// black, white. 0x12 holds 4-bit indices 1 and 2, high nibble first. With biClrUsed at 2, indices
// 200 and 255 still take their table colours, so the conversion reads entries beyond that count.
INSTANTIATE_TEST_SUITE_P(
    Tables, IndexedSource,
    ::testing::Values(
        IndexedCase{"OneBitInverted", 1, 2, {0b01000000}, {{0, kWhiteQuad}, {1, kBlackQuad}}, {209, 0, 209}},
        IndexedCase{"FourBitHighNibbleFirst", 4, 16, {0x12}, {{1, kCubeQuad}, {2, kWhiteQuad}}, {41, 209}},
        IndexedCase{"EightBitBeyondClrUsed", 8, 2, {200, 255}, {{200, kWhiteQuad}, {255, kCubeQuad}}, {209, 41}}),
    ByName());

// ---- Cross-check against the plain statement, every depth and row order ----

struct ReferenceCase {
    int bitCount, width, height;
    // Lets gtest print a case in its failure output.
    friend std::ostream& operator<<(std::ostream& out, const ReferenceCase& c)
    {
        return out << c.bitCount << " bits, " << c.width << " x " << c.height;
    }
};

class AgainstReference : public ::testing::TestWithParam<ReferenceCase> {};

// Random pixels and random colour tables, so that errors of every size and sign
// reach every neighbour. Both kinds, and the corrected values of the colour
// halftone stay within -29 .. 284.
TEST_P(AgainstReference, EveryPixelAgrees)
{
    const ReferenceCase c = GetParam();
    const int rows = c.height < 0 ? -c.height : c.height;
    // The seed comes from the case, so each case has its own repeatable data. Random bytes also
    // fill the table's reserved bytes and the row padding.
    std::mt19937 random(unsigned(c.bitCount * 1000 + c.width * 10 + rows));
    auto byte = [&random] { return std::uint8_t(random() & 0xFF); };

    OwnedDIBInfos source(false);
    MakeTestDIB(source, c.bitCount, c.width, c.height);
    for (RGBQUAD& q : source->ColorTable)
        q = {byte(), byte(), byte(), byte()};
    for (std::int32_t i = 0; i < source->BitsSize; ++i)
        source->Bits[i] = byte();

    // The colour of every pixel as the source format defines it.
    std::vector<std::vector<Rgb>> colours(std::size_t(rows), std::vector<Rgb>(std::size_t(c.width)));
    const auto stride = DIBStride(c.bitCount, c.width);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < c.width; ++x) {
            const std::uint8_t* row = source->Bits + y * stride;
            if (c.bitCount == 24) {
                colours[std::size_t(y)][std::size_t(x)] = {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
                continue;
            }
            const int bitOffset = x * c.bitCount;
            // Pixels are packed most significant bits first. For 4 bits, x 1 has bit offset 4 and
            // shift 0, the low nibble. For 1 bit, x 3 shifts by 4.
            const int index = (row[bitOffset / 8] >> (8 - c.bitCount - bitOffset % 8)) & ((1 << c.bitCount) - 1);
            const RGBQUAD q = source->ColorTable[index];
            colours[std::size_t(y)][std::size_t(x)] = {q.rgbRed, q.rgbGreen, q.rgbBlue};
        }

    for (const Kind kind : {Kind::Color, Kind::Mono}) {
        ReferenceHalfTone reference(kind, c.width, rows);
        const auto expected = reference.Run(colours);
        OwnedDIBInfos result(false);
        Convert(kind, source.Get(), *result);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < c.width; ++x) {
                const int got = OutputAt(kind, result.Get(), x, y);
                ASSERT_EQ(got, expected[std::size_t(y)][std::size_t(x)]) << "pixel " << x << "," << y;
                ASSERT_LT(got, kHalfToneCubeSize) << "the extra colours are never produced";
            }
        // The bound covers the colour pass only; the mono pass's corrected values are not checked.
        if (kind == Kind::Color) {
            EXPECT_GE(reference.Lowest(), -29);
            EXPECT_LE(reference.Highest(), 284);
        }
    }
}

// Every supported depth is covered with single columns, widths that are not multiples of the byte
// or stride size, and negative heights for top-down storage.
INSTANTIATE_TEST_SUITE_P(DepthsAndRowOrders, AgainstReference,
                         ::testing::Values(ReferenceCase{24, 1, 9}, ReferenceCase{24, 37, 11},
                                           ReferenceCase{24, 33, -8}, ReferenceCase{8, 13, 7},
                                           ReferenceCase{8, 2, -6}, ReferenceCase{4, 7, 6},
                                           ReferenceCase{4, 9, -5}, ReferenceCase{1, 17, 4},
                                           ReferenceCase{1, 1, -7}),
                         [](const auto& param) {
                             const ReferenceCase& c = param.param;
                             return std::to_string(c.bitCount) + "bits_" + std::to_string(c.width) + "x" +
                                    (c.height < 0 ? "minus" : "") + std::to_string(std::abs(c.height));
                         });

// Alternating extremes are the hardest input for the error bounds: every pixel
// lands far from its level, in both directions.
TEST(HalfTone, ExtremeCheckerboardStaysInsideTheLevelTables)
{
    constexpr int width = 64, height = 32;
    // Pixels alternate between the top level and values just below the first bounds, so errors of
    // both signs reach every neighbour.
    std::vector<std::vector<Rgb>> rows = Uniform({0, 0, 0}, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x + y) % 2 == 0)
                rows[std::size_t(y)][std::size_t(x)] = {255, 255, 255};
            else
                rows[std::size_t(y)][std::size_t(x)] = {25, 21, 31}; // just below the first bounds
    OwnedDIBInfos source(false), result(false);
    Make24(source, rows);
    ReferenceHalfTone reference(Kind::Color, width, height);
    const auto expected = reference.Run(rows);
    ConvertToHalfTone(source.Get(), *result, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(OutputAt(Kind::Color, result.Get(), x, y), expected[std::size_t(y)][std::size_t(x)]);
    EXPECT_GE(reference.Lowest(), -29);
    EXPECT_LE(reference.Highest(), 284);
}

// ---- The result record ----

class ResultRecord : public ::testing::TestWithParam<bool> {};

// Converts a top-down 4-bit source whose header fields and whole 256-entry table hold unusual
// values, and checks both kinds of result on heap memory and on a file mapping.
TEST_P(ResultRecord, NewPixelsNewPaletteOtherFieldsKept)
{
    const bool useFMO = GetParam();
    OwnedDIBInfos source(false);
    MakeTestDIB(source, 4, 5, -3);
    for (int i = 0; i < kColorTableEntries; ++i)
        source->ColorTable[i] = {std::uint8_t(i), std::uint8_t(i + 1), std::uint8_t(i + 2), std::uint8_t(i + 3)};
    source->Header.biSizeImage = 12;
    source->Header.biClrImportant = 7;
    source->Header.biPlanes = 3;
    source->Header.biXPelsPerMeter = 1000;
    // Copies the whole record, colour table included, before either conversion, so the source can
    // be compared afterwards.
    const TQvDIBInfos before = source.Get();
    const std::vector<std::uint8_t> pixelsBefore = PixelBytes(source.Get());

    const auto colourTable = MakeHalfToneColorTable();
    for (const Kind kind : {Kind::Color, Kind::Mono}) {
        OwnedDIBInfos result(useFMO);
        Convert(kind, source.Get(), *result, useFMO);
        const TQvDIBInfos& r = result.Get();
        const int bitCount = kind == Kind::Color ? 8 : 1;
        const std::uint32_t entries = kind == Kind::Color ? kHalfTonePaletteSize : 2;
        EXPECT_NE(r.Bits, source->Bits);
        EXPECT_EQ(r.FileMapping != 0, useFMO);
        // A row of 5 pixels takes 5 bytes at 8 bits and 1 byte at 1 bit, padded to 8 and 4 bytes,
        // so BitsSize is 24 and 12 for the 3 rows.
        EXPECT_EQ(r.BitsSize, 3 * DIBStride(bitCount, 5));
        EXPECT_EQ(r.Header.biBitCount, bitCount);
        EXPECT_EQ(r.Header.biClrUsed, entries);
        EXPECT_EQ(r.Header.biCompression, BI_RGB);
        EXPECT_EQ(r.Header.biSizeImage, 0u);
        // Only biBitCount, biClrUsed and biSizeImage may change. Copying the source's values into
        // those three and comparing raw bytes checks every other field in one step, such as
        // biPlanes 3, biClrImportant 7 and the negative height.
        BITMAPINFOHEADER kept = r.Header;
        kept.biBitCount = before.Header.biBitCount;
        kept.biClrUsed = before.Header.biClrUsed;
        kept.biSizeImage = before.Header.biSizeImage;
        EXPECT_EQ(std::memcmp(&kept, &before.Header, sizeof kept), 0) << "all other header fields kept";
        if (kind == Kind::Color)
            EXPECT_TRUE(std::equal(colourTable.begin(), colourTable.end(), r.ColorTable));
        else {
            EXPECT_EQ(r.ColorTable[0], (RGBQUAD{0, 0, 0, 0}));
            EXPECT_EQ(r.ColorTable[1], (RGBQUAD{255, 255, 255, 0}));
        }
        // The new palette's entries are checked above. The entries after them keep the source's
        // values i, i+1, i+2, i+3.
        EXPECT_TRUE(std::equal(r.ColorTable + entries, r.ColorTable + kColorTableEntries,
                               before.ColorTable + entries))
            << "later entries come from the source";
    }
    // After both conversions the source must keep its pixel pointer, size, header, table and pixel
    // bytes.
    const TQvDIBInfos& after = source.Get();
    EXPECT_EQ(after.Bits, before.Bits);
    EXPECT_EQ(after.BitsSize, before.BitsSize);
    EXPECT_EQ(std::memcmp(&after.Header, &before.Header, sizeof before.Header), 0) << "source header unchanged";
    EXPECT_TRUE(std::equal(after.ColorTable, after.ColorTable + kColorTableEntries, before.ColorTable));
    EXPECT_EQ(PixelBytes(source.Get()), pixelsBefore) << "source pixels unchanged";
}

INSTANTIATE_TEST_SUITE_P(MappingAndHeap, ResultRecord, ::testing::Bool(), StorageName);

// RGBQUAD lists blue, green, red. Entry 41 is red 51, green 43, blue 64, which is level 1 of each
// channel. Entry 173 = 35*4 + 5*6 + 3 is red 204, green 255, blue 192. Entries from 210 on lie
// outside the cube, and the reference cross-check asserts that they are never produced.
TEST(HalfTone, ColourTableIsTheCubeThenTheExtraColours)
{
    const auto table = MakeHalfToneColorTable();
    EXPECT_EQ(table[0], (RGBQUAD{0, 0, 0, 0}));
    EXPECT_EQ(table[41], (RGBQUAD{64, 43, 51, 0}));               // r 1, g 1, b 1
    EXPECT_EQ(table[35 * 4 + 5 * 6 + 3], (RGBQUAD{192, 255, 204, 0})); // r 4, g 6, b 3
    EXPECT_EQ(table[209], (RGBQUAD{255, 255, 255, 0}));
    EXPECT_EQ(table[210], (RGBQUAD{0, 0, 128, 0}));
    EXPECT_EQ(table[213], (RGBQUAD{192, 192, 192, 0}));
    EXPECT_EQ(table[214], (RGBQUAD{128, 128, 128, 0}));
}

// ---- Refused sources ----

struct RefusedCase {
    const char* name;
    int bitCount;
    std::uint32_t compression;
    int bitsShortBy; // pixel memory shorter than the header says
    const char* problem;
};

class Refused : public ::testing::TestWithParam<RefusedCase> {};

// DIBImageSize gives the full pixel size of a 6 by 4 image, and the block is made bitsShortBy
// bytes smaller. The destination's fields are set beforehand so the test can see that a refusal
// wrote nothing.
TEST_P(Refused, AssertionWithTheRoutineNameAndDestinationUntouched)
{
    const RefusedCase& c = GetParam();
    OwnedDIBInfos source(false);
    const auto size = *DIBImageSize(c.bitCount, 6, 4);
    MakeTestDIB(source, c.bitCount, 6, 4, c.compression, std::vector<std::uint8_t>(std::size_t(size - c.bitsShortBy)));
    for (const Kind kind : {Kind::Color, Kind::Mono}) {
        TQvDIBInfos destination{};
        destination.BitsSize = 77;
        const std::string routine = kind == Kind::Color ? "ConvertToHalfTone" : "ConvertToHalfToneBW";
        EXPECT_THROW_MESSAGE(Convert(kind, source.Get(), destination), EAssertionFailed,
                             routine + ": " + c.problem + " (QvDIB)");
        EXPECT_EQ(destination.BitsSize, 77);
        EXPECT_EQ(destination.Bits, nullptr);
    }
}

// Compressed and bit-field formats, and a short pixel block, report an invalid format. The
// uncompressed depths 2, 16 and 32 report an invalid bit count.
INSTANTIATE_TEST_SUITE_P(
    Sources, Refused,
    ::testing::Values(RefusedCase{"Rle8", 8, BI_RLE8, 0, "Invalid DIB Format"},
                      RefusedCase{"Rle4", 4, BI_RLE4, 0, "Invalid DIB Format"},
                      RefusedCase{"BitFields", 24, BI_BITFIELDS, 0, "Invalid DIB Format"},
                      RefusedCase{"SixteenBits", 16, BI_RGB, 0, "Invalid Bit Count"},
                      RefusedCase{"ThirtyTwoBits", 32, BI_RGB, 0, "Invalid Bit Count"},
                      RefusedCase{"TwoBits", 2, BI_RGB, 0, "Invalid Bit Count"},
                      RefusedCase{"PixelsShorterThanHeader", 24, BI_RGB, 1, "Invalid DIB Format"}),
    ByName());
