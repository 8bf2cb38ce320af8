// New art reduced to a palette of the game's colours: exact when the picture
// holds no more colours than fit, one colour lost for one too many, entries
// never equal, transparency on index 0, and the same result every time.
#include "editors/game/GameEncoding.h"
#include "editors/art/NewArt.h"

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
    TRgbaPixels picture{width, height, {}, {}};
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
    TRgbaPixels ramp{96, 96, {}, {}};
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
    TRgbaPixels noise{48, 48, {}, {}};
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

namespace {

// The picture whose pixel i has palette[indices[i]].
TRgbaPixels Painted(const std::vector<std::uint8_t>& indices, const std::array<TColor, 16>& palette)
{
    TRgbaPixels picture{static_cast<int>(indices.size()), 1, {}, {}};
    for (const std::uint8_t i : indices) {
        const TColor c = palette[i];
        picture.Rgba.insert(picture.Rgba.end(), {GetRValue(c), GetGValue(c), GetBValue(c), 255});
    }
    return picture;
}

std::array<TColor, 16> AsPalette(const std::vector<TColor>& colours)
{
    std::array<TColor, 16> palette{};
    std::copy_n(colours.begin(), 16, palette.begin());
    return palette;
}

TNewArt KeptIn(const TRgbaPixels& picture, const std::array<TColor, 16>& palette, const TNewArtOptions& options = {})
{
    TNewArt art = ReduceNewArt(picture, options);
    KeepIndexMeanings(art, palette, picture.Indices, options);
    return art;
}

std::int64_t SquaredDistance(TColor a, TColor b)
{
    const int dr = GetRValue(a) - GetRValue(b), dg = GetGValue(a) - GetGValue(b), db = GetBValue(a) - GetBValue(b);
    return dr * dr + dg * dg + db * db;
}

} // namespace

// A picture in the palette's own colours, as exported, comes back with every
// pixel at its index and the palette as it was, whatever order the reduction
// found the colours in.
TEST(NewArtIndices, APictureInThePalettesColoursChangesNothing)
{
    const std::array<TColor, 16> palette = AsPalette(SixteenGameColours());
    std::vector<std::uint8_t> indices;
    for (int i = 0; i < 64; ++i)
        indices.push_back(std::uint8_t((i * 7 + 3) % 16));
    const TNewArt art = KeptIn(Painted(indices, palette), palette);
    EXPECT_EQ(art.Indices, indices);
    EXPECT_EQ(art.Palette, palette);
    EXPECT_EQ(KeptIndicesText(art), "16 of 16 colours kept their index");
}

// Twins: a pixel whose file gives it one of the twins' indices keeps it; a
// pixel without one takes the lowest.
TEST(NewArtIndices, TwinsKeepEachPixelsOwnIndex)
{
    std::array<TColor, 16> palette = AsPalette(SixteenGameColours());
    palette[9] = palette[4];
    const std::vector<std::uint8_t> indices = {4, 9, 9, 4, 1, 9};
    TRgbaPixels picture = Painted(indices, palette);
    picture.Indices = indices;
    EXPECT_EQ(KeptIn(picture, palette).Indices, indices);
    picture.Indices.clear();
    EXPECT_EQ(KeptIn(picture, palette).Indices, (std::vector<std::uint8_t>{4, 4, 4, 4, 1, 4}));
}

