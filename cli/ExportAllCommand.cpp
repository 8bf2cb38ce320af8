/*
 * Exports every character of a game file in every palette slot it offers. PlanExports lists each
 * character and slot with its picture and palette names in DIR, and every target is guarded before
 * any picture is made. All files are then built in memory and saved by ReplaceFiles as one batch.
 * Only after the whole batch succeeds is each file listed as written.
 */
#include "cli/ExportAllCommand.h"

#include "cli/BinSupport.h"
#include "cli/FileError.h"
#include "cli/FileBatch.h"
#include "cli/WrittenFiles.h"
#include "editors/game/CharacterPicture.h"
#include "editors/operations/ExportFiles.h"
#include "editors/game/FileWrite.h"
#include "editors/palettes/RiffPalette.h"
#include "platform/Folders.h"
#include "qvdib/QvDIB.h"

#include <filesystem>

namespace {

// One planned pair of files for one character in one slot: the picture path (.bmp or .png) and its
// RIFF palette path.
struct TExport {
    int character;
    int slot;
    std::string bmp;
    std::string pal;
};

std::vector<TExport> PlanExports(const TBinLayout& layout, const ExportAllOptions& options)
{
    // Appending an empty component gives the folder a trailing separator, so names can be joined
    // by plain string concatenation: "faces" becomes "faces/" on POSIX.
    const std::string folder = (std::filesystem::path(options.folder) / "").string();
    std::vector<TExport> plan;
    // Characters go in ascending order, each with its slots from 0 up to what the layout offers
    // it. A character offering no slot adds nothing to the plan.
    for (int character = 0; character < layout.CharacterCount; ++character)
        for (int slot = 0; slot < layout.SlotsOffered(character); ++slot)
            plan.push_back({character, slot,
                            folder + ProposedExportName(options.bin, character, slot, options.png ? ".png" : ".bmp"),
                            folder + ProposedExportName(options.bin, character, slot, ".pal")});
    return plan;
}

} // namespace

const char* const kExportAllFooter =
    "Writes a BMP and a RIFF palette for each character and each palette it offers,\n"
    "under the names the window proposes (UNIT-00-0.bmp, UNIT-00-0.pal, ...), into\n"
    "DIR, which is made when missing. Existing files are replaced; every one is\n"
    "checked first, and when any is read-only or a folder nothing is written. When\n"
    "saving itself fails midway (a full disk), the files saved before the failure\n"
    "are new, each whole, the others keep what they held, and the message names the\n"
    "file that failed. With --png the pictures are indexed 4-bit PNG files\n"
    "(UNIT-00-0.png, ...) with the same 16 colours.\n"
    "Example: vxr export-all WLDFACE.BIN faces";

void RunExportAll(const ExportAllOptions& options, std::ostream& out)
{
    const TGameFile file = ReadBinFile(options.bin);
    ForFile(options.folder, [&] { MakeFolders(options.folder); });
    const std::vector<TExport> plan = PlanExports(*file.Layout, options);
    for (const TExport& item : plan) {
        GuardSaveTarget(item.bmp);
        GuardSaveTarget(item.pal);
    }
    // The pictures are made first, the files then saved as one batch.
    TQvDIB picture(false);
    // One picture serves every item. The page is set up once from the layout, and each
    // DecodeCharacter overwrites it before its picture and palette bytes are taken.
    MakePagePicture(picture, *file.Layout);
    std::vector<TFileOutput> outputs;
    for (const TExport& item : plan) {
        DecodeCharacter(*file.Layout, file.Bytes, item.character, item.slot, picture);
        const TRiffPaletteBytes palette = RiffPaletteBytes(picture);
        outputs.push_back({item.bmp, ExportedPictureBytes(picture, item.bmp)});
        outputs.push_back({item.pal, {palette.begin(), palette.end()}});
    }
    // Nothing is listed until every file is saved. A failure raises out of here, so no listing
    // line is printed, not even for the files saved before it.
    ReplaceFiles(outputs);
    TWrittenFiles written(out, options.quiet);
    for (const TExport& item : plan) {
        written.Written(item.bmp, CharacterAndPalette(item.character, item.slot));
        written.Written(item.pal, CharacterAndPalette(item.character, item.slot));
    }
}
