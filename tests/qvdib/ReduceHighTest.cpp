#include "qvdib/ReduceHigh.h"
#include "tests/qvdib/ReductionFixtures.h"

#include <gtest/gtest.h>

namespace {

using HighRoutine = void (*)(const TQvDIBInfos&, TQvDIBInfos&, bool, const TQvProgressProc&);

} // namespace

// Every pixel takes part: colours that share a histogram cell in the fast
// method stay apart, the redder (upper) one first.
TEST(ReduceHigh, ColoursOfOneCellStayApart)
{
    struct Case {
        std::vector<Rgb> pixels;
        std::vector<Rgb> palette;
        std::vector<int> indices;
    };
    const Case cases[] = {
        {{{1, 0, 0}, {0, 0, 0}}, {{1, 0, 0}, {0, 0, 0}}, {0, 1}},
        {{{0, 0, 0}, {7, 3, 7}, {7, 3, 7}}, {{7, 3, 7}, {0, 0, 0}}, {1, 0, 0}},
    };
    for (const HighRoutine run : {ConvertTrueColorTo8BitRGBHigh, ConvertTrueColorTo4BitRGBHigh}) {
        for (const Case& c : cases) {
            OwnedDIBInfos source(false);
            MakeTrueColor(source, int(c.pixels.size()), 1, c.pixels);
            OwnedDIBInfos result(false);
            run(source.Get(), *result, false, {});
            EXPECT_EQ(PaletteOf(result.Get()), c.palette);
            EXPECT_EQ(Indices(result.Get()), c.indices);
        }
    }
}

// On a photograph every entry is the rounded mean of exactly the pixels that
// the tree walk sends to it, so split and walk agree pixel for pixel; and the
// 256-colour result comes close to Pillow's median cut of the same file.
TEST(ReduceHigh, PhotoEntriesAreMeansOfTheirPixelsAndTheErrorIsSmall)
{
    const Photo& photo = SmallPhoto();
    ASSERT_EQ(photo.image.width, 320) << "photo not made";
    OwnedDIBInfos source(false);
    MakePhotoSource(source, photo.image);
    const std::vector<Rgb> pixels = PixelsOf(photo.image);

    OwnedDIBInfos result8(false);
    ConvertTrueColorTo8BitRGBHigh(source.Get(), *result8, false, {});
    EXPECT_EQ(result8->Header.biClrUsed, 256u);
    ExpectEntriesAreRoundedMeans(result8.Get(), pixels);

    OwnedDIBInfos result4(false);
    ConvertTrueColorTo4BitRGBHigh(source.Get(), *result4, false, {});
    EXPECT_EQ(result4->Header.biClrUsed, 16u);
    ExpectEntriesAreRoundedMeans(result4.Get(), pixels);

    const double ours = MeanError(photo.image, result8.Get());
    const double pillow = PillowMeanError(photo.path, "MEDIANCUT");
    ASSERT_GT(pillow, 0);
    EXPECT_LT(ours, 1.1 * pillow) << "ours " << ours << ", Pillow " << pillow;
}

// Pictures whose rows are packed and mapped, and whose large boxes are
// partitioned, on two threads: every entry is still the rounded mean of
// exactly the pixels mapped to it, and the result is the same whichever
// thread did what (the second run finds other memory and other timing).
TEST(ReduceHigh, SplitPicturesMapEveryPixelToTheMeanOfItsBox)
{
    for (const SplitSize size : kSplitSizes) {
        const std::vector<Rgb> pixels = RampsWithNoise(size.width, size.height);
        OwnedDIBInfos source(false);
        MakeTrueColor(source, size.width, size.height, pixels);
        for (const HighRoutine run : {ConvertTrueColorTo8BitRGBHigh, ConvertTrueColorTo4BitRGBHigh}) {
            SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
            OwnedDIBInfos first(true);
            run(source.Get(), *first, true, {});
            ExpectEntriesAreRoundedMeans(first.Get(), pixels);
            ExpectZeroPadding(first.Get());
            OwnedDIBInfos second(false);
            run(source.Get(), *second, false, {});
            EXPECT_EQ(PaletteOf(second.Get()), PaletteOf(first.Get()));
            EXPECT_EQ(PixelBytes(second.Get()), PixelBytes(first.Get()));
        }
    }
}
