#include "cli/ImportCommand.h"

#include "cli/BinSupport.h"
#include "cli/ChangeLock.h"
#include "cli/FileError.h"
#include "cli/Messages.h"
#include "pictures/PictureFile.h"
#include "pictures/PixelLimit.h"
#include "editors/BitmapImport.h"
#include "editors/CharacterPicture.h"
#include "editors/ColourRounding.h"
#include "editors/FileWrite.h"
#include "editors/RiffPalette.h"
#include "qvdib/QvDIB.h"

#include <iostream>

namespace {

// Each imported file's rounding report, for the lines printed at the end.
using Reports = std::vector<std::string>;

void NoteRounding(Reports& reports, const std::string& path, const TQvDIB& colours)
{
    const std::string report = RoundingReport(MeasureRounding(colours));
    if (!report.empty())
        reports.push_back(path + ": " + report);
}

// A BMP file, or a PNG file (told by its first bytes), tested as the window
// tests a bitmap it imports, or matched to the palette.
int LoadImportedBitmap(ShellBoxes& boxes, const std::string& path, TQvDIB& bitmap, const TQvDIB& shown, bool match)
{
    const TPictureRead read = ReadPictureFile(path, bitmap, kDefaultMaxPixels);
    if (read.NonOpaquePixels > 0)
        std::cerr << FileWarning(path, NonOpaqueWarning(read.NonOpaquePixels)) << "\n";
    return match ? MatchBitmap(boxes, bitmap, shown) : CheckBitmap(boxes, bitmap, shown);
}

void ImportBitmap(TBinFile& file, int character, int slot, const std::string& path, bool match, Reports& reports)
{
    TQvDIB shown(false); // the character as the window would show it: the size and palette a bitmap meets
    MakePagePicture(shown, *file.Layout);
    DecodeCharacter(*file.Layout, file.Bytes, character, slot, shown);
    ShellBoxes boxes;
    TQvDIB bitmap(false);
    if (LoadImportedBitmap(boxes, path, bitmap, shown, match) < 0)
        boxes.Refuse();
    if (match) {
        StoreCharacterPixels(*file.Layout, file.Bytes, character, bitmap);
        return;
    }
    NoteRounding(reports, path, bitmap);
    StoreCharacterPicture(*file.Layout, file.Bytes, character, slot, bitmap);
}

void ImportPalette(TBinFile& file, int character, int slot, const std::string& path, Reports& reports)
{
    ShellBoxes boxes;
    TQvDIB palette(false);
    palette.SetPixelFormat(TQvPixelFormat::qvPf4Bit);
    palette.SetPaletteSize(16);
    if (ReadRiffPalette(boxes, palette, path) < 0)
        boxes.Refuse();
    NoteRounding(reports, path, palette);
    file.Layout->StorePalette(palette, file.Bytes, character, slot);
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
    "Examples: vxr import UNIT.BIN --char 0x1A --palette 1 --bmp UNIT-1A-0.bmp\n"
    "          vxr import UNIT.BIN --char 0x1A --palette 1 --bmp painted.bmp --match-palette";

void RunImport(const ImportOptions& options, std::ostream& report)
{
    // Held even when --output names another file: the BIN is read either way.
    const TFileLock lock = LockForChange(options.bin, std::cerr);
    TBinFile file = ReadBinFile(options.bin);
    const int character = ParseCharacter(options.character);
    const int slot = ForFile(options.bin, [&] { return RequireOffered(*file.Layout, character, options.palette); });
    Reports reports;
    if (!options.bmp.empty())
        ForFile(options.bmp, [&] { ImportBitmap(file, character, slot, options.bmp, options.matchPalette, reports); });
    if (!options.pal.empty())
        ForFile(options.pal, [&] { ImportPalette(file, character, slot, options.pal, reports); });
    const std::string& output = options.output.empty() ? options.bin : options.output;
    GuardSaveTarget(output);
    SaveFile(output, file.Bytes);
    for (const std::string& line : reports)
        report << line << "\n";
}
