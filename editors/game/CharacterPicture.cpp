/*
 * Builds blank 4-bit pictures and moves one character between a game-file buffer and a picture. It
 * takes the size and offsets from the layout and leaves the byte encoding to the encoding
 * routines.
 */
#include "editors/game/CharacterPicture.h"

#include "editors/game/GameEncoding.h"
#include "qvdib/QvDIB.h"

void MakeFourBitPicture(TQvDIB& dib, int width, int height, const std::array<TColor, 16>& colours)
{
    // Made apart and shared, so that no pixel dib held survives, even where
    // the size stays; what dib's owner chose (memory, conversion) stays.
    TQvDIB made(dib.GetUseFMO());
    made.SetBitCount(4);
    made.SetWidth(width);
    made.SetHeight(height);
    for (int i = 0; i < 16; ++i)
        made.SetColors(i, colours[std::size_t(i)]);
    // made starts with its own defaults, so the conversion settings are copied over; only the
    // memory kind came through the constructor.
    made.ConvertMode = dib.ConvertMode;
    made.MonoColor = dib.MonoColor;
    made.HalfToneMode = dib.HalfToneMode;
    dib.Assign(&made);
}

void MakePagePicture(TQvDIB& dib, const TBinLayout& layout)
{
    // A page that sizes its preview per character starts at 1 x 1; the others take character 0's
    // size as their fixed one.
    const TPictureSize size = layout.SizesPreview ? TPictureSize{1, 1} : layout.PictureSize(0);
    MakeFourBitPicture(dib, size.Width, size.Height, {});
}

void DecodeCharacter(const TBinLayout& layout, std::span<const std::uint8_t> buffer, int character, int slot,
                     TQvDIB& dib)
{
    const TPictureSize size = layout.PictureSize(character);
    dib.SetWidth(size.Width);
    dib.SetHeight(size.Height);
    // The size is set first so that the decoded pixels fill a picture of this character's
    // dimensions.
    DecodePixels(dib, buffer, layout.PictureOffset(character));
    DecodePalette(dib, buffer, layout.PaletteOffset(character, slot));
}

void StoreCharacterPicture(const TBinLayout& layout, std::span<std::uint8_t> buffer, int character, int slot,
                           TQvDIB& dib)
{
    StoreCharacterPixels(layout, buffer, character, dib);
    layout.StorePalette(dib, buffer, character, slot);
}

void StoreCharacterPixels(const TBinLayout& layout, std::span<std::uint8_t> buffer, int character, TQvDIB& dib)
{
    EncodePixels(dib, buffer, layout.PictureOffset(character));
}
