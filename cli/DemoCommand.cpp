#include "cli/DemoCommand.h"

#include "cli/BinSupport.h"
#include "cli/FileError.h"
#include "editors/DemoFiles.h"
#include "editors/FileWrite.h"
#include "editors/UnitLayout.h"
#include "editors/WldfLayout.h"

#include <filesystem>

CLI::App* AddDemoCommand(CLI::App& app, DemoOptions& options)
{
    CLI::App* command = app.add_subcommand("demo", "Write a UNIT.BIN and a WLDFACE.BIN of our own drawing");
    command->footer("The files hold simple figures (soldiers, beasts, faces), each marked with its\n"
                    "number in hexadecimal, in several palettes: no game data. DIR is made when\n"
                    "missing; files already there are replaced.\n"
                    "Example: vxr demo demo && vxr info demo/UNIT.BIN");
    command->add_option("DIR", options.folder, "The folder to write into")->required();
    return command;
}

void RunDemo(const DemoOptions& options)
{
    ForFile(options.folder, [&] { std::filesystem::create_directories(options.folder); });
    const std::filesystem::path folder(options.folder);
    const std::string unit = (folder / "UNIT.BIN").string();
    const std::string wldface = (folder / "WLDFACE.BIN").string();
    GuardSaveTarget(unit);
    GuardSaveTarget(wldface);
    SaveFile(unit, MakeDemoFile(kUnitLayout));
    SaveFile(wldface, MakeDemoFile(kWldfLayout));
}
