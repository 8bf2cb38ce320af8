#include "editors/art/NewArt.h"

#include "editors/game/CharacterPicture.h"
#include "editors/game/GameColour.h"
#include "qvdib/QvDIB.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

namespace {

constexpr int kArtEntries = 16;
// Lloyd passes at most; a picture of a character settles in far fewer.
constexpr int kLloydPasses = 24;
// Rounds of moving single entries out of a local minimum.
constexpr int kEscapeRounds = 1;
// Lloyd passes of a trial move; enough to tell a better minimum.
constexpr int kTrialPasses = 6;

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

std::int64_t Distance(const Rgb& a, const Rgb& b)
{
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return std::int64_t(dr * dr + dg * dg + db * db);
}

Rgb RgbOf(TColor c)
{
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

// The colour the game shows nearest to (r, g, b), each a component or a mean of such.
Rgb Snap(double r, double g, double b)
{
    return RgbOf(ScreenColour({NearestStep(r), NearestStep(g), NearestStep(b)}));
}

Rgb Snap(const Rgb& c)
{
    return Snap(c.r, c.g, c.b);
}

// The pixels whose nearest game colour is shown: their number and mean.
// Working on these rather than on every distinct colour keeps a photograph's
// thousands of colours to the few hundred cells of the game's grid they
// touch; the error of a cell's pixels at an entry is the error of their mean
// there plus their spread, which no choice changes.
struct Colour {
    Rgb shown;
    std::int64_t weight = 0;
    std::array<double, 3> sum{};

    std::array<double, 3> Mean() const
    {
        const double w = double(weight);
        return {sum[0] / w, sum[1] / w, sum[2] / w};
    }
};

double Distance(const std::array<double, 3>& a, const Rgb& b)
{
    const double dr = a[0] - b.r, dg = a[1] - b.g, db = a[2] - b.b;
    return dr * dr + dg * dg + db * db;
}

// The picture as the game would be asked to show it: each pixel put onto
// black, or transparent; and its opaque pixels by the game colour nearest to
// them, in the order those first appear.
struct Work {
    std::vector<Rgb> pixels;
    std::vector<bool> transparent;
    std::vector<Colour> colours;
};

int OntoBlack(int value, int alpha)
{
    return (value * alpha + 127) / 255;
}

Work Prepare(const TRgbaPixels& picture, bool keepTransparent)
{
    Work work;
    work.pixels.reserve(picture.Count());
    work.transparent.reserve(picture.Count());
    std::unordered_map<std::uint32_t, std::size_t> seen;
    for (std::size_t i = 0; i < picture.Count(); ++i) {
        const std::uint8_t* p = picture.At(i);
        const bool transparent = keepTransparent && p[3] < kOpaqueFrom;
        const Rgb rgb{OntoBlack(p[0], p[3]), OntoBlack(p[1], p[3]), OntoBlack(p[2], p[3])};
        work.pixels.push_back(rgb);
        work.transparent.push_back(transparent);
        if (transparent)
            continue;
        const Rgb shown = Snap(rgb);
        const std::uint32_t key = std::uint32_t(shown.r << 16 | shown.g << 8 | shown.b);
        const auto [at, added] = seen.try_emplace(key, work.colours.size());
        if (added)
            work.colours.push_back({shown, 0, {}});
        Colour& cell = work.colours[at->second];
        ++cell.weight;
        cell.sum[0] += rgb.r, cell.sum[1] += rgb.g, cell.sum[2] += rgb.b;
    }
    return work;
}

// The colours opaque pixels may take: the first `fixed` are given (index 0
// kept as a colour), the others are chosen here.
struct Candidates {
    std::vector<Rgb> entries;
    std::size_t fixed = 0;

    template <class Point> std::size_t Nearest(const Point& c) const
    {
        std::size_t best = 0;
        auto bestDistance = Distance(c, entries[0]);
        for (std::size_t i = 1; i < entries.size(); ++i)
            if (const auto d = Distance(c, entries[i]); d < bestDistance)
                best = i, bestDistance = d;
        return best;
    }
    bool Holds(const Rgb& c) const { return std::find(entries.begin(), entries.end(), c) != entries.end(); }
};

// The distinct game colours of the picture, when there are no more than
// room: then each pixel keeps the nearest colour the game has.
std::optional<std::vector<Rgb>> FewGameColours(const Work& work, const Candidates& given, std::size_t room)
{
    std::vector<Rgb> found;
    for (const Colour& c : work.colours) {
        const Rgb& shown = c.shown;
        if (given.Holds(shown) || std::find(found.begin(), found.end(), shown) != found.end())
            continue;
        if (found.size() == room)
            return std::nullopt;
        found.push_back(shown);
    }
    return found;
}

// The library's high-quality reduction of the opaque pixels to 16 colours,
// each moved to the game colour nearest to it, without repeats.
std::vector<Rgb> LibrarySeeds(const Work& work)
{
    std::int64_t opaque = 0;
    for (const Colour& c : work.colours)
        opaque += c.weight;
    TQvDIB row(false);
    row.SetBitCount(24);
    row.SetWidth(int(opaque));
    row.SetHeight(1);
    std::uint8_t* out = row.GetScanLine(0);
    for (std::size_t i = 0; i < work.pixels.size(); ++i)
        if (!work.transparent[i])
            *out++ = std::uint8_t(work.pixels[i].b), *out++ = std::uint8_t(work.pixels[i].g),
            *out++ = std::uint8_t(work.pixels[i].r);
    row.ConvertMode = 1;
    row.SetPixelFormat(TQvPixelFormat::qvPf4Bit);
    std::vector<Rgb> seeds;
    for (int i = 0; i < row.GetPaletteSize(); ++i) {
        const Rgb shown = Snap(RgbOf(row.GetColors(i)));
        if (std::find(seeds.begin(), seeds.end(), shown) == seeds.end())
            seeds.push_back(shown);
    }
    return seeds;
}

// Of each colour, its nearest entry and the weighted error there.
struct Assignment {
    std::vector<std::size_t> entry;
    std::vector<double> error;
    double total = 0;
};

Assignment Assign(const std::vector<Colour>& colours, const Candidates& candidates)
{
    Assignment a;
    a.entry.reserve(colours.size());
    a.error.reserve(colours.size());
    for (const Colour& c : colours) {
        const std::array<double, 3> mean = c.Mean();
        const std::size_t e = candidates.Nearest(mean);
        a.entry.push_back(e);
        a.error.push_back(double(c.weight) * Distance(mean, candidates.entries[e]));
        a.total += a.error.back();
    }
    return a;
}

// The colour that costs most where it is, as a game colour not yet an
// entry; nothing when every colour is served exactly or taken.
std::optional<Rgb> WorstServed(const std::vector<Colour>& colours, const Assignment& a, const Candidates& candidates)
{
    std::vector<std::size_t> order(colours.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&a](std::size_t x, std::size_t y) { return a.error[x] > a.error[y]; });
    for (std::size_t i : order) {
        if (a.error[i] == 0)
            break;
        if (!candidates.Holds(colours[i].shown))
            return colours[i].shown;
    }
    return std::nullopt;
}

// Removes the free entries whose loss costs least until room are left.
void DropCheapest(const std::vector<Colour>& colours, Candidates& candidates, std::size_t room)
{
    while (candidates.entries.size() > candidates.fixed + room) {
        std::size_t cheapest = candidates.fixed;
        double least = std::numeric_limits<double>::max();
        for (std::size_t e = candidates.fixed; e < candidates.entries.size(); ++e) {
            Candidates without = candidates;
            without.entries.erase(without.entries.begin() + std::ptrdiff_t(e));
            if (const double cost = Assign(colours, without).total; cost < least)
                cheapest = e, least = cost;
        }
        candidates.entries.erase(candidates.entries.begin() + std::ptrdiff_t(cheapest));
    }
}

// Fills free entries with the colours served worst, while any is left.
void FillUp(const std::vector<Colour>& colours, Candidates& candidates, std::size_t room)
{
    while (candidates.entries.size() < candidates.fixed + room) {
        const std::optional<Rgb> worst = WorstServed(colours, Assign(colours, candidates), candidates);
        if (!worst)
            return;
        candidates.entries.push_back(*worst);
    }
}

// One Lloyd pass: each free entry moves to the game colour nearest to the
// mean of the colours it serves; an entry that serves none, or that meets
// another, takes the colour served worst instead. True when an entry moved.
bool LloydPass(const std::vector<Colour>& colours, Candidates& candidates)
{
    const Assignment a = Assign(colours, candidates);
    std::vector<std::array<double, 4>> sums(candidates.entries.size(), {0, 0, 0, 0});
    for (std::size_t i = 0; i < colours.size(); ++i) {
        std::array<double, 4>& s = sums[a.entry[i]];
        s[0] += colours[i].sum[0], s[1] += colours[i].sum[1], s[2] += colours[i].sum[2];
        s[3] += double(colours[i].weight);
    }
    Candidates next = candidates;
    for (std::size_t e = candidates.fixed; e < next.entries.size(); ++e) {
        const std::array<double, 4>& s = sums[e];
        next.entries[e] = Rgb{-1, -1, -1};
        const Rgb moved = s[3] > 0 ? Snap(s[0] / s[3], s[1] / s[3], s[2] / s[3]) : Rgb{-1, -1, -1};
        if (s[3] > 0 && !next.Holds(moved))
            next.entries[e] = moved;
        else if (const std::optional<Rgb> worst = WorstServed(colours, a, next))
            next.entries[e] = *worst;
        else
            next.entries[e] = candidates.entries[e]; // nothing better: stays
    }
    const bool moved = next.entries != candidates.entries && Assign(colours, next).total <= a.total;
    if (moved)
        candidates = std::move(next);
    return moved;
}

void Settle(const std::vector<Colour>& colours, Candidates& candidates, int passes = kLloydPasses)
{
    for (int pass = 0; pass < passes && LloydPass(colours, candidates); ++pass) {
    }
}

// Lloyd settles in the nearest local minimum. Moving one entry at a time to
// the colour served worst and settling again finds a better one when there
// is: each move is kept only when the total error falls.
void Escape(const std::vector<Colour>& colours, Candidates& candidates)
{
    double best = Assign(colours, candidates).total;
    for (int round = 0; round < kEscapeRounds; ++round) {
        bool improved = false;
        for (std::size_t e = candidates.fixed; e < candidates.entries.size(); ++e) {
            Candidates trial = candidates;
            trial.entries.erase(trial.entries.begin() + std::ptrdiff_t(e));
            const std::optional<Rgb> worst = WorstServed(colours, Assign(colours, trial), trial);
            if (!worst)
                continue;
            trial.entries.insert(trial.entries.begin() + std::ptrdiff_t(e), *worst);
            Settle(colours, trial, kTrialPasses);
            if (const double total = Assign(colours, trial).total; total < best)
                candidates = std::move(trial), best = total, improved = true;
        }
        if (!improved)
            return;
    }
}

Candidates ChooseCandidates(const Work& work, const TNewArtOptions& options)
{
    Candidates candidates;
    if (options.IndexZero == TIndexZero::Colour)
        candidates.entries.push_back(RgbOf(RoundToGameSteps(options.IndexZeroColour))), candidates.fixed = 1;
    const std::size_t room = std::size_t(options.Colours) - (options.IndexZero == TIndexZero::Free ? 0 : 1);
    if (room == 0)
        return candidates;
    if (const std::optional<std::vector<Rgb>> few = FewGameColours(work, candidates, room)) {
        candidates.entries.insert(candidates.entries.end(), few->begin(), few->end());
        return candidates;
    }
    const std::vector<Rgb> seeds = LibrarySeeds(work);
    candidates.entries.insert(candidates.entries.end(), seeds.begin(), seeds.end());
    DropCheapest(work.colours, candidates, room);
    FillUp(work.colours, candidates, room);
    Settle(work.colours, candidates);
    Escape(work.colours, candidates);
    Settle(work.colours, candidates);
    // Darkest first, so that the indices read as a ramp.
    std::stable_sort(candidates.entries.begin() + std::ptrdiff_t(candidates.fixed), candidates.entries.end(),
                     [](const Rgb& x, const Rgb& y) {
                         return 299 * x.r + 587 * x.g + 114 * x.b < 299 * y.r + 587 * y.g + 114 * y.b;
                     });
    return candidates;
}

int Clamp255(double v)
{
    return int(std::lround(std::clamp(v, 0.0, 255.0)));
}

// Floyd-Steinberg onto the candidates, in serpentine order, over what the
// game shows; transparent pixels take no error and give none.
std::vector<std::size_t> Diffuse(const Work& work, const Candidates& candidates, int width, int height)
{
    std::vector<std::size_t> chosen(work.pixels.size());
    std::vector<std::array<double, 3>> error(work.pixels.size(), {0, 0, 0});
    for (int y = 0; y < height; ++y) {
        const bool reverse = y % 2 == 1;
        for (int step = 0; step < width; ++step) {
            const int x = reverse ? width - 1 - step : step;
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            if (work.transparent[i])
                continue;
            const Rgb& p = work.pixels[i];
            const Rgb wanted{Clamp255(p.r + error[i][0]), Clamp255(p.g + error[i][1]), Clamp255(p.b + error[i][2])};
            chosen[i] = candidates.Nearest(wanted);
            const Rgb& shown = candidates.entries[chosen[i]];
            const std::array<double, 3> e{double(wanted.r - shown.r), double(wanted.g - shown.g), double(wanted.b - shown.b)};
            const int ahead = reverse ? -1 : 1;
            const auto spread = [&](int dx, int dy, double share) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || nx >= width || ny >= height)
                    return;
                std::array<double, 3>& to = error[std::size_t(ny) * std::size_t(width) + std::size_t(nx)];
                for (int k = 0; k < 3; ++k)
                    to[std::size_t(k)] += e[std::size_t(k)] * share;
            };
            spread(ahead, 0, 7.0 / 16), spread(-ahead, 1, 3.0 / 16), spread(0, 1, 5.0 / 16), spread(ahead, 1, 1.0 / 16);
        }
    }
    return chosen;
}

