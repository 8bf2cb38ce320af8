#include "editors/art/BitmapImport.h"

#include "editors/game/CharacterPicture.h"
#include "editors/game/GameColour.h"
#include "pictures/PngFile.h"
#include "qvdib/QvDIB.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int kColours = 16;

// The first pixel of an 8-bit picture whose index does not fit in 4 bits.
struct THighIndex {
    int X = 0;
    int Y = 0;
    int Index = 0;
};

std::optional<THighIndex> FirstHighIndex(TQvDIB& dib)
{
    const int width = dib.GetWidth();
    for (int y = 0; y < dib.GetHeight(); ++y) {
        const std::uint8_t* row = dib.GetScanLine(y);
        for (int x = 0; x < width; ++x)
            if (row[x] >= kColours)
                return THighIndex{x, y, row[x]};
    }
    return std::nullopt;
}

bool SameSize(const TQvDIB& dib, const TQvDIB& ref)
{
    return dib.GetWidth() == ref.GetWidth() && dib.GetHeight() == ref.GetHeight();
}

std::string Point(int x, int y)
{
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string BitsArticle(int bits)
{
    return bits == 8 ? "an " : "a ";
}

TCheck NotSixteenColours(const std::string& found)
{
    return RefusedCheck(kBitmapNotSixteenColours, std::string(kNotSixteenColours) + "\r\n" + found);
}

// A 4-bit picture of the size and colours of ref whose pixel (x, y) is
// index(x, y).
void MakeFourBit(TQvDIB& dib, const TQvDIB& ref, const std::function<int(int x, int y)>& index)
{
    std::array<TColor, kColours> colours{};
    for (int i = 0; i < kColours; ++i)
        colours[std::size_t(i)] = ref.GetColors(i);
    MakeFourBitPicture(dib, ref.GetWidth(), ref.GetHeight(), colours);
    for (int y = 0; y < dib.GetHeight(); ++y) {
        std::uint8_t* target = dib.GetScanLine(y);
        for (int x = 0; x < dib.GetWidth(); ++x)
            SetFourBitIndex(target, x, std::uint8_t(index(x, y)));
    }
}

// The same indices and colours in a 4-bit picture.
void PackToFourBit(TQvDIB& dib)
{
    TQvDIB source(false);
    source.Assign(&dib);
    MakeFourBit(dib, source, [&source](int x, int y) { return source.GetScanLine(y)[x]; });
}

// The palette indices whose rounded colour is colour, as bits 0 to 15.
unsigned CandidateMask(const std::array<TColor, kColours>& palette, TColor colour)
{
    unsigned found = 0;
    for (int i = 0; i < kColours; ++i)
        if (palette[std::size_t(i)] == colour)
            found |= 1u << i;
    return found;
}

int LowestIndex(unsigned candidates)
{
    return __builtin_ctz(candidates);
}

// The pixels whose colours the palette lacks: how many, and the first.
struct TOutside {
    int Count = 0;
    int X = 0;
    int Y = 0;
    TColor Colour = 0;
};

std::string OutsideText(const TOutside& outside)
{
    const std::string where = Point(outside.X, outside.Y) + ", colour " + HexColourText(outside.Colour);
    if (outside.Count == 1)
        return "\r\n1 pixel has a colour outside the palette: " + where + ".";
    return "\r\n" + std::to_string(outside.Count) + " pixels have colours outside the palette; the first is at " +
           where + ".";
}

// The colour of pixel x of a 24-bit row, stored blue, green, red.
TColor TrueColourPixel(const std::uint8_t* row, int x)
{
    const std::uint8_t* p = row + 3 * std::size_t(x);
    return RGB(p[2], p[1], p[0]);
}

// One palette index per pixel, row by row from the top-left.
class TIndexMap {
public:
    TIndexMap(int width, int height) : width_(std::size_t(width)), indices_(width_ * std::size_t(height)) {}
    std::uint8_t& At(int x, int y) { return indices_[std::size_t(y) * width_ + std::size_t(x)]; }

private:
    std::size_t width_;
    std::vector<std::uint8_t> indices_;
};

// What matching made of the pixels: those the palette lacks, and those whose
// colour it holds more than once.
struct TMatchedPixels {
    TOutside Outside;
    int Repeated = 0;
};

// Gives each pixel of dib, expanded to true colour, the index of its rounded
// colour in the palette of ref, preferring the index the pixel has in ref.
TMatchedPixels MatchPixels(const TQvDIB& dib, const TQvDIB& ref, const TMatchOptions& options, TIndexMap& indices)
{
    std::array<TColor, kColours> palette{};
    for (int i = 0; i < kColours; ++i)
        palette[std::size_t(i)] = RoundToGameSteps(ref.GetColors(i));
    TQvDIB current(false);
    current.Assign(&ref);
    // Every format the reader gives, RLE included, expands to true colour exactly.
    TQvDIB colours(false);
    colours.Assign(&dib);
    if (colours.GetPixelFormat() != TQvPixelFormat::qvPf24Bit)
        colours.SetPixelFormat(TQvPixelFormat::qvPf24Bit);
    const bool clearToZero = options.TransparentIndex0 && options.Transparent != nullptr &&
                             !options.Transparent->Flags.empty();
    TMatchedPixels matched;
    for (int y = 0; y < colours.GetHeight(); ++y) {
        const std::uint8_t* row = colours.GetScanLine(y);
        for (int x = 0; x < colours.GetWidth(); ++x) {
            if (clearToZero && options.Transparent->At(x, y)) {
                indices.At(x, y) = 0;
                continue;
            }
            const TColor colour = TrueColourPixel(row, x);
            const unsigned candidates = CandidateMask(palette, RoundToGameSteps(colour));
            if (candidates == 0) {
                if (matched.Outside.Count++ == 0)
                    matched.Outside = {1, x, y, colour};
                continue;
            }
            const int had = FourBitIndex(current.GetScanLine(y), x);
            indices.At(x, y) = std::uint8_t(candidates & (1u << had) ? had : LowestIndex(candidates));
            matched.Repeated += (candidates & (candidates - 1)) != 0;
        }
    }
    return matched;
}

// An RLE4 or RLE8 picture becomes the uncompressed picture of the same
// indices; any other picture stays as it is.
void Uncompress(TQvDIB& dib)
{
    if (dib.GetPixelFormat() == TQvPixelFormat::qvPf4BitRLE)
        dib.SetPixelFormat(TQvPixelFormat::qvPf4Bit);
    else if (dib.GetPixelFormat() == TQvPixelFormat::qvPf8BitRLE)
        dib.SetPixelFormat(TQvPixelFormat::qvPf8Bit);
}

} // namespace

