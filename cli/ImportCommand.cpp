#include "cli/ImportCommand.h"

#include "cli/BinSupport.h"
#include "cli/ChangeLock.h"
#include "cli/FileError.h"
#include "cli/Messages.h"
#include "cli/WrittenFiles.h"
#include "pictures/PictureFile.h"
#include "pictures/PixelLimit.h"
#include "editors/FileWrite.h"
#include "editors/ImportSequence.h"
#include "qvdib/QvDIB.h"

#include <filesystem>
#include <iostream>

namespace {

// Each imported file's rounding report, for the lines printed at the end.
using Reports = std::vector<std::string>;

// A refused file raises its refusal; a stored one notes its rounding report.
void Note(Reports& reports, const std::string& path, const TImportDone& done)
{
    if (!done.Check.Passed())
        Refuse(done.Check);
    if (!done.RoundingReport.empty())
        reports.push_back(path + ": " + done.RoundingReport);
}

// A BMP file, or a PNG file (told by its first bytes), tested as the window
// tests a bitmap it imports, or matched to the palette.
TImportDone ImportBitmap(const TImportTarget& target, const std::string& path, TBitmapFit fit)
{
    return ImportBitmapInto(target, fit, [&](TQvDIB& bitmap, const TQvDIB& shown) {
        // A picture of another size than the character's is refused from its header.
        const TDeclaredSize size{shown.GetWidth(), shown.GetHeight()};
        const TPictureRead read = ReadPictureFile(path, bitmap, kDefaultMaxPixels, size);
        if (read.NonOpaquePixels > 0)
            std::cerr << FileWarning(path, NonOpaqueWarning(read.NonOpaquePixels)) << "\n";
        return CheckBitmapFit(fit, bitmap, shown);
    });
}

} // namespace

const char* const kImportFooter =
    "Does to the file what the window's \"Import BMP...\" and \"Import PAL...\" do (the\n"
    "bitmap first when both are given) and saves it, over BIN unless --output names\n"
    "another file. A bitmap must have 16 colours and the character's size; it brings\n"
    "its colours into the chosen palette too. With --match-palette a bitmap of any\n"
    "colour depth is taken instead when every pixel's colour is one of the chosen\n"
    "palette's (\"Import BMP (match palette)...\"): its pixels take those indices and\n"
    "the palette stays as it is. Colours are rounded to the game's 32 steps; when\n"
    "that changes an imported colour, standard error says how many and by how much.\n"
    "A PNG file (told by its first bytes) is taken like a BMP: without --match-palette\n"
    "an indexed PNG of 4 or 8 bits with 16 palette entries. A PNG has alpha and a BMP\n"
    "none: pixels that were not opaque become black, with a warning.\n"
    "A refused file changes nothing; the output is replaced only when complete.\n"
    "Before BIN itself is replaced, BIN as it was read is kept beside it as BIN.bak\n"
    "(an older BIN.bak is replaced), unless --no-backup is given.\n"
    "Examples: vxr import UNIT.BIN --char 0x1A --palette 1 --bmp UNIT-1A-0.bmp\n"
    "          vxr import UNIT.BIN --char 0x1A --palette 1 --bmp painted.bmp --match-palette";

void RunImport(const ImportOptions& options, std::ostream& out, std::ostream& report)
{
    // Held even when --output names another file: the BIN is read either way.
    const TFileLock lock = LockForChange(options.bin, std::cerr);
    TBinFile file = ReadBinFile(options.bin);
    const std::vector<std::uint8_t> read = file.Bytes;
    const int character = ParseCharacter(options.character);
    const int slot = ForFile(options.bin, [&] { return RequireOffered(*file.Layout, character, options.palette); });
    const TImportTarget target{*file.Layout, file.Bytes, character, slot};
    const TBitmapFit fit = options.matchPalette ? TBitmapFit::Matched : TBitmapFit::AsIs;
    Reports reports;
    if (!options.bmp.empty())
        ForFile(options.bmp, [&] { Note(reports, options.bmp, ImportBitmap(target, options.bmp, fit)); });
    if (!options.pal.empty())
        ForFile(options.pal, [&] { Note(reports, options.pal, ImportPaletteInto(target, options.pal)); });
    const std::string& output = options.output.empty() ? options.bin : options.output;
    GuardSaveTarget(output);
    TWrittenFiles written(out, options.quiet);
    if (!options.noBackup && SavesOverBin(options.bin, options.output)) {
        KeepBackup(options.bin, read);
        written.Written(BackupName(options.bin), options.bin + " as it was before");
    }
    SaveFile(output, file.Bytes);
    written.Written(output, CharacterAndPalette(character, slot));
    for (const std::string& line : reports)
        report << line << "\n";
}
