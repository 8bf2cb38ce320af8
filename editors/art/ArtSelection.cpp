/*
 * Rectangle operations on the index picture. Areas are clipped first, so the loops touch only
 * pixels inside, while PasteBlock tests each pixel instead; the moves and rearrangements work from
 * a copy taken first and count changes against it.
 */
#include "editors/art/ArtSelection.h"

#include <algorithm>

TArtRect ClipToPicture(const TCharacterArt& art, const TArtRect& area)
{
    const int left = std::max(area.Left, 0);
    const int top = std::max(area.Top, 0);
    // Example: area {-2, 1, 5, 3} on a 4 x 4 picture gives left 0, top 1, right 3 and bottom 4, so
    // {0, 1, 3, 3}.
    const int right = std::min(area.Left + area.Width, art.Width());
    const int bottom = std::min(area.Top + area.Height, art.Height());
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

TIndexBlock CopyBlock(const TCharacterArt& art, const TArtRect& area)
{
    const TArtRect inside = ClipToPicture(art, area);
    TIndexBlock block{inside.Width, inside.Height, {}};
    for (int y = inside.Top; y < inside.Top + inside.Height; ++y)
        for (int x = inside.Left; x < inside.Left + inside.Width; ++x)
            block.Indices.push_back(art.At({x, y}));
    return block;
}

int PasteBlock(TCharacterArt& art, const TIndexBlock& block, TArtPoint at)
{
    int changed = 0;
    for (int y = 0; y < block.Height; ++y)
        for (int x = 0; x < block.Width; ++x) {
            const TArtPoint p{at.X + x, at.Y + y};
            // Contains comes first, so a block pasted partly off the picture keeps only its pixels
            // inside.
            if (art.Contains(p) && art.Set(p, block.At(x, y)))
                ++changed;
        }
    return changed;
}

int FillArea(TCharacterArt& art, const TArtRect& area, std::uint8_t index)
{
    const TArtRect inside = ClipToPicture(art, area);
    int changed = 0;
    for (int y = inside.Top; y < inside.Top + inside.Height; ++y)
        for (int x = inside.Left; x < inside.Left + inside.Width; ++x)
            changed += art.Set({x, y}, index) ? 1 : 0;
    return changed;
}

namespace {

// The pixels that differ between the picture before and after.
int CountChanges(const TCharacterArt& before, const TCharacterArt& after)
{
    int changed = 0;
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x)
            changed += before.At({x, y}) != after.At({x, y}) ? 1 : 0;
    return changed;
}

// Rewrites the picture with each pixel taken from where source says.
template <class Source> int Rearrange(TCharacterArt& art, Source source)
{
    // Reading from the copy means a flip never reads a pixel it has already written.
    const TCharacterArt before = art;
    for (int y = 0; y < art.Height(); ++y)
        for (int x = 0; x < art.Width(); ++x)
            art.Set({x, y}, before.At(source(TArtPoint{x, y})));
    return CountChanges(before, art);
}

} // namespace

int MoveArea(TCharacterArt& art, const TArtRect& area, int dx, int dy, std::uint8_t leftBehind)
{
    const TCharacterArt before = art;
    const TArtRect inside = ClipToPicture(art, area);
    // Fill before paste: the other order would wipe the moved pixels wherever the old and new
    // places overlap.
    const TIndexBlock block = CopyBlock(art, inside);
    FillArea(art, inside, leftBehind);
    PasteBlock(art, block, {inside.Left + dx, inside.Top + dy});
    // Compared rather than summed, since a pixel filled and then pasted back is unchanged: a move
    // by (0, 0) counts 0.
    return CountChanges(before, art);
}

int FlipHorizontal(TCharacterArt& art, const TArtRect& area)
{
    const TArtRect r = ClipToPicture(art, area);
    return Rearrange(art, [&r](TArtPoint p) {
        // With Left 2 and Width 3, column 2 maps to 4, 3 to 3 and 4 to 2.
        return r.Contains(p) ? TArtPoint{2 * r.Left + r.Width - 1 - p.X, p.Y} : p;
    });
}

int FlipVertical(TCharacterArt& art, const TArtRect& area)
{
    const TArtRect r = ClipToPicture(art, area);
    return Rearrange(art, [&r](TArtPoint p) {
        return r.Contains(p) ? TArtPoint{p.X, 2 * r.Top + r.Height - 1 - p.Y} : p;
    });
}

int ShiftWrapped(TCharacterArt& art, int dx, int dy)
{
    const int w = art.Width();
    const int h = art.Height();
    // An empty picture returns early, before any % by zero.
    if (w == 0 || h == 0)
        return 0;
    // The pixel that lands on p came from p - (dx, dy), taken round the edges.
    return Rearrange(art, [=](TArtPoint p) {
        // Adding w undoes a negative remainder: with w 8, dx 3 and x 1, -2 % 8 is -2, then 6, so x
        // 1 takes the pixel from x 6.
        return TArtPoint{((p.X - dx) % w + w) % w, ((p.Y - dy) % h + h) % h};
    });
}
