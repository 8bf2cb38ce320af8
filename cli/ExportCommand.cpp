/*
 * Exports one character in one palette slot. The game file is read, the character parsed and the
 * slot checked against what the layout offers. The two target names are then settled and guarded.
 * The character is decoded into a page picture and written as a picture file, a palette file or
 * both.
 */
#include "cli/ExportCommand.h"

#include "cli/BinSupport.h"
#include "cli/FileError.h"
#include "cli/WrittenFiles.h"
#include "pictures/PictureFile.h"
#include "editors/game/CharacterPicture.h"
#include "editors/operations/ExportFiles.h"
#include "editors/game/FileWrite.h"
#include "editors/palettes/PaletteFormats.h"
#include "editors/game/PathText.h"
#include "qvdib/QvDIB.h"

const char* const kExportFooter =
    "The files are byte for byte what the window's \"Save BMP\" and \"Save Palette (PAL)\"\n"
    "write. Without --bmp and --pal both are written into the current folder under the\n"
    "names the window proposes (UNIT-1A-0.bmp, UNIT-1A-0.pal: character, then palette\n"
    "counted from 0). Existing files are replaced, read-only ones refused.\n"
    "A --bmp name ending in .png writes the picture as an indexed 4-bit PNG with the\n"
    "same 16 colours; --png does so under the proposed name (UNIT-1A-0.png).\n"
    "A --pal name ending in .gpl writes a GIMP palette, .act an Adobe colour table;\n"
    "a .pal name a RIFF palette, or a JASC palette with --pal-format jasc.\n"
    "Examples: vxr export UNIT.BIN --char 1A --palette 1\n"
    "          vxr export WLDFACE.BIN --char 0x45 --palette 2 --bmp face.bmp\n"
    "          vxr export WLDFACE.BIN --char 0x45 --palette 2 --bmp face.png";

namespace {

// The format a .pal name takes by --pal-format, a .gpl or .act name by itself.
TPaletteFormat ExportedPaletteFormat(const std::string& path, const std::string& option)
{
    // The name's own extension wins. Only when it implies no format does --pal-format count, and
    // when that names none either, the palette is RIFF; "x.pal" with no option gives RIFF.
    return PaletteFormatForName(path).value_or(PaletteFormatNamed(option).value_or(TPaletteFormat::Riff));
}

} // namespace

std::optional<std::string> PaletteFormatConflict(const ExportOptions& options)
{
    const std::optional<TPaletteFormat> named = PaletteFormatForName(options.pal);
    const std::optional<TPaletteFormat> chosen = PaletteFormatNamed(options.palFormat);
    // There is no conflict when the name implies no format (a .pal), when the option names none,
    // or when both agree. Only a .gpl or .act name meets a different option, so the closing word
    // is gpl for GIMP and act otherwise.
    if (!named || !chosen || named == chosen)
        return std::nullopt;
    return options.palFormat + " does not fit " + options.pal + ", whose name asks for " +
           (named == TPaletteFormat::Gimp ? "gpl" : "act");
}

void RunExport(const ExportOptions& options, std::ostream& out)
{
    const TGameFile file = ReadBinFile(options.bin);
    const int character = ParseCharacter(options.character);
    const int slot = ForFile(options.bin, [&] { return RequireOffered(*file.Layout, character, options.palette); });
    std::string bmp = options.bmp;
    std::string pal = options.pal;
    // The proposed names are used only when neither is given. Giving just --bmp leaves pal empty,
    // so no palette is written, and the reverse.
    if (bmp.empty() && pal.empty()) {
        bmp = ProposedExportName(options.bin, character, slot, options.png ? ".png" : ".bmp");
        pal = ProposedExportName(options.bin, character, slot, ".pal");
    }
    // Both targets are guarded before anything is decoded or saved, so a refused palette target
    // means the picture is not written either.
    for (const std::string& target : {bmp, pal})
        if (!target.empty())
            GuardSaveTarget(target);

    TQvDIB picture(false);
    MakePagePicture(picture, *file.Layout);
    DecodeCharacter(*file.Layout, file.Bytes, character, slot, picture);
    TWrittenFiles written(out, options.quiet);
    if (!bmp.empty()) {
        SaveFile(bmp, ExportedPictureBytes(picture, bmp));
        // Each file is listed right after its own save, so if the palette save then raises, the
        // picture already saved is still listed.
        written.Written(bmp, CharacterAndPalette(character, slot));
    }
    if (!pal.empty()) {
        SaveFile(pal, PaletteFileBytes(ExportedPaletteFormat(pal, options.palFormat), picture, StemOf(pal)));
        written.Written(pal, CharacterAndPalette(character, slot));
    }
}
