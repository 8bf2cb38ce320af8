#include "editors/PageImport.h"

#include "editors/BitmapImport.h"
#include "editors/CharacterPicture.h"
#include "editors/ColourRounding.h"
#include "editors/PageEditor.h"
#include "editors/PathText.h"
#include "editors/RefusalBoxes.h"
#include "editors/RiffPalette.h"

namespace {

constexpr const char* kBitmapRefused = "Could not load bitmap";
constexpr const char* kClipboard = "clipboard";

std::string OpenedText(const std::string& what, const std::string& source)
{
    return what + " (" + source + ") opened";
}

std::string MatchedText(const std::string& source)
{
    return OpenedText("Bitmap", source) + ", colours matched";
}

// The bitmap's pixels and colours as the character's, in the chosen slot.
void StoreBitmap(TPageEditor& page, TQvDIB& bitmap, const std::string& what)
{
    const int character = page.ChosenCharacter();
    const int slot = page.ChosenSlot();
    const std::string report = RoundingReport(MeasureRounding(bitmap));
    page.ChangeBuffer(what, [&](std::span<std::uint8_t> buffer) {
        StoreCharacterPicture(page.Layout(), buffer, character, slot, bitmap);
    });
    page.Port().SetRoundingReport(report);
}

// A matched bitmap brings pixels only: no colour is stored, so none is rounded.
void StoreMatched(TPageEditor& page, TQvDIB& bitmap, const std::string& what)
{
    const int character = page.ChosenCharacter();
    page.ChangeBuffer(what, [&](std::span<std::uint8_t> buffer) {
        StoreCharacterPixels(page.Layout(), buffer, character, bitmap);
    });
    page.Port().SetRoundingReport("");
}

// Shows a refused source's box and the status text; whether it passed.
bool Passes(TPageEditor& page, const TCheck& check, const char* refusedStatus)
{
    if (check.Passed())
        return true;
    ShowRefusal(page.Port(), check);
    page.Port().SetStatusText(refusedStatus);
    return false;
}

// The clipboard may hand over a compressed picture; its rows are read as
// those of a file's picture are once expanded, which loses nothing.
void Uncompress(TQvDIB& dib)
{
    if (dib.GetPixelFormat() == TQvPixelFormat::qvPf4BitRLE)
        dib.SetPixelFormat(TQvPixelFormat::qvPf4Bit);
    else if (dib.GetPixelFormat() == TQvPixelFormat::qvPf8BitRLE)
        dib.SetPixelFormat(TQvPixelFormat::qvPf8Bit);
}

} // namespace

void ImportBitmapFile(TPageEditor& page, const std::string& path)
{
    TQvDIB bitmap;
    if (!Passes(page, LoadBitmapChecked(path, bitmap, page.Picture()), kBitmapRefused))
        return;
    StoreBitmap(page, bitmap, OpenedText("Bitmap", FileNameOf(path)));
    page.Status().WorkUserDir = FolderOf(path);
}

void ImportMatchedBitmapFile(TPageEditor& page, const std::string& path)
{
    TQvDIB bitmap;
    if (!Passes(page, LoadBitmapMatched(path, bitmap, page.Picture()), kBitmapRefused))
        return;
    StoreMatched(page, bitmap, MatchedText(FileNameOf(path)));
    page.Status().WorkUserDir = FolderOf(path);
}

void ImportPaletteFile(TPageEditor& page, const std::string& path)
{
    TQvDIB palette;
    palette.SetPixelFormat(TQvPixelFormat::qvPf4Bit);
    palette.SetPaletteSize(16);
    if (!Passes(page, ReadRiffPalette(palette, path), "Could not load palette."))
        return;
    const int character = page.ChosenCharacter();
    const int slot = page.ChosenSlot();
    const std::string report = RoundingReport(MeasureRounding(palette));
    page.ChangeBuffer(OpenedText("Palette", FileNameOf(path)), [&](std::span<std::uint8_t> buffer) {
        page.Layout().StorePalette(palette, buffer, character, slot);
    });
    page.Port().SetRoundingReport(report);
    page.Status().WorkUserDir = FolderOf(path);
}

void ImportPicture(TPageEditor& page, const TQvDIB& picture)
{
    TQvDIB bitmap;
    bitmap.Assign(&picture);
    Uncompress(bitmap);
    const TQvDIB& shown = page.Picture();
    const bool asIs = HoldsSixteenColours(bitmap) && bitmap.GetWidth() == shown.GetWidth() &&
                      bitmap.GetHeight() == shown.GetHeight();
    if (!Passes(page, asIs ? CheckBitmap(bitmap, shown) : MatchBitmap(bitmap, shown), kBitmapRefused))
        return;
    if (asIs)
        StoreBitmap(page, bitmap, OpenedText("Bitmap", kClipboard));
    else
        StoreMatched(page, bitmap, MatchedText(kClipboard));
}
