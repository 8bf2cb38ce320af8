/*
 * The 4-bit index picture of one character with its palette slots, and its transfer to and from
 * the game bytes through a 4-bit DIB. Pixels are stored row by row in one vector located by Place,
 * and every write goes through Set, which keeps them to 4 bits and reports a change.
 * StoreCharacterArt takes the picture read before as well as the edited one, so that it writes
 * only the palette slots that changed.
 */
#include "editors/art/CharacterArt.h"

#include "editors/game/CharacterPicture.h"
#include "platform/Exceptions.h"
#include "qvdib/QvDIB.h"

#include <algorithm>

TArtRect TArtRect::Spanning(TArtPoint a, TArtPoint b)
{
    const int left = std::min(a.X, b.X);
    const int top = std::min(a.Y, b.Y);
    // Both ends are included, hence the + 1: (5, 2) and (3, 4) span {3, 2, 3, 3}.
    return {left, top, std::max(a.X, b.X) - left + 1, std::max(a.Y, b.Y) - top + 1};
}

TCharacterArt::TCharacterArt(int width, int height)
    : width_(width), height_(height), indices_(std::size_t(width) * std::size_t(height))
{
}

bool TCharacterArt::Set(TArtPoint p, std::uint8_t index)
{
    std::uint8_t& pixel = indices_[Place(p)];
    // Only the low 4 bits are kept: 19 is stored as 3.
    const auto value = std::uint8_t(index & 15);
    if (pixel == value)
        return false;
    pixel = value;
    return true;
}

std::span<const std::uint8_t> TCharacterArt::Row(int y) const
{
    return std::span<const std::uint8_t>(indices_).subspan(Place({0, y}), std::size_t(width_));
}

namespace {

// The DIB the game encoding stores from: the palette's colours as the game
// shows them, which encode back to the same components.
void SetDibColours(TQvDIB& dib, const TGamePalette& palette)
{
    const std::array<TColor, 16> colours = ScreenColours(palette);
    for (int i = 0; i < 16; ++i)
        dib.SetColors(i, colours[std::size_t(i)]);
}

} // namespace

TCharacterArt ReadCharacterArt(const TBinLayout& layout, std::span<const std::uint8_t> bytes, int character)
{
    TQvDIB dib(false);
    MakePagePicture(dib, layout);
    DecodeCharacter(layout, bytes, character, 0, dib);
    // The art takes the size of the decoded picture.
    TCharacterArt art(dib.GetWidth(), dib.GetHeight());
    for (int y = 0; y < art.Height(); ++y) {
        const std::uint8_t* row = dib.GetScanLine(y);
        for (int x = 0; x < art.Width(); ++x)
            art.Set({x, y}, FourBitIndex(row, x));
    }
    for (int slot = 0; slot < layout.SlotsOffered(character); ++slot)
        art.Palettes.push_back(ReadPaletteWords(bytes, layout.PaletteOffset(character, slot)));
    return art;
}

void StoreCharacterArt(const TBinLayout& layout, std::span<std::uint8_t> bytes, int character,
                       const TCharacterArt& before, const TCharacterArt& art)
{
    const TPictureSize size = layout.PictureSize(character);
    // The palette counts must match, since the loop below reads before.Palettes at every slot of
    // art.
    AssertAlways(art.Width() == size.Width && art.Height() == size.Height &&
                     art.Palettes.size() == before.Palettes.size(),
                 "StoreCharacterArt: Art does not Fit the Character", "CharacterArt");
    TQvDIB dib(false);
    MakeFourBitPicture(dib, art.Width(), art.Height(), {});
    for (int y = 0; y < art.Height(); ++y) {
        std::uint8_t* row = dib.GetScanLine(y);
        const std::span<const std::uint8_t> indices = art.Row(y);
        for (int x = 0; x < art.Width(); ++x)
            SetFourBitIndex(row, x, indices[std::size_t(x)]);
    }
    StoreCharacterPixels(layout, bytes, character, dib);
    // Slots equal to before are skipped; the dib, whose pixels are already stored, now carries
    // only each changed slot's colours.
    for (std::size_t slot = 0; slot < art.Palettes.size(); ++slot) {
        if (art.Palettes[slot] == before.Palettes[slot])
            continue;
        SetDibColours(dib, art.Palettes[slot]);
        layout.StorePalette(dib, bytes, character, int(slot));
    }
}
