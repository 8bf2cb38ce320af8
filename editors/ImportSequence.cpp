/*
 * Runs an import against a character decoded from the target's bytes. The source is read and
 * checked against that character, and only a passing source is written into target.Bytes through
 * the layout. Bitmaps are stored as pixels alone or as pixels with palette, and palette files as
 * one slot's 16 colours. The rounding report is measured on the source before it is stored.
 */
#include "editors/ImportSequence.h"

#include "editors/BitmapImport.h"
#include "editors/CharacterPicture.h"
#include "editors/ColourRounding.h"
#include "editors/NewArt.h"
#include "editors/PaletteFormats.h"
#include "qvdib/QvDIB.h"

TCheck CheckBitmapFit(TBitmapFit fit, TQvDIB& bitmap, const TQvDIB& shown)
{
    return fit == TBitmapFit::Matched ? MatchBitmap(bitmap, shown) : CheckBitmap(bitmap, shown);
}

TImportDone ImportBitmapInto(const TImportTarget& target, TBitmapFit fit, const TReadBitmap& read)
{
    // shown is the character as the bytes hold it now, the reference the read callback checks
    // against.
    TQvDIB shown(false);
    MakePagePicture(shown, target.Layout);
    DecodeCharacter(target.Layout, target.Bytes, target.Character, target.Slot, shown);
    TQvDIB bitmap(false);
    TImportDone done{read(bitmap, shown), {}, {}};
    if (!done.Check.Passed())
        return done;
    // A matched bitmap keeps the slot's palette, so only its pixels are stored and no rounding
    // report is made.
    if (fit == TBitmapFit::Matched) {
        StoreCharacterPixels(target.Layout, target.Bytes, target.Character, bitmap);
        return done;
    }
    done.RoundingReport = RoundingReport(MeasureRounding(bitmap));
    StoreCharacterPicture(target.Layout, target.Bytes, target.Character, target.Slot, bitmap);
    return done;
}

TImportDone ImportPaletteInto(const TImportTarget& target, const std::string& path)
{
    const TPaletteRead read = ReadPaletteFile(path);
    TImportDone done{read.Check, {}, read.Warning};
    if (!done.Check.Passed())
        return done;
    TQvDIB palette(false);
    palette.SetPixelFormat(TQvPixelFormat::qvPf4Bit);
    palette.SetPaletteSize(16);
    for (int i = 0; i < 16; ++i)
        palette.SetColors(i, read.Colours[std::size_t(i)]);
    done.RoundingReport = RoundingReport(MeasureRounding(palette));
    target.Layout.StorePalette(palette, target.Bytes, target.Character, target.Slot);
    return done;
}

TImportDone ImportNewArtInto(const TImportTarget& target, const TNewArt& art)
{
    TQvDIB picture(false);
    MakeNewArtPicture(art, picture);
    // Every colour is one the game shows, so nothing is rounded.
    StoreCharacterPicture(target.Layout, target.Bytes, target.Character, target.Slot, picture);
    return {};
}