// Two new colours: the fourteen others stay at their indices, and the new
// ones take the two indices left, each the one whose old colour is nearer.
TEST(NewArtIndices, NewColoursTakeTheNearestFreeIndices)
{
    const std::array<TColor, 16> palette = AsPalette(SixteenGameColours());
    std::vector<std::uint8_t> indices;
    for (int i = 0; i < 16; ++i)
        indices.insert(indices.end(), 4, std::uint8_t(i));
    std::array<TColor, 16> painted = palette;
    painted[5] = GameColour(Reduce8To5(GetRValue(palette[11])) + 1, Reduce8To5(GetGValue(palette[11])), 0);
    painted[11] = GameColour(Reduce8To5(GetRValue(palette[5])) + 1, Reduce8To5(GetGValue(palette[5])), 0);
    const TNewArt art = KeptIn(Painted(indices, painted), palette);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const int was = indices[i];
        const int now = art.Indices[i];
        EXPECT_EQ(now, was == 5 ? 11 : was == 11 ? 5 : was) << i;
    }
    EXPECT_EQ(art.Palette[11], painted[5]);
    EXPECT_EQ(art.Palette[5], painted[11]);
    EXPECT_EQ(KeptIndicesText(art), "14 of 16 colours kept their index");
}

// The new colours' indices against every possible placement of them, on
// pictures of a few random new colours among kept ones.
TEST(NewArtIndices, NewColoursGoWhereTheyDifferLeastInAll)
{
    std::uint32_t state = 7;
    const auto next = [&state](unsigned range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 16) % range;
    };
    for (int round = 0; round < 20; ++round) {
        std::array<TColor, 16> palette{};
        for (TColor& c : palette)
            c = GameColour(next(32), next(32), next(32));
        std::vector<TColor> colours(palette.begin(), palette.begin() + 11);
        for (int k = 0; k < 5; ++k)
            colours.push_back(GameColour(next(32), next(32), next(32)));
        const TRgbaPixels picture = Bands(colours, 16, 16);
        const TNewArt art = KeptIn(picture, palette);
        for (std::size_t i = 0; i < picture.Count(); ++i)
            ASSERT_EQ(art.Palette[art.Indices[i]], SourceOf(picture, i)) << "every pixel keeps its colour";
        // The indices that changed colour, and the total distance of that change.
        std::vector<int> changed;
        std::vector<TColor> fresh;
        std::int64_t total = 0;
        for (int i = 0; i < 16; ++i)
            if (art.Palette[std::size_t(i)] != palette[std::size_t(i)]) {
                changed.push_back(i);
                fresh.push_back(art.Palette[std::size_t(i)]);
                total += SquaredDistance(art.Palette[std::size_t(i)], palette[std::size_t(i)]);
            }
        // Any placement of the same new colours onto the indices no kept colour uses.
        std::vector<int> open;
        for (int i = 0; i < 16; ++i)
            if (std::find(colours.begin(), colours.begin() + 11, palette[std::size_t(i)]) == colours.begin() + 11 ||
                std::find(changed.begin(), changed.end(), i) != changed.end())
                open.push_back(i);
        std::sort(open.begin(), open.end());
        std::int64_t best = INT64_MAX;
        do {
            std::int64_t sum = 0;
            for (std::size_t k = 0; k < fresh.size(); ++k)
                sum += SquaredDistance(fresh[k], palette[std::size_t(open[k])]);
            best = std::min(best, sum);
        } while (std::next_permutation(open.begin(), open.end()));
        EXPECT_EQ(total, best) << "round " << round;
    }
}

// Index 0 kept for transparent pixels stays out of the renumbering.
TEST(NewArtIndices, IndexZeroKeptApartStaysZero)
{
    const std::array<TColor, 16> palette = AsPalette(SixteenGameColours());
    std::vector<std::uint8_t> indices;
    for (int i = 0; i < 48; ++i)
        indices.push_back(std::uint8_t(1 + i % 15));
    TRgbaPixels picture = Painted(indices, palette);
    picture.Rgba[3] = 0; // the first pixel transparent
    TNewArtOptions options;
    options.IndexZero = TIndexZero::Transparent;
    const TNewArt art = KeptIn(picture, palette, options);
    EXPECT_EQ(art.Indices[0], 0);
    EXPECT_TRUE(std::equal(art.Indices.begin() + 1, art.Indices.end(), indices.begin() + 1));
    EXPECT_EQ(KeptIndicesText(art), "15 of 15 colours kept their index");
}
