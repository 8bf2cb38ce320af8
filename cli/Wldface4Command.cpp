/*
 * Writes the last part of a WLDFACE.BIN as a file of its own. It reads the BIN file, refuses any
 * file whose layout is not the WLDFACE one, and checks the output. It then saves the fixed byte
 * slice and reports which characters it holds.
 */
#include "cli/Wldface4Command.h"

#include "cli/BinSupport.h"
#include "cli/FileError.h"
#include "cli/WrittenFiles.h"
#include "editors/game/FileWrite.h"
#include "editors/operations/FileRouting.h"
#include "editors/game/WldfLayout.h"

const char* const kWldface4Footer =
    "Writes bytes 0x18000 to 0x1FFFF of WLDFACE.BIN (characters 78 to 9F with their\n"
    "palettes) as a file of 32,768 bytes, as the window's \"Save WLDFACE4.BIN\" does.\n"
    "Example: vxr wldface4 WLDFACE.BIN WLDFACE4.BIN";

void RunWldface4(const Wldface4Options& options, std::ostream& out)
{
    const TGameFile file = ReadBinFile(options.bin);
    if (file.Layout != &kWldfLayout) // a UNIT.BIN has the wrong size for this verb
        throw EFileError(options.bin, std::string(kFileSizeIncorrect).substr(2));
    GuardSaveTarget(options.output);
    // The span views the file's bytes directly, so the saved data is exactly that slice of the
    // file as read.
    SaveFile(options.output, std::span(file.Bytes).subspan(kWldface4Offset, kWldface4Size));
    // The report runs from the first character held in the slice to the layout's last character.
    TWrittenFiles(out, options.quiet).Written(options.output, CharacterRange(kWldface4FirstCharacter, kWldfLayout.CharacterCount - 1));
}
