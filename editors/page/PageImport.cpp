/*
 * Each import runs through ApplyImport, which works on a copy of the page's bytes so that a
 * refusal leaves the buffer as it was. A file import first asks ImportKindFor what the content is,
 * and its status texts follow that kind, not the command's. The palette order question reaches the
 * window's Yes, No and Cancel box through WindowChoices. New art goes through a modal preview, and
 * only the result accepted there is applied. After a stored file import, the file's folder becomes
 * the folder the next dialog opens in.
 */
#include "editors/page/PageImport.h"

#include "editors/art/NewArt.h"
#include "editors/game/PathText.h"
#include "editors/operations/ImportSequence.h"
#include "editors/page/PageEditor.h"
#include "editors/page/RefusalBoxes.h"
#include "pictures/PictureFile.h"
#include "qvdib/QvDIB.h"

#include <algorithm>
#include <vector>

namespace {

// Status texts left after a refused bitmap or palette import; the clipboard name stands where a
// file name would.
constexpr const char* kBitmapRefused = "Could not load bitmap";
constexpr const char* kPaletteRefused = "Could not load palette.";
constexpr const char* kClipboard = "clipboard";

// For example "Bitmap" and "a.bmp" give "Bitmap (a.bmp) opened".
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
    // The import writes into this copy; the page's own buffer changes only through ChangeBuffer
    // below.
    std::vector<std::uint8_t> bytes(page.Buffer().begin(), page.Buffer().end());
    const TImportDone done = import({page.Layout(), bytes, page.ChosenCharacter(), page.ChosenSlot()});
    // ShowRefusal shows no box for a question the user declined, but the status text is still set.
    if (!done.Check.Passed()) {
        ShowRefusal(page.Port(), done.Check);
        page.Port().SetStatusText(refusedStatus);
        return false;
    }
    // The change is named by what plus how the import went, and the lambda copies the imported
    // bytes over the buffer.
    page.ChangeBuffer(what + done.How,
                      [&bytes](std::span<std::uint8_t> buffer) { std::copy(bytes.begin(), bytes.end(), buffer.begin()); });
    // A warning, set after any notes, replaces them in the status bar.
    if (!done.Notes.empty())
        page.Port().SetStatusText(what + done.How + done.Notes);
    // Set even when empty, which clears the rounding panel left by an earlier import.
    page.Port().SetRoundingReport(done.RoundingReport);
    if (!done.Warning.empty())
        page.Port().SetStatusText(what + "; " + done.Warning);
    return true;
}

// The palette order question in the window's box with Yes, No and Cancel.
TBitmapChoices WindowChoices(TPageEditor& page, TBitmapFit fit)
{
    // Yes renumbers, No keeps the order; Cancel, and any value outside the enum, cancels.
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

// The one import of a file (ImportFileInto), opened once; the status texts
// follow the import its content gets.
void ImportSourceFile(TPageEditor& page, TSourceFile& source, TImportKind expected, TBitmapFit fit)
{
    // The reference stays valid while source does, which outlives every use here.
    const std::string& path = source.Path;
    const std::optional<TImportKind> kind = ImportKindFor(source, expected);
    // No import fits this content: the error box names the file's kind, and the status text
    // follows the command expected.
    if (!kind) {
        page.Port().ShowError("\r\nThe file is " + FileKindText(source.Kind) +
                              ", not a picture or palette; File > Open opens it.");
        page.Port().SetStatusText(expected == TImportKind::Bitmap ? kBitmapRefused : kPaletteRefused);
        return;
    }
    // A palette file chosen through "Import BMP..." is thus reported as "Palette (x.pal) opened".
    const bool bitmap = *kind == TImportKind::Bitmap;
    const TBitmapChoices choices = WindowChoices(page, fit);
    if (ApplyImport(page, OpenedText(bitmap ? "Bitmap" : "Palette", FileNameOf(path)),
                    bitmap ? kBitmapRefused : kPaletteRefused,
                    [&](const TImportTarget& target) { return ImportFileInto(target, source, expected, choices); }))
        page.Status().WorkUserDir = FolderOf(path);
}

} // namespace

// Both ImportFile forms use the automatic fit; only ImportMatchedBitmapFile asks for matching.
void ImportFile(TPageEditor& page, const std::string& path, TImportKind expected)
{
    TSourceFile source = OpenSourceFile(path);
    ImportSourceFile(page, source, expected, TBitmapFit::Auto);
}

void ImportFile(TPageEditor& page, TSourceFile& source, TImportKind expected)
{
    ImportSourceFile(page, source, expected, TBitmapFit::Auto);
}

void ImportBitmapFile(TPageEditor& page, const std::string& path)
{
    ImportFile(page, path, TImportKind::Bitmap);
}

void ImportMatchedBitmapFile(TPageEditor& page, const std::string& path)
{
    TSourceFile source = OpenSourceFile(path);
    ImportSourceFile(page, source, TImportKind::Bitmap, TBitmapFit::Matched);
}

void ImportPaletteFile(TPageEditor& page, const std::string& path)
{
    ImportFile(page, path, TImportKind::Palette);
}

void ImportNewArtFile(TPageEditor& page, const std::string& path)
{
    // This target views the page's buffer itself and serves only to read and preview; the stored
    // change still goes through ApplyImport.
    const int character = page.ChosenCharacter();
    const TImportTarget chosen{page.Layout(), page.Buffer(), character, page.ChosenSlot()};
    TSourceFile file = OpenSourceFile(path);
    const TArtSource source = ReadArtSource(chosen, file);
    if (!source.Check.Passed()) {
        ShowRefusal(page.Port(), source.Check);
        page.Port().SetStatusText(kBitmapRefused);
        return;
    }
    // The reduction captures by reference, which holds because PreviewNewArt is modal and returns
    // before this function does.
    const TNewArtPreview preview{
        source.Picture,
        [&](const TNewArtOptions& options) { return ReduceNewArtFor(chosen, source.Picture, options); },
        page.Layout().SlotsOffered(character) > 1};
    const std::optional<TNewArt> art = page.Port().PreviewNewArt(preview);
    // Cancel in the preview leaves buffer and status text as they were.
    if (!art)
        return;
    if (ApplyImport(page, OpenedText("Picture", FileNameOf(path)) + " with a new palette", kBitmapRefused,
                    [&art](const TImportTarget& target) { return ImportNewArtInto(target, *art); }))
        page.Status().WorkUserDir = FolderOf(path);
}

// The clipboard has no folder, so WorkUserDir stays unchanged.
void ImportPicture(TPageEditor& page, const TQvDIB& picture)
{
    const TBitmapChoices choices = WindowChoices(page, TBitmapFit::Auto);
    // The reader ignores transparent pixels and declared size and takes the clipboard picture as
    // the bitmap.
    const auto read = [&picture](TQvDIB& bitmap, TTransparentPixels&, const TDeclaredSize&) { bitmap.Assign(&picture); };
    ApplyImport(page, OpenedText("Bitmap", kClipboard), kBitmapRefused,
                [&](const TImportTarget& target) { return ImportBitmapInto(target, choices, read); });
}