std::optional<double> Psnr(const Work& work, const TNewArt& art)
{
    std::int64_t squares = 0, samples = 0;
    for (std::size_t i = 0; i < work.pixels.size(); ++i) {
        if (work.transparent[i])
            continue;
        squares += Distance(work.pixels[i], RgbOf(art.Palette[art.Indices[i]]));
        samples += 3;
    }
    if (squares == 0)
        return std::nullopt;
    return 10 * std::log10(255.0 * 255.0 * double(samples) / double(squares));
}

} // namespace

TNewArt ReduceNewArt(const TRgbaPixels& picture, const TNewArtOptions& options)
{
    const bool transparentZero = options.IndexZero == TIndexZero::Transparent;
    const Work work = Prepare(picture, transparentZero);
    const Candidates candidates = ChooseCandidates(work, options);
    const std::size_t offset = transparentZero ? 1 : 0; // palette index of candidate 0

    TNewArt art{picture.Width, picture.Height, std::vector<std::uint8_t>(work.pixels.size(), 0), {}, std::nullopt};
    for (std::size_t e = 0; e < candidates.entries.size(); ++e) {
        const Rgb& c = candidates.entries[e];
        art.Palette[e + offset] = RGB(std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b));
    }
    std::vector<std::size_t> chosen;
    if (options.Diffuse && !candidates.entries.empty())
        chosen = Diffuse(work, candidates, picture.Width, picture.Height);
    for (std::size_t i = 0; i < work.pixels.size(); ++i) {
        if (work.transparent[i] || candidates.entries.empty())
            continue;
        const std::size_t e = chosen.empty() ? candidates.Nearest(work.pixels[i]) : chosen[i];
        art.Indices[i] = std::uint8_t(e + offset);
    }
    art.Psnr = Psnr(work, art);
    return art;
}

