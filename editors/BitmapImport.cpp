#include "editors/BitmapImport.h"

#include "editors/ColourRounding.h"
#include "platform/Stream.h"
#include "qvdib/QvDIB.h"

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int kColours = 16;

// An 8-bit row's indices fit in 4 bits when none reaches 16. Reading a
// compressed picture's rows raises the library's error, as for a 4-bit one.
bool IndicesBelowSixteen(TQvDIB& dib)
{
    const int width = dib.GetWidth();
    for (int y = 0; y < dib.GetHeight(); ++y) {
        const std::uint8_t* row = dib.GetScanLine(y);
        for (int x = 0; x < width; ++x)
            if (row[x] >= kColours)
                return false;
    }
    return true;
}

bool SameSize(const TQvDIB& dib, const TQvDIB& ref)
{
    return dib.GetWidth() == ref.GetWidth() && dib.GetHeight() == ref.GetHeight();
}

// A 4-bit picture of the size and colours of ref whose pixel (x, y) is
// index(x, y), two pixels a byte with the left one in the high half.
void MakeFourBit(TQvDIB& dib, const TQvDIB& ref, const std::function<int(int x, int y)>& index)
{
    TQvDIB packed(false);
    packed.SetBitCount(4);
    packed.SetWidth(ref.GetWidth());
    packed.SetHeight(ref.GetHeight());
    for (int i = 0; i < kColours; ++i)
        packed.SetColors(i, ref.GetColors(i));
    for (int y = 0; y < packed.GetHeight(); ++y) {
        std::uint8_t* target = packed.GetScanLine(y);
        for (int x = 0; x < packed.GetWidth(); ++x) {
            const int shift = x % 2 == 0 ? 4 : 0;
            target[x / 2] = std::uint8_t((target[x / 2] & ~(0xF << shift)) | (index(x, y) << shift));
        }
    }
    dib.Assign(&packed);
}

// The same indices and colours in a 4-bit picture.
void PackToFourBit(TQvDIB& dib)
{
    TQvDIB source(false);
    source.Assign(&dib);
    MakeFourBit(dib, source, [&source](int x, int y) { return source.GetScanLine(y)[x]; });
}

// The first palette index whose rounded colour is colour, if any.
std::optional<int> PaletteIndexOf(const std::array<TColor, kColours>& palette, TColor colour)
{
    for (int i = 0; i < kColours; ++i)
        if (palette[std::size_t(i)] == colour)
            return i;
    return std::nullopt;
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
    char colour[8];
    std::snprintf(colour, sizeof colour, "%02X%02X%02X", GetRValue(outside.Colour), GetGValue(outside.Colour),
                  GetBValue(outside.Colour));
    const std::string where = "(" + std::to_string(outside.X) + ", " + std::to_string(outside.Y) + "), colour #" + colour;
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

// Gives each pixel of dib, expanded to true colour, the index of its rounded
// colour in palette, and counts the pixels whose colour the palette lacks.
TOutside MatchPixels(const TQvDIB& dib, const std::array<TColor, kColours>& palette, TIndexMap& indices)
{
    // Every format the reader gives, RLE included, expands to true colour exactly.
    TQvDIB colours(false);
    colours.Assign(&dib);
    if (colours.GetPixelFormat() != TQvPixelFormat::qvPf24Bit)
        colours.SetPixelFormat(TQvPixelFormat::qvPf24Bit);
    TOutside outside;
    for (int y = 0; y < colours.GetHeight(); ++y) {
        const std::uint8_t* row = colours.GetScanLine(y);
        for (int x = 0; x < colours.GetWidth(); ++x) {
            const TColor colour = TrueColourPixel(row, x);
            if (const std::optional<int> index = PaletteIndexOf(palette, RoundToGameSteps(colour)))
                indices.At(x, y) = std::uint8_t(*index);
            else if (outside.Count++ == 0)
                outside = {1, x, y, colour};
        }
    }
    return outside;
}

// The picture the user chose; a FIFO or device, which would hold the window,
// is refused before anything is read.
void LoadRegularFile(TQvDIB& dib, const std::string& name)
{
    TFileStream in(name, TFileMode::fmOpenRegular);
    dib.LoadFromStream(in);
}

} // namespace

bool HoldsSixteenColours(TQvDIB& dib)
{
    if (dib.GetPaletteSize() != kColours)
        return false;
    if (dib.GetBitCount() == 4)
        return true;
    return dib.GetBitCount() == 8 && IndicesBelowSixteen(dib);
}

TCheck CheckBitmap(TQvDIB& dib, const TQvDIB& ref)
{
    if (!HoldsSixteenColours(dib))
        return RefusedCheck(kBitmapNotSixteenColours, kNotSixteenColours);
    if (!SameSize(dib, ref))
        return RefusedCheck(kBitmapWrongResolution, kWrongResolution);
    if (dib.GetBitCount() == 8)
        PackToFourBit(dib);
    return {};
}

TCheck LoadBitmapChecked(const std::string& name, TQvDIB& dib, const TQvDIB& ref)
{
    LoadRegularFile(dib, name);
    return CheckBitmap(dib, ref);
}

TCheck MatchBitmap(TQvDIB& dib, const TQvDIB& ref)
{
    if (!SameSize(dib, ref))
        return RefusedCheck(kBitmapWrongResolution, kWrongResolution);
    std::array<TColor, kColours> palette{};
    for (int i = 0; i < kColours; ++i)
        palette[std::size_t(i)] = RoundToGameSteps(ref.GetColors(i));
    TIndexMap indices(ref.GetWidth(), ref.GetHeight());
    const TOutside outside = MatchPixels(dib, palette, indices);
    if (outside.Count > 0)
        return RefusedCheck(kBitmapOutsidePalette, OutsideText(outside));
    MakeFourBit(dib, ref, [&indices](int x, int y) { return indices.At(x, y); });
    return {};
}

TCheck LoadBitmapMatched(const std::string& name, TQvDIB& dib, const TQvDIB& ref)
{
    LoadRegularFile(dib, name);
    return MatchBitmap(dib, ref);
}
