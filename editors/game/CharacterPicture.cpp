#include "editors/game/CharacterPicture.h"

#include "editors/game/GameEncoding.h"
#include "qvdib/QvDIB.h"

void MakePagePicture(TQvDIB& dib, const TBinLayout& layout)
{
    dib.SetPixelFormat(TQvPixelFormat::qvPf4Bit);
    dib.SetPaletteSize(16);
    if (!layout.SizesPreview) {
        const TPictureSize size = layout.PictureSize(0);
        dib.SetWidth(size.Width);
        dib.SetHeight(size.Height);
    }
}

void DecodeCharacter(const TBinLayout& layout, std::span<const std::uint8_t> buffer, int character, int slot,
                     TQvDIB& dib)
{
    const TPictureSize size = layout.PictureSize(character);
    dib.SetWidth(size.Width);
    dib.SetHeight(size.Height);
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