namespace {

// The least total cost of giving each row a column of its own (rows <= columns):
// the Hungarian method with potentials, O(rows^2 x columns). Returns each
// row's column.
std::vector<std::size_t> CheapestAssignment(const std::vector<std::vector<std::int64_t>>& cost, std::size_t columns)
{
    const std::size_t rows = cost.size();
    constexpr std::int64_t kInfinite = std::numeric_limits<std::int64_t>::max() / 4;
    std::vector<std::int64_t> u(rows + 1, 0), v(columns + 1, 0);
    std::vector<std::size_t> rowOf(columns + 1, 0), way(columns + 1, 0);
    for (std::size_t row = 1; row <= rows; ++row) {
        rowOf[0] = row;
        std::size_t column = 0;
        std::vector<std::int64_t> least(columns + 1, kInfinite);
        std::vector<bool> used(columns + 1, false);
        do {
            used[column] = true;
            const std::size_t at = rowOf[column];
            std::int64_t delta = kInfinite;
            std::size_t next = 0;
            for (std::size_t j = 1; j <= columns; ++j) {
                if (used[j])
                    continue;
                if (const std::int64_t reduced = cost[at - 1][j - 1] - u[at] - v[j]; reduced < least[j])
                    least[j] = reduced, way[j] = column;
                if (least[j] < delta)
                    delta = least[j], next = j;
            }
            for (std::size_t j = 0; j <= columns; ++j) {
                if (used[j])
                    u[rowOf[j]] += delta, v[j] -= delta;
                else
                    least[j] -= delta;
            }
            column = next;
        } while (rowOf[column] != 0);
        do {
            const std::size_t previous = way[column];
            rowOf[column] = rowOf[previous];
            column = previous;
        } while (column != 0);
    }
    std::vector<std::size_t> columnOf(rows, 0);
    for (std::size_t j = 1; j <= columns; ++j)
        if (rowOf[j] != 0)
            columnOf[rowOf[j] - 1] = j - 1;
    return columnOf;
}

std::int64_t Distance(TColor a, TColor b)
{
    return Distance(RgbOf(a), RgbOf(b));
}

// Of each art entry, the old indices that hold its colour, index 0 left out
// when it is kept apart (first is then 1).
using TTwins = std::array<std::vector<int>, kArtEntries>;

TTwins OldIndicesOf(const TNewArt& art, const std::array<TColor, 16>& palette, int first)
{
    TTwins twins;
    for (int e = first; e < kArtEntries; ++e)
        for (int i = first; i < kArtEntries; ++i)
            if (palette[std::size_t(i)] == art.Palette[std::size_t(e)])
                twins[std::size_t(e)].push_back(i);
    return twins;
}

// Where the pixels of kept colours go (-1 for the others), and the indices
// left free for new colours.
struct TPlacement {
    std::vector<int> keptAt;
    std::vector<int> free;
};

// A pixel keeps its own index when it is one of its colour's twins and
// ownFirst; otherwise it takes the lowest.
TPlacement PlaceKept(const TNewArt& art, const TTwins& twins, const std::vector<std::uint8_t>& own, int first,
                     bool ownFirst)
{
    TPlacement placement{std::vector<int>(art.Indices.size(), -1), {}};
    std::array<bool, kArtEntries> taken{};
    for (std::size_t pixel = 0; pixel < art.Indices.size(); ++pixel) {
        const std::vector<int>& old = twins[art.Indices[pixel]];
        if (old.empty())
            continue;
        const bool mine = ownFirst && !own.empty() && std::find(old.begin(), old.end(), int(own[pixel])) != old.end();
        placement.keptAt[pixel] = mine ? own[pixel] : old.front();
        taken[std::size_t(placement.keptAt[pixel])] = true;
    }
    for (int i = first; i < kArtEntries; ++i)
        if (!taken[std::size_t(i)])
            placement.free.push_back(i);
    return placement;
}

// The free index of each new colour, for the least total squared distance to
// the colours they replace.
std::vector<int> PlaceFresh(const TNewArt& art, const std::vector<int>& fresh, const std::array<TColor, 16>& palette,
                            const std::vector<int>& free)
{
    std::vector<std::vector<std::int64_t>> cost;
    for (const int e : fresh) {
        cost.emplace_back();
        for (const int i : free)
            cost.back().push_back(Distance(art.Palette[std::size_t(e)], palette[std::size_t(i)]));
    }
    std::vector<int> placed;
    for (const std::size_t column : CheapestAssignment(cost, free.size()))
        placed.push_back(free[column]);
    return placed;
}

} // namespace