TCheck WrongResolution(int width, int height, const TQvDIB& ref)
{
    return RefusedCheck(kBitmapWrongResolution, std::string(kWrongResolution) + "\r\nthe picture is " +
                                                    std::to_string(width) + " x " + std::to_string(height) +
                                                    " pixels, the character " + std::to_string(ref.GetWidth()) +
                                                    " x " + std::to_string(ref.GetHeight()));
}

bool HasSixteenColourTable(const TQvDIB& dib)
{
    const TQvPixelFormat format = dib.GetPixelFormat();
    const bool indexed = format == TQvPixelFormat::qvPf4Bit || format == TQvPixelFormat::qvPf4BitRLE ||
                         format == TQvPixelFormat::qvPf8Bit || format == TQvPixelFormat::qvPf8BitRLE;
    return indexed && dib.GetPaletteSize() == kColours;
}

std::string FoundColours(const TQvDIB& dib)
{
    const int bits = dib.GetBitCount();
    const int entries = dib.GetPaletteSize();
    if (bits > 8)
        return "the picture has " + std::to_string(bits) + "-bit colours" +
               (entries > 0 ? " (its table of " + std::to_string(entries) + " colours is not used by its pixels)"
                            : " without a table");
    return "the picture has " + std::to_string(entries) + (entries == 1 ? " colour in " : " colours in ") +
           BitsArticle(bits) + std::to_string(bits) + "-bit table";
}

TCheck CheckBitmap(TQvDIB& dib, const TQvDIB& ref)
{
    if (!HasSixteenColourTable(dib))
        return NotSixteenColours(FoundColours(dib));
    TQvDIB decoded(false);
    decoded.Assign(&dib);
    Uncompress(decoded);
    if (decoded.GetBitCount() == 8)
        if (const std::optional<THighIndex> high = FirstHighIndex(decoded))
            return NotSixteenColours(FoundColours(decoded) + ", but pixel " + Point(high->X, high->Y) +
                                     " has index " + std::to_string(high->Index) +
                                     "; its pixels may use only those 16 entries");
    if (!SameSize(decoded, ref))
        return WrongResolution(decoded.GetWidth(), decoded.GetHeight(), ref);
    if (decoded.GetBitCount() == 8)
        PackToFourBit(decoded);
    dib.Assign(&decoded);
    return {};
}

TMatch MatchBitmap(TQvDIB& dib, const TQvDIB& ref, const TMatchOptions& options)
{
    if (!SameSize(dib, ref))
        return {WrongResolution(dib.GetWidth(), dib.GetHeight(), ref)};
    TIndexMap indices(ref.GetWidth(), ref.GetHeight());
    const TMatchedPixels matched = MatchPixels(dib, ref, options, indices);
    if (matched.Outside.Count > 0)
        return {RefusedCheck(kBitmapOutsidePalette, OutsideText(matched.Outside))};
    MakeFourBit(dib, ref, [&indices](int x, int y) { return indices.At(x, y); });
    return {{}, matched.Repeated};
}
