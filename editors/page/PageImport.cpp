#include "editors/page/PageImport.h"

#include "editors/art/BitmapImport.h"
#include "editors/operations/ImportSequence.h"
#include "editors/art/NewArt.h"
#include "pictures/PictureFile.h"
#include "pictures/PixelLimit.h"
#include "editors/page/PageEditor.h"
#include "editors/game/PathText.h"
#include "editors/page/RefusalBoxes.h"
#include "pictures/PictureFile.h"
#include "pictures/PngFile.h"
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

// Runs the import on a copy of the page's bytes. A refusal shows its box and
// the status text and changes nothing; a stored import becomes one change
// that can be undone, and the window shows its rounding report.
bool ApplyImport(TPageEditor& page, const std::string& what, const char* refusedStatus,
                 const std::function<TImportDone(const TImportTarget&)>& import)
{
    std::vector<std::uint8_t> bytes(page.Buffer().begin(), page.Buffer().end());
    const TImportDone done = import({page.Layout(), bytes, page.ChosenCharacter(), page.ChosenSlot()});
    if (!done.Check.Passed()) {
        ShowRefusal(page.Port(), done.Check);
        page.Port().SetStatusText(refusedStatus);
        return false;
    }
    page.ChangeBuffer(what + done.How,
                      [&bytes](std::span<std::uint8_t> buffer) { std::ranges::copy(bytes, buffer.begin()); });
    if (!done.Notes.empty())
        page.Port().SetStatusText(what + done.How + done.Notes);
    page.Port().SetRoundingReport(done.RoundingReport);
    if (!done.Warning.empty())
        page.Port().SetStatusText(what + "; " + done.Warning);
    return true;
}

// The palette order question in the window's box with Yes, No and Cancel.
TBitmapChoices WindowChoices(TPageEditor& page, TBitmapFit fit)
{
    WindowPort& port = page.Port();
    const auto ask = [&port](const std::string& question) {
        switch (port.AskYesNoCancel(question)) {
        case TYesNoCancel::Yes: return TOrderChoice::Renumber;
        case TYesNoCancel::No: return TOrderChoice::AsIs;
        case TYesNoCancel::Cancel: break;
        }
        return TOrderChoice::Cancel;
    };
    return TBitmapChoices{fit, ask, page.Status().TransparentIndex0};
}

void ImportBitmapFileAs(TPageEditor& page, const std::string& path, TBitmapFit fit)
{
    const TBitmapChoices choices = WindowChoices(page, fit);
    const auto read = [&path](TQvDIB& bitmap, TTransparentPixels& transparent, const TDeclaredSize& size) {
        ReadImportPicture(path, bitmap, transparent, size);
    };
    if (ApplyImport(page, OpenedText("Bitmap", FileNameOf(path)), kBitmapRefused,
                    [&](const TImportTarget& target) { return ImportBitmapInto(target, choices, read); }))
        page.Status().WorkUserDir = FolderOf(path);
}

} // namespace

void ImportFile(TPageEditor& page, const std::string& path, TImportKind expected)
{
    const TFileKind kind = RecogniseFile(path);
    if (kind == TFileKind::UnitBin || kind == TFileKind::WldfBin) {
        page.Port().ShowError("\r\nThe file is " + FileKindText(kind) + ", not a picture or palette; File > Open opens it.");
        page.Port().SetStatusText(expected == TImportKind::Bitmap ? kBitmapRefused : "Could not load palette.");
        return;
    }
    if (ImportKindOf(kind).value_or(expected) == TImportKind::Bitmap)
        ImportBitmapFile(page, path);
    else
        ImportPaletteFile(page, path);
}

void ImportBitmapFile(TPageEditor& page, const std::string& path)
{
    ImportBitmapFileAs(page, path, TBitmapFit::Auto);
}

void ImportMatchedBitmapFile(TPageEditor& page, const std::string& path)
{
    ImportBitmapFileAs(page, path, TBitmapFit::Matched);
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
    try {
        source = ReadRgbaPictureFile(path, kDefaultMaxPixels, TDeclaredSize{size.Width, size.Height});
    } catch (const EPictureSize&) {
        ShowRefusal(page.Port(), RefusedCheck(-22, "\r\nBitmap has wrong resolution."));
        page.Port().SetStatusText(kBitmapRefused);
        return;
    }
    const TImportTarget chosen{page.Layout(), page.Buffer(), character, page.ChosenSlot()};
    const TNewArtPreview preview{source,
                                 [&](const TNewArtOptions& options) { return ReduceNewArtFor(chosen, source, options); },
                                 page.Layout().SlotsOffered(character) > 1};
    const std::optional<TNewArt> art = page.Port().PreviewNewArt(preview);
    if (!art)
        return;
    if (ApplyImport(page, OpenedText("Picture", FileNameOf(path)) + " with a new palette", kBitmapRefused,
                    [&art](const TImportTarget& target) { return ImportNewArtInto(target, *art); }))
        page.Status().WorkUserDir = FolderOf(path);
}

void ImportPicture(TPageEditor& page, const TQvDIB& picture)
{
    const TBitmapChoices choices = WindowChoices(page, TBitmapFit::Auto);
    const auto read = [&picture](TQvDIB& bitmap, TTransparentPixels&, const TDeclaredSize&) { bitmap.Assign(&picture); };
    ApplyImport(page, OpenedText("Bitmap", kClipboard), kBitmapRefused,
                [&](const TImportTarget& target) { return ImportBitmapInto(target, choices, read); });
}
