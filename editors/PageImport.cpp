/*
 * Drives the page's imports from a source already chosen. Each import builds a read or store step,
 * and ApplyImport runs it on a copy of the page buffer. A refusal leaves the page untouched, and a
 * pass becomes one ChangeBuffer step. A successful file import also remembers the file's folder as
 * the work folder. New art passes through the port's preview before anything is stored.
 */
#include "editors/PageImport.h"

#include "editors/BitmapImport.h"
#include "editors/ImportSequence.h"
#include "editors/NewArt.h"
#include "pictures/PictureFile.h"
#include "pictures/PixelLimit.h"
#include "editors/PageEditor.h"
#include "editors/PathText.h"
#include "editors/RefusalBoxes.h"
#include "qvdib/QvDIB.h"

#include <algorithm>
#include <vector>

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

// Runs the import on a copy of the page's bytes. A refusal shows its box and
// the status text and changes nothing; a stored import becomes one change
// that can be undone, and the window shows its rounding report.
bool ApplyImport(TPageEditor& page, const std::string& what, const char* refusedStatus,
                 const std::function<TImportDone(const TImportTarget&)>& import)
{
    // The import writes into this copy; the page's buffer changes only through ChangeBuffer below.
    std::vector<std::uint8_t> bytes(page.Buffer().begin(), page.Buffer().end());
    const TImportDone done = import({page.Layout(), bytes, page.ChosenCharacter(), page.ChosenSlot()});
    if (!done.Check.Passed()) {
        ShowRefusal(page.Port(), done.Check);
        page.Port().SetStatusText(refusedStatus);
        return false;
    }
    // The whole copy overwrites the buffer inside ChangeBuffer, which takes it as one step under
    // the name what.
    page.ChangeBuffer(what, [&bytes](std::span<std::uint8_t> buffer) { std::ranges::copy(bytes, buffer.begin()); });
    page.Port().SetRoundingReport(done.RoundingReport);
    // A warning is added after the step's name in the status text.
    if (!done.Warning.empty())
        page.Port().SetStatusText(what + "; " + done.Warning);
    return true;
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
    const auto read = [&path](TQvDIB& bitmap, const TQvDIB& shown) { return LoadBitmapChecked(path, bitmap, shown); };
    if (ApplyImport(page, OpenedText("Bitmap", FileNameOf(path)), kBitmapRefused,
                    [&read](const TImportTarget& target) { return ImportBitmapInto(target, TBitmapFit::AsIs, read); }))
        page.Status().WorkUserDir = FolderOf(path);
}

void ImportMatchedBitmapFile(TPageEditor& page, const std::string& path)
{
    const auto read = [&path](TQvDIB& bitmap, const TQvDIB& shown) { return LoadBitmapMatched(path, bitmap, shown); };
    if (ApplyImport(page, MatchedText(FileNameOf(path)), kBitmapRefused,
                    [&read](const TImportTarget& target) { return ImportBitmapInto(target, TBitmapFit::Matched, read); }))
        page.Status().WorkUserDir = FolderOf(path);
}

void ImportPaletteFile(TPageEditor& page, const std::string& path)
{
    if (ApplyImport(page, OpenedText("Palette", FileNameOf(path)), "Could not load palette.",
                    [&path](const TImportTarget& target) { return ImportPaletteInto(target, path); }))
        page.Status().WorkUserDir = FolderOf(path);
}

void ImportNewArtFile(TPageEditor& page, const std::string& path)
{
    const int character = page.ChosenCharacter();
    const TPictureSize size = page.Layout().PictureSize(character);
    TRgbaPixels source;
    // An EPictureSize from the read is shown as the wrong-resolution refusal and leaves the page
    // as it was; other exceptions pass on to the caller.
    try {
        source = ReadRgbaPictureFile(path, kDefaultMaxPixels, TDeclaredSize{size.Width, size.Height});
    } catch (const EPictureSize&) {
        ShowRefusal(page.Port(), RefusedCheck(-22, "\r\nBitmap has wrong resolution."));
        page.Port().SetStatusText(kBitmapRefused);
        return;
    }
    // The preview gets the source and a reducer bound to it, and is told whether the character
    // offers more than one palette slot.
    const TNewArtPreview preview{source, [&source](const TNewArtOptions& options) { return ReduceNewArt(source, options); },
                                 page.Layout().SlotsOffered(character) > 1};
    const std::optional<TNewArt> art = page.Port().PreviewNewArt(preview);
    // No art means the preview was cancelled: nothing is stored and no status is set.
    if (!art)
        return;
    if (ApplyImport(page, OpenedText("Picture", FileNameOf(path)) + " with a new palette", kBitmapRefused,
                    [&art](const TImportTarget& target) { return ImportNewArtInto(target, *art); }))
        page.Status().WorkUserDir = FolderOf(path);
}

void ImportPicture(TPageEditor& page, const TQvDIB& picture)
{
    TQvDIB source(false);
    source.Assign(&picture);
    Uncompress(source);
    // Taken as it is when it could be a 16-colour file of the character's size.
    const TQvDIB& shown = page.Picture();
    // For example, a 16-colour picture of 32 x 48 on a 32 x 48 character goes the AsIs way; the
    // same picture at 64 x 48 goes through palette matching.
    const bool asIs = HoldsSixteenColours(source) && source.GetWidth() == shown.GetWidth() &&
                      source.GetHeight() == shown.GetHeight();
    const TBitmapFit fit = asIs ? TBitmapFit::AsIs : TBitmapFit::Matched;
    // The read step copies the clipboard picture into the bitmap that ImportBitmapInto provides
    // and checks it by the fit chosen above, as a file read would.
    const auto read = [&source, fit](TQvDIB& bitmap, const TQvDIB& character) {
        bitmap.Assign(&source);
        return CheckBitmapFit(fit, bitmap, character);
    };
    // The result is not needed: a refusal has already shown its box, and no folder is remembered
    // for the clipboard.
    ApplyImport(page, asIs ? OpenedText("Bitmap", kClipboard) : MatchedText(kClipboard), kBitmapRefused,
                [&read, fit](const TImportTarget& target) { return ImportBitmapInto(target, fit, read); });
}
