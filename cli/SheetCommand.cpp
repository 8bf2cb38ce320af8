/*
 * Makes a contact-sheet picture of a game file and saves it. The BIN file is read and the output
 * name checked before anything is drawn. The sheet is drawn into a picture using the file's layout
 * and bytes. It is then encoded as BMP or PNG according to the output name and saved. One line
 * reports the character range written.
 */
#include "cli/SheetCommand.h"

#include "cli/BinSupport.h"
#include "cli/FileError.h"
#include "cli/WrittenFiles.h"
#include "pictures/PictureFile.h"
#include "editors/game/ContactSheet.h"
#include "editors/game/FileWrite.h"
#include "qvdib/QvDIB.h"

const char* const kSheetFooter =
    "Sixteen characters a row in character order (a row starts at each multiple of\n"
    "0x10), each in its first palette; a character that offers more palettes shows\n"
    "them below, one row per palette. Pictures sit centred in cells of the file's\n"
    "largest picture size, 4 pixels apart on dark grey; --scale enlarges it all.\n"
    "OUT is replaced only once it is completely written; a name ending in .png writes\n"
    "an RGB PNG instead of a BMP.\n"
    "Example: vxr sheet WLDFACE.BIN faces.bmp --scale 2";

void RunSheet(const SheetOptions& options, std::ostream& out)
{
    const TGameFile file = ReadBinFile(options.bin);
    // The output target is checked before the sheet is drawn, so a refused target costs no
    // drawing.
    GuardSaveTarget(options.output);
    TQvDIB sheet(false);
    // Memory for the sheet that cannot be had is told as a failure of OUT.
    ForFile(options.output, [&] { DrawContactSheet(*file.Layout, file.Bytes, options.scale, sheet); });
    SaveFile(options.output, PictureFileBytes(sheet, *FormatForName(options.output)));
    // The range covers every character of the layout, from 0 to CharacterCount-1; a count of 0x52,
    // for example, reports "characters 00 to 51".
    TWrittenFiles(out, options.quiet).Written(options.output, CharacterRange(0, file.Layout->CharacterCount - 1));
}
