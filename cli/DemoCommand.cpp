/*
 * Writes the two demo game files into a folder. The folder is made first. Each target is then
 * refused when it exists without --force, and guarded as any save target, before either file is
 * saved. Each file is then saved from its layout's demo content and listed as written.
 */
#include "cli/DemoCommand.h"

#include "cli/BinSupport.h"
#include "cli/FileError.h"
#include "cli/WrittenFiles.h"
#include "editors/game/DemoFiles.h"
#include "editors/game/FileWrite.h"
#include "editors/game/UnitLayout.h"
#include "editors/game/WldfLayout.h"
#include "platform/Folders.h"

#include <filesystem>

const char* const kDemoFooter =
    "The files hold simple figures (soldiers, beasts, faces), each marked with its\n"
    "number in hexadecimal, in several palettes: no game data. DIR is made when\n"
    "missing. A UNIT.BIN or WLDFACE.BIN already there is refused, and nothing is\n"
    "written, unless --force is given: it may be a modded game file.\n"
    "Example: vxr demo demo && vxr info demo/UNIT.BIN";

namespace {

// A file already there may be the user's own game file: it is replaced only
// when the user says so.
void RefuseToReplace(const std::string& path, bool force)
{
    std::error_code unknown; // a path that cannot be looked at is left to the save to report
    // symlink_status does not follow links, so any existing entry counts as there, even a dangling
    // symbolic link. When the status cannot be read at all, no refusal is raised here.
    if (!force && std::filesystem::symlink_status(path, unknown).type() != std::filesystem::file_type::not_found &&
        !unknown)
        throw EFileError(path, "The file already exists; vxr demo replaces it only with --force");
}

} // namespace

void RunDemo(const DemoOptions& options, std::ostream& out)
{
    ForFile(options.folder, [&] { MakeFolders(options.folder); });
    const std::filesystem::path folder(options.folder);
    const std::string unit = (folder / "UNIT.BIN").string();
    const std::string wldface = (folder / "WLDFACE.BIN").string();
    // Both paths are checked before either is written, so a refused WLDFACE.BIN leaves UNIT.BIN
    // unwritten too.
    for (const std::string& path : {unit, wldface}) {
        RefuseToReplace(path, options.force);
        GuardSaveTarget(path);
    }
    TWrittenFiles written(out, options.quiet);
    for (const auto& [path, layout] : {std::pair{unit, &kUnitLayout}, std::pair{wldface, &kWldfLayout}}) {
        SaveFile(path, MakeDemoFile(*layout));
        // The listing names every character of the layout, from 0 to CharacterCount - 1.
        written.Written(path, "demo, " + CharacterRange(0, layout->CharacterCount - 1));
    }
}
