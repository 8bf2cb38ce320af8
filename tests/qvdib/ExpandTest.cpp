/*
 * Tests the routines that widen palette indices (1 to 4, 1 to 8, 4 to 8) and the routines that
 * look indices up into 24-bit colour (from 1, 4 and 8 bits). A test table pairs each routine with
 * its source and destination depth, and the tests find routines by that pair. The tests check
 * exact destination rows including padding, that the header, palette and row order carry over, and
 * that unsupported formats or short pixel blocks are refused before allocation. They also check
 * that widening first and converting afterwards matches a direct conversion.
 */
#include "qvdib/Expand.h"
#include "qvdib/QvDIBErrors.h"
#include "support/CaseNames.h"
#include "support/ExpectThrow.h"
#include "support/TestDIB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Expander = void (*)(const TQvDIBInfos&, TQvDIBInfos&, bool);

// One routine under test: from and to are the source and destination bit counts.
struct Routine {
    const char* name;
    Expander expand;
    int from, to;
};

const Routine kRoutines[] = {
    {"Convert1BitRGBTo4BitRGB", Convert1BitRGBTo4BitRGB, 1, 4},
    {"Convert1BitRGBTo8BitRGB", Convert1BitRGBTo8BitRGB, 1, 8},
    {"Convert4BitRGBTo8BitRGB", Convert4BitRGBTo8BitRGB, 4, 8},
    {"Convert1BitRGBToTrueColor", Convert1BitRGBToTrueColor, 1, 24},
    {"Convert4BitRGBToTrueColor", Convert4BitRGBToTrueColor, 4, 24},
    {"Convert8BitRGBToTrueColor", Convert8BitRGBToTrueColor, 8, 24},
};

// Finds the routine for a depth pair; callers pass only pairs that appear in kRoutines.
const Routine& RoutineFor(int from, int to)
{
    return *std::find_if(std::begin(kRoutines), std::end(kRoutines),
                         [&](const Routine& r) { return r.from == from && r.to == to; });
}

// A one-row source whose first bytes are given; the rest of the row is 0.
void MakeRow(OwnedDIBInfos& image, int bitCount, int width, const Bytes& row)
{
    MakeTestDIB(image, bitCount, width, 1);
    std::copy(row.begin(), row.end(), image->Bits);
    // These entries are the ones the test rows point at: indices 0 and 1 for 1-bit, 7 and 12 for
    // 4-bit, and 7 and 255 for 8-bit. RGBQUAD's blue-green-red order is also the byte order of a
    // 24-bit pixel, so colour 0 comes out as 1, 2, 3.
    image->ColorTable[0] = RGBQUAD{0x01, 0x02, 0x03, 0};
    image->ColorTable[1] = RGBQUAD{0xB1, 0xB2, 0xB3, 0};
    image->ColorTable[7] = RGBQUAD{0x10, 0x20, 0x30, 0};
    image->ColorTable[12] = RGBQUAD{0xC1, 0xC2, 0xC3, 0};
    image->ColorTable[255] = RGBQUAD{0xF1, 0xF2, 0xF3, 0};
}

struct RowCase {
    const char* name;
    int from, to, width;
    Bytes source;
    Bytes expected; // the whole destination row, padding included
};

class ExpandRows : public ::testing::TestWithParam<RowCase> {};

// Colours 0 and 1 of MakeRow's table as 24-bit pixels.
const Bytes kColour0 = {1, 2, 3}, kColour1 = {0xB1, 0xB2, 0xB3};

// Joins 24-bit pixels and appends the given number of zero bytes so the row reaches its stride.
Bytes Colours(std::initializer_list<Bytes> pixels, int padding)
{
    Bytes row;
    for (const Bytes& p : pixels)
        row.insert(row.end(), p.begin(), p.end());
    row.resize(row.size() + std::size_t(padding), 0);
    return row;
}

} // namespace

