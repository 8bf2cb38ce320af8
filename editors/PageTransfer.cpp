#include "editors/PageTransfer.h"

#include "editors/CharacterPicture.h"
#include "editors/FileChoice.h"
#include "editors/FileWrite.h"
#include "editors/PageEditor.h"
#include "editors/PageImport.h"
#include "editors/PathText.h"
#include "editors/RefusalBoxes.h"
#include "editors/RiffPalette.h"
#include "editors/WindowSave.h"

namespace {

constexpr const char* kBitmapFilter = "16 color bitmap (*.BMP)|*.bmp";
constexpr const char* kPaletteFilter = "RIFF palette (*.PAL)|*.pal";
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

// An export: the save dialog with the proposed name, the save guard, the
// file's bytes written, and the status text that says how it went.
void Export(TPageEditor& page, const char* filter, const std::string& extension, const std::string& what,
            std::vector<std::uint8_t> (*bytes)(const TQvDIB& picture))
{
    const std::string notSaved = what + " was not saved.";
    const std::string path = ChooseExportTarget(page, filter, extension, notSaved);
    if (path.empty() || !SaveForWindow(page.Port(), path, bytes(page.Picture()), notSaved))
        return;
    page.Status().WorkUserDir = FolderOf(path);
    page.Port().SetStatusText(what + " (" + FileNameOf(path) + ") saved");
}

std::vector<std::uint8_t> PaletteFileBytes(const TQvDIB& picture)
{
    const TRiffPaletteBytes bytes = RiffPaletteBytes(picture);
    return {bytes.begin(), bytes.end()};
}

} // namespace

void SaveBmp(TPageEditor& page)
{
    Export(page, kBitmapFilter, ".bmp", "Bitmap", BitmapFileBytes);
}

void SavePal(TPageEditor& page)
{
    Export(page, kPaletteFilter, ".pal", "Palette", PaletteFileBytes);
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
    const std::string path = ChooseImportSource(page, TFileDialog::opdF, kPaletteFilter, ".pal");
    if (!path.empty())
        ImportFile(page, path, TImportKind::Palette);
}
