#include "editors/page/PageTransfer.h"

#include "editors/game/CharacterPicture.h"
#include "editors/operations/ExportFiles.h"
#include "editors/page/FileChoice.h"
#include "editors/game/FileWrite.h"
#include "editors/page/PageEditor.h"
#include "editors/page/PageImport.h"
#include "editors/palettes/PaletteFormats.h"
#include "editors/game/PathText.h"
#include "editors/page/RefusalBoxes.h"
#include "editors/page/WindowSave.h"

#include <algorithm>
#include <functional>

namespace {

constexpr const char* kBitmapFilter = "16 color bitmap (*.BMP)|*.bmp";
// New art comes as a paint program saves it.
constexpr const char* kNewArtFilter = "Picture (*.PNG, *.BMP)|*.png;*.bmp";
// "Import PAL..." reads every format by content (the RIFF filter first, as it
// always was); "Save Palette (PAL)" writes the one chosen as file type, RIFF first.
constexpr const char* kPaletteOpenFilter =
    "RIFF palette (*.PAL)|*.pal|Palette, any format (*.PAL, *.GPL, *.ACT)|*.pal;*.gpl;*.act";
constexpr const char* kPaletteSaveFilter =
    "RIFF palette (*.PAL)|*.pal|JASC palette (*.PAL)|*.pal|GIMP palette (*.GPL)|*.gpl|Adobe colour table (*.ACT)|*.act";
constexpr TPaletteFormat kSaveFormats[] = {TPaletteFormat::Riff, TPaletteFormat::Jasc, TPaletteFormat::Gimp,
                                           TPaletteFormat::Act};
// Palette matching takes a bitmap of any colour depth.
constexpr const char* kAnyBitmapFilter = "Bitmap, any colours (*.BMP)|*.bmp";
// The bitmap imports take PNG pictures too, listed after the BMP filter.
constexpr const char* kPngFilter = "|PNG picture (*.PNG)|*.png";

// Shows the save dialog with the proposed export name and runs the save
// guard; the chosen path, or empty when the user cancelled or the guard
// refused (then the status says so).
std::string ChooseExportTarget(TPageEditor& page, const char* filter, const std::string& extension,
                               const std::string& notSaved)
{
    WindowPort& port = page.Port();
    TFileDialogSettings& dialog = PrepareDialog(port, TFileDialog::svdF, filter, extension, page.Status().WorkUserDir);
    dialog.FileName = ProposedExportName(page.FileName(), page.ChosenCharacter(), page.ChosenSlot(), extension);
    const std::string path = ChooseFile(port, TFileDialog::svdF);
    if (path.empty())
        return {};
    if (!ConfirmSaveTarget(port, path, true)) {
        port.SetStatusText(notSaved);
        return {};
    }
    return path;
}

std::string ChooseImportSource(TPageEditor& page, TFileDialog which, const std::string& filter,
                               const std::string& extension)
{
    TFileDialogSettings& dialog = PrepareDialog(page.Port(), which, filter, extension, page.Status().WorkUserDir);
    KeepFileNameWithExtension(dialog, extension);
    return ChooseFile(page.Port(), which);
}

// The bytes of the exported file, which may depend on its name.
using TExportBytes = std::function<std::vector<std::uint8_t>(const std::string& path, const TQvDIB& picture)>;

// An export: the save dialog with the proposed name, the save guard, the
// file's bytes written, and the status text that says how it went.
void Export(TPageEditor& page, const char* filter, const std::string& extension, const std::string& what,
            const TExportBytes& bytes)
{
    const std::string notSaved = what + " was not saved.";
    const std::string path = ChooseExportTarget(page, filter, extension, notSaved);
    if (path.empty() || !SaveForWindow(page.Port(), path, bytes(path, page.Picture()), notSaved))
        return;
    page.Status().WorkUserDir = FolderOf(path);
    page.Port().SetStatusText(what + " (" + FileNameOf(path) + ") saved");
}

} // namespace

void SaveBmp(TPageEditor& page)
{
    Export(page, kBitmapFilter, ".bmp", "Bitmap", [](const std::string&, const TQvDIB& picture) { return BitmapFileBytes(picture); });
}

void SavePal(TPageEditor& page)
{
    Export(page, kPaletteSaveFilter, ".pal", "Palette", [&page](const std::string& path, const TQvDIB& picture) {
        // A .gpl or .act name says its format; a .pal name takes the chosen file type.
        const int type = std::clamp(page.Port().Dialog(TFileDialog::svdF).FilterIndex, 0, 3);
        const TPaletteFormat format = PaletteFormatForName(path).value_or(kSaveFormats[type]);
        return PaletteFileBytes(format, picture, StemOf(path));
    });
}

void LoadBmp(TPageEditor& page)
{
    const std::string filter = std::string(page.BitmapImportFilter()) + kPngFilter;
    const std::string path = ChooseImportSource(page, TFileDialog::opidF, filter, ".bmp");
    if (!path.empty())
        ImportFile(page, path, TImportKind::Bitmap);
}

void LoadBmpMatched(TPageEditor& page)
{
    const std::string path =
        ChooseImportSource(page, TFileDialog::opidF, std::string(kAnyBitmapFilter) + kPngFilter, ".bmp");
    if (!path.empty())
        ImportMatchedBitmapFile(page, path);
}

void LoadPal(TPageEditor& page)
{
    const std::string path = ChooseImportSource(page, TFileDialog::opdF, kPaletteOpenFilter, ".pal");
    if (!path.empty())
        ImportFile(page, path, TImportKind::Palette);
}

void LoadNewArt(TPageEditor& page)
{
    const std::string path = ChooseImportSource(page, TFileDialog::opidF, kNewArtFilter, ".png");
    if (!path.empty())
        ImportNewArtFile(page, path);
}