TEST_P(ExpandRows, SourceRowGivesExactRow)
{
    const RowCase& c = GetParam();
    OwnedDIBInfos source(false), result(false);
    MakeRow(source, c.from, c.width, c.source);
    RoutineFor(c.from, c.to).expand(source.Get(), *result, false);
    EXPECT_EQ(PixelBytes(result.Get()), c.expected);
}

// Traces of the cases: 0xA5 0xC0 is the bit run 1010 0101 11 for ten pixels, and a 10-byte 8-bit
// row pads to 12. Packed high nibble first, these pairs become 0x10 0x10 0x01 0x01 0x11, padded to
// 8. For 4 bits, 0x3C gives 3 and 12, and 0xFF's high nibble gives 15. 0x5F is 0101 1111, so its
// 1-bit pixels are 0, 1, 0. 0x7C 0x1F gives indices 7, 12 and 1. Three 24-bit pixels fill 9 bytes,
// padded to 12.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpandRows,
    ::testing::Values(
        RowCase{"OneTo8", 1, 8, 10, {0xA5, 0xC0}, {1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0}},
        RowCase{"OneTo4", 1, 4, 10, {0xA5, 0xC0}, {0x10, 0x10, 0x01, 0x01, 0x11, 0, 0, 0}},
        // Padding bits set in the source never reach the destination's padding.
        RowCase{"OneTo8IgnoresSourcePadding", 1, 8, 10, {0xA5, 0xFF, 0xFF, 0xFF}, {1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0}},
        RowCase{"OneTo4OddWidthEndsOnZeroNibble", 1, 4, 3, {0xFF, 0xFF, 0xFF, 0xFF}, {0x11, 0x10, 0, 0}},
        RowCase{"FourTo8", 4, 8, 3, {0x3C, 0xFF, 0xFF, 0xFF}, {0x03, 0x0C, 0x0F, 0}},
        RowCase{"EightTo24", 8, 24, 2, {7, 255}, {0x10, 0x20, 0x30, 0xF1, 0xF2, 0xF3, 0, 0}},
        RowCase{"OneTo24", 1, 24, 3, {0x5F}, Colours({kColour0, kColour1, kColour0}, 3)},
        RowCase{"FourTo24", 4, 24, 3, {0x7C, 0x1F}, Colours({{0x10, 0x20, 0x30}, {0xC1, 0xC2, 0xC3}, kColour1}, 3)}),
    ByName());

// Each routine runs on a 5 by 3 top-down image whose first stored pixel is index 1 at its depth:
// the top bit for 1-bit, the high nibble for 4-bit, or the whole byte for 8-bit. The destination
// is built on a file mapping, so its FileMapping is nonzero.
TEST(Expand, ResultKeepsPaletteHeaderFieldsAndRowOrder)
{
    for (const Routine& r : kRoutines) {
        OwnedDIBInfos source(false), result(true);
        MakeTestDIB(source, r.from, 5, -3);
        source->Bits[0] = r.from == 1 ? 0x80 : r.from == 4 ? 0x10 : 0x01; // pixel 0 is index 1
        source->Header.biClrUsed = 2;
        source->Header.biClrImportant = 1;
        source->Header.biSizeImage = 99;
        source->Header.biXPelsPerMeter = 1234;
        source->ColorTable[1] = RGBQUAD{9, 8, 7, 6};
        const Bytes before = PixelBytes(source.Get());
        r.expand(source.Get(), *result, true);

        const BITMAPINFOHEADER& h = result->Header;
        EXPECT_EQ(h.biBitCount, r.to) << r.name;
        EXPECT_EQ(h.biCompression, BI_RGB);
        EXPECT_EQ(h.biSizeImage, 0u);
        EXPECT_EQ(h.biHeight, -3) << "top-down stays top-down";
        EXPECT_EQ(h.biClrUsed, 2u);
        EXPECT_EQ(h.biClrImportant, 1u);
        EXPECT_EQ(h.biXPelsPerMeter, 1234);
        EXPECT_TRUE(std::equal(std::begin(source->ColorTable), std::end(source->ColorTable), result->ColorTable));
        EXPECT_EQ(result->BitsSize, 3 * DIBStride(r.to, 5));
        EXPECT_NE(result->FileMapping, 0);
        // The first row in memory stays first: its pixel 0 is index 1.
        const Bytes first = r.to == 24 ? Bytes{9, 8, 7} : Bytes{std::uint8_t(r.to == 4 ? 0x10 : 1)};
        EXPECT_TRUE(std::equal(first.begin(), first.end(), result->Bits)) << r.name;
        EXPECT_EQ(PixelBytes(source.Get()), before) << "source untouched";
    }
}

