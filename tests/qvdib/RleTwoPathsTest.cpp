// Every stream decoded twice: whole by the image decoder, and a row at a time
// by the row decoder that drawing uses. Both give the same index at every
// pixel, or both refuse. Drawing reads no further than the last row it draws,
// so the damaged streams here are damaged before the last row ends.
#include "platform/RleRows.h"
#include "qvdib/QvDIBErrors.h"
#include "support/CaseNames.h"
#include "RleTestImages.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct TwoPathCase {
    const char* name;
    int bitCount, width, height;
    Bytes stream;
    Bytes pixels; // one index a pixel, rows in memory order; empty: both refuse
};

// The image decoder's pixels, or nothing when it refuses the stream.
std::optional<Bytes> DecodeWhole(const TwoPathCase& c)
{
    OwnedDIBInfos source(false), result(false);
    MakeRleSource(source, c.bitCount, c.width, c.height, c.stream);
    try {
        DecoderFor(c.bitCount)(source.Get(), *result, false);
    } catch (const EQvDIBInvalidDIB&) {
        return std::nullopt;
    }
    Bytes pixels;
    const auto stride = DIBStride(c.bitCount, c.width);
    for (int r = 0; r < c.height; ++r)
        for (int x = 0; x < c.width; ++x)
            pixels.push_back(std::uint8_t(PaletteIndex(result->Bits + r * stride, c.bitCount, x)));
    return pixels;
}

// The row decoder's pixels at every step-th column, or nothing when it finds
// the stream damaged.
std::optional<Bytes> DecodeByRows(const TwoPathCase& c, int step)
{
    std::vector<std::int32_t> columns;
    for (int x = 0; x < c.width; x += step)
        columns.push_back(x);
    TRleRows rows(c.stream, c.bitCount, c.width, columns);
    Bytes pixels;
    for (int r = 0; r < c.height; ++r) {
        if (!rows.Seek(r))
            return std::nullopt;
        pixels.insert(pixels.end(), rows.Pixels(), rows.Pixels() + columns.size());
    }
    return pixels;
}

// The pixels at every step-th column of each row.
Bytes EveryStepth(const Bytes& pixels, int width, int step)
{
    Bytes kept;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        if (int(i % std::size_t(width)) % step == 0)
            kept.push_back(pixels[i]);
    return kept;
}

class RleTwoPaths : public ::testing::TestWithParam<TwoPathCase> {};

} // namespace

// Every column wanted decodes 8-bit rows by whole stretches; every other
// column, pixel by pixel.
TEST_P(RleTwoPaths, GiveTheSameRowsOrBothRefuse)
{
    const TwoPathCase& c = GetParam();
    const std::optional<Bytes> whole = DecodeWhole(c);
    if (c.pixels.empty())
        EXPECT_FALSE(whole) << "the image decoder refuses";
    else
        EXPECT_EQ(whole, c.pixels);
    for (const int step : {1, 2}) {
        const std::optional<Bytes> expected =
            c.pixels.empty() ? std::nullopt : std::optional(EveryStepth(c.pixels, c.width, step));
        EXPECT_EQ(DecodeByRows(c, step), expected) << "every " << step << " columns";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RleTwoPaths,
    ::testing::Values(
        TwoPathCase{"Run8", 8, 3, 1, {3, 7, 0, 1}, {7, 7, 7}},
        TwoPathCase{"OddAbsolute8AndItsPadByte", 8, 5, 1, {0, 3, 1, 2, 3, 0, 2, 9, 0, 1}, {1, 2, 3, 9, 9}},
        TwoPathCase{"EndOfLine", 8, 2, 2, {2, 1, 0, 0, 2, 2, 0, 1}, {1, 1, 2, 2}},
        TwoPathCase{"DeltaInTheRow", 8, 4, 1, {0, 2, 1, 0, 2, 3, 0, 1}, {0, 3, 3, 0}},
        TwoPathCase{"DeltaOverARow", 8, 4, 3, {1, 5, 0, 2, 1, 2, 1, 6, 0, 1}, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0}},
        TwoPathCase{"DeltaToTheWidth", 8, 4, 2, {0, 2, 4, 0, 0, 0, 1, 9, 0, 1}, {0, 0, 0, 0, 9, 0, 0, 0}},
        TwoPathCase{"EarlyEndOfBitmap", 8, 3, 2, {2, 4, 0, 1}, {4, 4, 0, 0, 0, 0}},
        TwoPathCase{"Run4FillsThePaddingPixel", 4, 3, 1, {4, 0x12, 0, 1}, {1, 2, 1}},
        TwoPathCase{"OddAbsolute4AndItsPadBytes", 4, 8, 1, {0, 5, 0x12, 0x34, 0x50, 0, 2, 0x66, 0, 1},
                    {1, 2, 3, 4, 5, 6, 6, 0}},
        TwoPathCase{"Absolute4FromAnOddColumn", 4, 8, 1, {1, 0x90, 0, 3, 0x12, 0x30, 0, 1}, {9, 1, 2, 3, 0, 0, 0, 0}},
        TwoPathCase{"Run4AfterADeltaDown", 4, 6, 2, {0, 2, 3, 1, 3, 0xAB, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 11, 10}},
        TwoPathCase{"Empty", 8, 1, 1, {}, {}},
        TwoPathCase{"NoEndOfLine", 8, 3, 1, {3, 7}, {}},
        TwoPathCase{"LoneEscapeByte", 8, 3, 1, {3, 7, 0}, {}},
        TwoPathCase{"RunValueMissing4", 4, 3, 1, {3}, {}},
        TwoPathCase{"DeltaCut", 8, 3, 2, {0, 2, 1}, {}},
        TwoPathCase{"PadByteMissing", 8, 4, 1, {0, 3, 1, 2, 3}, {}},
        TwoPathCase{"Absolute4Cut", 4, 4, 1, {0, 3, 0x12}, {}},
        TwoPathCase{"RunPastWidthOnTheSecondRow", 8, 3, 2, {2, 1, 0, 0, 4, 5}, {}},
        TwoPathCase{"RunAfterDeltaToTheWidth", 8, 4, 1, {0, 2, 4, 0, 1, 5}, {}},
        TwoPathCase{"Run4PastTheEvenedWidth", 4, 3, 1, {5, 0x12}, {}},
        TwoPathCase{"DeltaPastWidth", 8, 4, 2, {0, 2, 5, 0}, {}},
        TwoPathCase{"Absolute4PastWidth", 4, 4, 1, {0, 5, 0x12, 0x34, 0x50, 0}, {}}),
    ByName());
