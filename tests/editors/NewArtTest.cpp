// New art reduced to a palette of the game's colours: exact when the picture
// holds no more colours than fit, one colour lost for one too many, entries
// never equal, transparency on index 0, and the same result every time.
#include "editors/GameEncoding.h"
#include "editors/NewArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

namespace {

// A colour the game shows: components of its 32 steps.
TColor GameColour(unsigned r, unsigned g, unsigned b)
{
    return RGB(Expand5To8(r), Expand5To8(g), Expand5To8(b));
}

// Band i of the picture, pixels of colours[i]; band 0 is the largest.
TRgbaPixels Bands(const std::vector<TColor>& colours, int width = 48, int height = 48)
{
    TRgbaPixels picture{width, height, {}};
    for (std::size_t i = 0; i < picture.Count(); ++i) {
        const std::size_t band = std::min(colours.size() - 1, i * colours.size() / picture.Count());
        const TColor c = colours[band];
        picture.Rgba.insert(picture.Rgba.end(), {GetRValue(c), GetGValue(c), GetBValue(c), 255});
    }
    return picture;
}

TColor Shown(const TNewArt& art, std::size_t pixel)
{
    return art.Palette[art.Indices[pixel]];
}

TColor SourceOf(const TRgbaPixels& picture, std::size_t pixel)
{
    const std::uint8_t* p = picture.At(pixel);
    return RGB(p[0], p[1], p[2]);
}

std::vector<TColor> SixteenGameColours()
{
    std::vector<TColor> colours;
    for (unsigned i = 0; i < 16; ++i)
        colours.push_back(GameColour(2 * i, 31 - i, (7 * i) % 32));
    return colours;
}

std::size_t DistinctEntries(const TNewArt& art, int used)
{
    return std::set<TColor>(art.Palette.begin(), art.Palette.begin() + used).size();
}

} // namespace

TEST(NewArt, SixteenGameColoursComeThroughExactly)
{
    const TRgbaPixels picture = Bands(SixteenGameColours());
    const TNewArt art = ReduceNewArt(picture, {});
    for (std::size_t i = 0; i < picture.Count(); ++i)
        ASSERT_EQ(Shown(art, i), SourceOf(picture, i)) << i;
    EXPECT_FALSE(art.Psnr);
    EXPECT_EQ(PsnrText(art.Psnr), "exact");
}

TEST(NewArt, SeventeenColoursLoseExactlyOne)
{
    // A seventeenth colour on a few pixels: dropping it costs least.
    TRgbaPixels picture = Bands(SixteenGameColours());
    for (std::size_t i : {100u, 700u, 1500u, 2000u})
        std::copy_n(std::array<std::uint8_t, 4>{Expand5To8(30), Expand5To8(1), Expand5To8(1), 255}.begin(), 4,
                    picture.Rgba.begin() + std::ptrdiff_t(4 * i));
    const TNewArt art = ReduceNewArt(picture, {});
    std::set<TColor> lost;
    for (std::size_t i = 0; i < picture.Count(); ++i)
        if (Shown(art, i) != SourceOf(picture, i))
            lost.insert(SourceOf(picture, i));
    EXPECT_EQ(lost.size(), 1u);
    EXPECT_EQ(DistinctEntries(art, 16), 16u);
}

TEST(NewArt, EntriesDifferAsTheGameShowsThemUnlessThePictureHasFewerColours)
{
    // A smooth photograph-like ramp of thousands of colours.
    TRgbaPixels ramp{96, 96, {}};
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x)
            ramp.Rgba.insert(ramp.Rgba.end(), {std::uint8_t(x * 255 / 95), std::uint8_t(y * 255 / 95),
                                               std::uint8_t((x + y) * 255 / 190), 255});
    for (const int used : {16, 5}) {
        TNewArtOptions options;
        options.Colours = used;
        const TNewArt art = ReduceNewArt(ramp, options);
        EXPECT_EQ(DistinctEntries(art, used), std::size_t(used));
        for (int i = 0; i < 16; ++i) {
            const TColor c = art.Palette[std::size_t(i)];
            EXPECT_EQ(c, GameColour(Reduce8To5(GetRValue(c)), Reduce8To5(GetGValue(c)), Reduce8To5(GetBValue(c))));
        }
        for (std::uint8_t index : art.Indices)
            ASSERT_LT(index, used);
    }
    // Three colours the game cannot tell apart leave one entry.
    const TNewArt grey = ReduceNewArt(Bands({RGB(64, 64, 64), RGB(65, 65, 65), RGB(66, 66, 66)}), {});
    EXPECT_EQ(std::set<std::uint8_t>(grey.Indices.begin(), grey.Indices.end()).size(), 1u);
}

TEST(NewArt, IndexZeroTakesTheTransparentPixelsOrTheGivenColour)
{
    TRgbaPixels picture = Bands(SixteenGameColours(), 32, 48);
    for (std::size_t i = 0; i < picture.Count(); i += 3)
        picture.Rgba[4 * i + 3] = std::uint8_t(i % 2 == 0 ? 0 : 100); // below half: transparent
    TNewArtOptions options;
    options.IndexZero = TIndexZero::Transparent;
    const TNewArt art = ReduceNewArt(picture, options);
    for (std::size_t i = 0; i < picture.Count(); ++i)
        ASSERT_EQ(art.Indices[i] == 0, i % 3 == 0) << i;
    EXPECT_EQ(DistinctEntries(art, 16), 16u);

    options.IndexZero = TIndexZero::Colour;
    options.IndexZeroColour = RGB(255, 0, 255);
    const TNewArt kept = ReduceNewArt(Bands(SixteenGameColours()), options);
    EXPECT_EQ(kept.Palette[0], RGB(255, 0, 255));
    EXPECT_EQ(DistinctEntries(kept, 16), 16u);
}

TEST(NewArt, TheSamePictureGivesTheSameResult)
{
    TRgbaPixels noise{48, 48, {}};
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < 4 * noise.Count(); ++i) {
        state = state * 1664525u + 1013904223u;
        noise.Rgba.push_back(i % 4 == 3 ? 255 : std::uint8_t(state >> 24));
    }
    for (const bool diffuse : {false, true}) {
        TNewArtOptions options;
        options.Diffuse = diffuse;
        const TNewArt first = ReduceNewArt(noise, options);
        const TNewArt second = ReduceNewArt(noise, options);
        EXPECT_EQ(first.Indices, second.Indices);
        EXPECT_EQ(first.Palette, second.Palette);
        EXPECT_EQ(first.Psnr, second.Psnr);
    }
}