// Each routine gets three wrong sources: its own depth but run-length compressed, the other
// indexed depth, and 24 bits. The message names the routine.
TEST(Expand, RefusesCompressedOrOtherDepthSources)
{
    for (const Routine& r : kRoutines) {
        const std::string message = std::string(r.name) + ": Invalid Bitcount & Compression Combination";
        const int other = r.from == 8 ? 4 : 8;
        const std::uint32_t rle = r.from == 8 ? BI_RLE8 : BI_RLE4;
        const std::pair<int, std::uint32_t> wrong[] = {{r.from, rle}, {other, BI_RGB}, {24, BI_RGB}};
        for (const auto& [bitCount, compression] : wrong) {
            OwnedDIBInfos source(false), result(false);
            MakeTestDIB(source, bitCount, 4, 1, compression);
            source->Header.biHeight = INT32_MIN; // no allocation could succeed: the format is checked first
            EXPECT_THROW_MESSAGE(r.expand(source.Get(), *result, false), EQvDIBBadDIBType, message);
        }
    }
}

// A record whose pixel block is shorter than its rows would be read past its
// end; it is refused before anything is allocated.
TEST(Expand, RefusesAPixelBlockShorterThanTheHeaderSays)
{
    for (const Routine& r : kRoutines) {
        OwnedDIBInfos source(false);
        MakeTestDIB(source, r.from, 9, 3);
        // The block is one byte short of stride times rows, so the last row would be read past its
        // end.
        source->BitsSize -= 1;
        TQvDIBInfos destination{};
        EXPECT_THROW_MESSAGE(r.expand(source.Get(), destination, false), EQvDIBInvalidDIB,
                             std::string(r.name) + ": Invalid Pixel Data Size");
        // The refusal comes before allocation, so the destination's pixel pointer stays null.
        EXPECT_EQ(destination.Bits, nullptr);
    }
}

// Every route to a depth gives the same picture: widening the indices first and
// looking up colours afterwards equals looking them up directly.
TEST(Expand, ChainedExpansionsAgreeWithDirectOnes)
{
    // Each chain widens indices to the middle depth and then converts again. The result must match
    // a single direct conversion byte for byte, padding included.
    struct Chain {
        int from, via, to;
    };
    const Chain chains[] = {{1, 4, 8}, {1, 8, 24}, {4, 8, 24}, {1, 4, 24}};
    // A fixed seed makes failures repeat, and random bytes fill the source's padding bits as well
    // as its pixels.
    std::mt19937 random(11);
    for (const Chain& c : chains)
        for (const int width : {1, 2, 7, 8, 9, 15, 33, 100})
            for (const int height : {3, -3}) {
                OwnedDIBInfos source(false), step(false), chained(false), direct(false);
                // Widths 1 to 100 fall on both sides of byte and 4-byte boundaries at each depth,
                // and height -3 repeats every case top-down.
                MakeTestDIB(source, c.from, width, height);
                for (int i = 0; i < source->BitsSize; ++i)
                    source->Bits[i] = std::uint8_t(random());
                for (int i = 0; i < 256; ++i)
                    source->ColorTable[i] = RGBQUAD{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7), 0};
                RoutineFor(c.from, c.via).expand(source.Get(), *step, false);
                RoutineFor(c.via, c.to).expand(step.Get(), *chained, false);
                RoutineFor(c.from, c.to).expand(source.Get(), *direct, false);
                ASSERT_EQ(PixelBytes(chained.Get()), PixelBytes(direct.Get()))
                    << c.from << " -> " << c.via << " -> " << c.to << ", " << width << " x " << height;
            }
}
