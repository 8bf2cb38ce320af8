#include "cli/DemoCommand.h"

#include "cli/BinSupport.h"
#include "cli/FileError.h"
#include "cli/WrittenFiles.h"
#include "editors/DemoFiles.h"
#include "editors/FileWrite.h"
#include "editors/UnitLayout.h"
#include "editors/WldfLayout.h"

#include <filesystem>

const char* const kDemoFooter =
    "The files hold simple figures (soldiers, beasts, faces), each marked with its\n"
    "number in hexadecimal, in several palettes: no game data. DIR is made when\n"
    "missing; files already there are replaced.\n"
    "Example: vxr demo demo && vxr info demo/UNIT.BIN";

void RunDemo(const DemoOptions& options, std::ostream& out)
{
    ForFile(options.folder, [&] { std::filesystem::create_directories(options.folder); });
    const std::filesystem::path folder(options.folder);
    const std::string unit = (folder / "UNIT.BIN").string();
    const std::string wldface = (folder / "WLDFACE.BIN").string();
    GuardSaveTarget(unit);
    GuardSaveTarget(wldface);
    TWrittenFiles written(out, options.quiet);
    for (const auto& [path, layout] : {std::pair{unit, &kUnitLayout}, std::pair{wldface, &kWldfLayout}}) {
        SaveFile(path, MakeDemoFile(*layout));
        written.Written(path, "demo, " + CharacterRange(0, layout->CharacterCount - 1));
    }
}
