#include "cli/ExportCommand.h"

#include "cli/BinSupport.h"
#include "cli/FileError.h"
#include "cli/WrittenFiles.h"
#include "pictures/PictureFile.h"
#include "editors/CharacterPicture.h"
#include "editors/FileWrite.h"
#include "editors/RiffPalette.h"
#include "qvdib/QvDIB.h"

const char* const kExportFooter =
    "The files are byte for byte what the window's \"Save BMP\" and \"Save Palette (PAL)\"\n"
    "write. Without --bmp and --pal both are written into the current folder under the\n"
    "names the window proposes (UNIT-1A-0.bmp, UNIT-1A-0.pal: character, then palette\n"
    "counted from 0). Existing files are replaced, read-only ones refused.\n"
    "A --bmp name ending in .png writes the picture as an indexed 4-bit PNG with the\n"
    "same 16 colours; --png does so under the proposed name (UNIT-1A-0.png).\n"
    "Examples: vxr export UNIT.BIN --char 1A --palette 1\n"
    "          vxr export WLDFACE.BIN --char 0x45 --palette 2 --bmp face.bmp\n"
    "          vxr export WLDFACE.BIN --char 0x45 --palette 2 --bmp face.png";

void RunExport(const ExportOptions& options, std::ostream& out)
{
    const TBinFile file = ReadBinFile(options.bin);
    const int character = ParseCharacter(options.character);
    const int slot = ForFile(options.bin, [&] { return RequireOffered(*file.Layout, character, options.palette); });
    std::string bmp = options.bmp;
    std::string pal = options.pal;
    if (bmp.empty() && pal.empty()) {
        bmp = ProposedExportName(options.bin, character, slot, options.png ? ".png" : ".bmp");
        pal = ProposedExportName(options.bin, character, slot, ".pal");
    }
    for (const std::string& target : {bmp, pal})
        if (!target.empty())
            GuardSaveTarget(target);

    TQvDIB picture(false);
    MakePagePicture(picture, *file.Layout);
    DecodeCharacter(*file.Layout, file.Bytes, character, slot, picture);
    TWrittenFiles written(out, options.quiet);
    if (!bmp.empty()) {
        SaveFile(bmp, ExportedPictureBytes(picture, bmp));
        written.Written(bmp, CharacterAndPalette(character, slot));
    }
    if (!pal.empty()) {
        SaveFile(pal, RiffPaletteBytes(picture));
        written.Written(pal, CharacterAndPalette(character, slot));
    }
}
