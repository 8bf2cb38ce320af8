#include "cli/ExactPalette.h"

#include "cli/ColourCount.h"
#include "pictures/AdoptPicture.h"

#include <array>
#include <string>
#include <vector>

namespace {

// Colours in order of first appearance, with their indices, in a small open
// hash table: a picture of millions of pixels asks for the same few colours.
class FirstAppearance {
public:
    explicit FirstAppearance(int capacity) : capacity_(capacity) {}

    // The colour's index, the next free one when it is new; -1 when it is new
    // and every index is taken.
    int IndexOf(std::uint32_t colour)
    {
        if (colour == lastColour_)
            return lastIndex_;
        std::size_t slot = (colour * 2654435761u) >> (32 - kSlotBits);
        while (keys_[slot] != 0 && keys_[slot] != colour + 1)
            slot = (slot + 1) % keys_.size();
        if (keys_[slot] == 0) {
            if (int(colours_.size()) == capacity_)
                return -1;
            keys_[slot] = colour + 1; // colours are 24-bit, so 0 stays free
            indices_[slot] = std::uint8_t(colours_.size());
            colours_.push_back(colour);
        }
        lastColour_ = colour;
        lastIndex_ = indices_[slot];
        return lastIndex_;
    }
    const std::vector<std::uint32_t>& Colours() const { return colours_; }

private:
    static constexpr int kSlotBits = 10; // 1,024 slots for at most 256 colours
    std::array<std::uint32_t, std::size_t(1) << kSlotBits> keys_{};
    std::array<std::uint8_t, std::size_t(1) << kSlotBits> indices_{};
    std::vector<std::uint32_t> colours_;
    int capacity_;
    std::uint32_t lastColour_ = ~0u;
    int lastIndex_ = -1;
};

[[noreturn]] void RefuseColours(const TQvDIB& dib, int bitCount)
{
    throw ETooManyColours("the picture has " + std::to_string(CountColours(dib)) + " colours; --format " +
                          std::to_string(bitCount) + " --exact keeps at most " + std::to_string(1 << bitCount));
}

// Writes each pixel's index into exact; false when a colour found no index.
bool MapPixels(const TQvDIBInfos& plain, TQvDIB& exact, FirstAppearance& colours)
{
    const auto width = std::uint32_t(plain.Header.biWidth);
    const int bitCount = exact.GetBitCount();
    std::uint32_t x = 0;
    int y = 0;
    std::uint8_t* row = exact.GetScanLine(0);
    bool fits = true;
    ForEachPixelColour(plain, [&](std::uint32_t colour) {
        const int index = colours.IndexOf(colour);
        if (index < 0)
            return fits = false;
        SetIndexAt(row, x, bitCount, std::uint8_t(index));
        if (++x == width && ++y < exact.GetHeight()) {
            x = 0;
            row = exact.GetScanLine(y);
        }
        return true;
    });
    return fits;
}

} // namespace

void ConvertExact(TQvDIB& dib, int bitCount)
{
    TQvDIB decoded(false);
    const TQvDIBInfos& plain = PlainPixels(dib, decoded);
    if (plain.Header.biBitCount == bitCount) {
        if (&plain != &dib.Storage().DIBInfos)
            AdoptPicture(dib, decoded);
        return;
    }
    TQvDIB exact(dib.GetUseFMO());
    exact.SetBitCount(bitCount);
    exact.SetWidth(plain.Header.biWidth);
    exact.SetHeight(plain.Header.biHeight);
    FirstAppearance colours(1 << bitCount);
    if (!MapPixels(plain, exact, colours))
        RefuseColours(dib, bitCount);
    for (int i = 0; i < exact.GetPaletteSize(); ++i) {
        const std::uint32_t c = std::size_t(i) < colours.Colours().size() ? colours.Colours()[std::size_t(i)] : 0;
        exact.SetColors(i, RGB(std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)));
    }
    AdoptPicture(dib, exact);
}