void KeepIndexMeanings(TNewArt& art, const std::array<TColor, 16>& palette, const std::vector<std::uint8_t>& ownIndices,
                       const TNewArtOptions& options)
{
    const int first = options.IndexZero == TIndexZero::Free ? 0 : 1; // index 0 kept apart otherwise
    const std::vector<std::uint8_t> none;
    const std::vector<std::uint8_t>& own = ownIndices.size() == art.Indices.size() ? ownIndices : none;
    const TTwins twins = OldIndicesOf(art, palette, first);
    std::array<bool, kArtEntries> used{};
    for (const std::uint8_t index : art.Indices)
        used[index] = index >= first;
    std::vector<int> fresh; // used entries whose colours the palette lacks
    for (int e = first; e < kArtEntries; ++e)
        if (used[std::size_t(e)] && twins[std::size_t(e)].empty())
            fresh.push_back(e);
    TPlacement placement = PlaceKept(art, twins, own, first, true);
    if (placement.free.size() < fresh.size()) // twins told apart take too much room: one index a colour
        placement = PlaceKept(art, twins, own, first, false);
    const std::vector<int> placed = PlaceFresh(art, fresh, palette, placement.free);

    std::array<int, kArtEntries> freshTo{};
    std::array<TColor, kArtEntries> result = palette;
    if (first == 1)
        result[0] = art.Palette[0];
    for (std::size_t k = 0; k < fresh.size(); ++k) {
        freshTo[std::size_t(fresh[k])] = placed[k];
        result[std::size_t(placed[k])] = art.Palette[std::size_t(fresh[k])];
    }
    for (std::size_t pixel = 0; pixel < art.Indices.size(); ++pixel)
        if (art.Indices[pixel] >= first)
            art.Indices[pixel] = std::uint8_t(placement.keptAt[pixel] >= 0 ? placement.keptAt[pixel]
                                                                            : freshTo[art.Indices[pixel]]);
    art.Palette = result;
    art.UsedColours = int(std::count(used.begin(), used.end(), true));
    art.KeptColours = art.UsedColours - int(fresh.size());
}

std::string KeptIndicesText(const TNewArt& art)
{
    return std::to_string(art.KeptColours) + " of " + std::to_string(art.UsedColours) +
           (art.UsedColours == 1 ? " colour" : " colours") + " kept " + (art.UsedColours == 1 ? "its" : "their") +
           " index";
}

void MakeNewArtPicture(const TNewArt& art, TQvDIB& dib)
{
    MakeFourBitPicture(dib, art.Width, art.Height, art.Palette);
    for (int y = 0; y < art.Height; ++y) {
        std::uint8_t* row = dib.GetScanLine(y);
        const std::uint8_t* indices = art.Indices.data() + std::size_t(y) * std::size_t(art.Width);
        for (int x = 0; x < art.Width; ++x)
            SetFourBitIndex(row, x, indices[x]);
    }
}

std::string PsnrText(const std::optional<double>& psnr)
{
    if (!psnr)
        return "exact";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", *psnr);
    return text;
}
