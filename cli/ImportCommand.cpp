#include "cli/ImportCommand.h"

#include "cli/BinSupport.h"
#include "cli/ChangeLock.h"
#include "cli/FileError.h"
#include "cli/Messages.h"
#include "cli/PictureConversion.h"
#include "pictures/PictureFile.h"
#include "pictures/PixelLimit.h"
#include "editors/ImportSequence.h"
#include "editors/NewArt.h"
#include "qvdib/QvDIB.h"

#include <iostream>

namespace {

// Each imported file's rounding report, for the lines printed at the end.
using Reports = std::vector<std::string>;

// A refused file raises its refusal; a stored one notes its rounding report.
void Note(Reports& reports, const std::string& path, const TImportDone& done)
{
    if (!done.Check.Passed())
        Refuse(done.Check);
    if (!done.Warning.empty())
        std::cerr << FileWarning(path, done.Warning) << "\n";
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

TNewArtOptions NewArtOptions(const ImportOptions& options)
{
    TNewArtOptions art;
    art.Colours = options.colours;
    art.Diffuse = options.dither;
    if (options.index0 == "transparent")
        art.IndexZero = TIndexZero::Transparent;
    else if (!options.index0.empty() && ParseHexColour(options.index0, art.IndexZeroColour))
        art.IndexZero = TIndexZero::Colour;
    return art;
}

// New art of the character's size, reduced to a palette of the game's colours.
TImportDone ImportNewArt(const TImportTarget& target, const ImportOptions& options, Reports& reports)
{
    const TPictureSize size = target.Layout.PictureSize(target.Character);
    const TRgbaPixels picture =
        ReadRgbaPictureFile(options.picture, kDefaultMaxPixels, TDeclaredSize{size.Width, size.Height});
    const TNewArt art = ReduceNewArt(picture, NewArtOptions(options));
    reports.push_back(options.picture + ": a new palette of " + std::to_string(options.colours) + " colours, " +
                      PsnrText(art.Psnr) + " as the game shows it");
    return ImportNewArtInto(target, art);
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
    "A palette file is told by its content: RIFF, JASC-PAL, GIMP (.gpl) or an Adobe\n"
    "colour table (.act, 768 or 772 bytes). One of more than 16 colours gives its\n"
    "first 16, with a warning (a RIFF file without one); one of fewer is refused.\n"
    "--picture takes new art of the character's size, BMP or PNG in any depth, with\n"
    "or without alpha, and reduces it to a new palette of colours the game shows\n"
    "(\"Import Picture (new palette)...\"): the pixels and the chosen palette change,\n"
    "other palettes keep their colours for the new indices. --index0 keeps index 0\n"
    "as a colour or for the pixels less than half opaque (transparent); --colours\n"
    "uses fewer than 16; --dither diffuses the error. Standard error gives the PSNR.\n"
    "A refused file changes nothing; the output is replaced only when complete.\n"
    "Examples: vxr import UNIT.BIN --char 0x1A --palette 1 --bmp UNIT-1A-0.bmp\n"
    "          vxr import UNIT.BIN --char 0x1A --palette 1 --bmp painted.bmp --match-palette\n"
    "          vxr import UNIT.BIN --char 0x1A --palette 1 --picture art.png --index0 transparent";

void RunImport(const ImportOptions& options, std::ostream& report)
{
    // Held even when --output names another file: the BIN is read either way.
    const TFileLock lock = LockForChange(options.bin, std::cerr);
    TBinFile file = ReadBinFile(options.bin);
    const int character = ParseCharacter(options.character);
    const int slot = ForFile(options.bin, [&] { return RequireOffered(*file.Layout, character, options.palette); });
    const TImportTarget target{*file.Layout, file.Bytes, character, slot};
    const TBitmapFit fit = options.matchPalette ? TBitmapFit::Matched : TBitmapFit::AsIs;
    Reports reports;
    if (!options.bmp.empty())
        ForFile(options.bmp, [&] { Note(reports, options.bmp, ImportBitmap(target, options.bmp, fit)); });
    if (!options.picture.empty())
        ForFile(options.picture, [&] { Note(reports, options.picture, ImportNewArt(target, options, reports)); });
    if (!options.pal.empty())
        ForFile(options.pal, [&] { Note(reports, options.pal, ImportPaletteInto(target, options.pal)); });
    const std::string& output = options.output.empty() ? options.bin : options.output;
    GuardSaveTarget(output);
    SaveFile(output, file.Bytes);
    for (const std::string& line : reports)
        report << line << "\n";
}
