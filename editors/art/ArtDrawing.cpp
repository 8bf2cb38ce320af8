/*
 * Draws lines, rectangles and flood fills into character art, each returning how many pixels it
 * changed. A pixel counts only when it lies inside the art and Set reports true, so points off the
 * edge are skipped.
 */
#include "editors/art/ArtDrawing.h"

#include <cstdlib>
#include <utility>

namespace {

int SetInside(TCharacterArt& art, TArtPoint p, std::uint8_t index)
{
    return art.Contains(p) && art.Set(p, index) ? 1 : 0;
}

} // namespace

int DrawLine(TCharacterArt& art, TArtPoint from, TArtPoint to, std::uint8_t index)
{
    // Stepped from the left (upper) end always, so that a line drawn either
    // way round covers the same pixels.
    if (to.X < from.X || (to.X == from.X && to.Y < from.Y))
        std::swap(from, to);
    const int dx = std::abs(to.X - from.X);
    const int dy = -std::abs(to.Y - from.Y);
    const int stepX = from.X < to.X ? 1 : -1;
    const int stepY = from.Y < to.Y ? 1 : -1;
    // Bresenham's error term with dy negative: each step moves in x, y or both. For example, (0,0)
    // to (4,2) sets (0,0), (1,1), (2,1), (3,2) and (4,2).
    int error = dx + dy;
    int changed = 0;
    for (TArtPoint p = from;;) {
        changed += SetInside(art, p, index);
        if (p == to)
            return changed;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.X += stepX;
        }
        if (twice <= dx) {
            error += dx;
            p.Y += stepY;
        }
    }
}

int DrawRectangle(TCharacterArt& art, TArtPoint corner, TArtPoint opposite, std::uint8_t index, TRectangleFill fill)
{
    const TArtRect r = TArtRect::Spanning(corner, opposite);
    int changed = 0;
    for (int y = r.Top; y < r.Top + r.Height; ++y)
        for (int x = r.Left; x < r.Left + r.Width; ++x) {
            // An outline draws only the border rows and columns; a rectangle one pixel wide is all
            // edge, so both fills draw the same pixels.
            const bool edge = y == r.Top || y == r.Top + r.Height - 1 || x == r.Left || x == r.Left + r.Width - 1;
            if (edge || fill == TRectangleFill::Filled)
                changed += SetInside(art, {x, y}, index);
        }
    return changed;
}

int FloodFill(TCharacterArt& art, TArtPoint start, std::uint8_t index)
{
    // When the start already holds the index's low four bits, filling would change nothing and the
    // same pixels would be pushed again forever, so the fill returns 0.
    if (!art.Contains(start) || art.At(start) == (index & 15))
        return 0;
    const std::uint8_t target = art.At(start);
    std::vector<TArtPoint> pending{start};
    int changed = 0;
    while (!pending.empty()) {
        const TArtPoint p = pending.back();
        pending.pop_back();
        if (!art.Contains(p) || art.At(p) != target)
            continue;
        art.Set(p, index);
        ++changed;
        pending.insert(pending.end(), {{p.X + 1, p.Y}, {p.X - 1, p.Y}, {p.X, p.Y + 1}, {p.X, p.Y - 1}});
    }
    return changed;
}
