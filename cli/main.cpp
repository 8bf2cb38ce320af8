// vxr: the command-line side of VXR - UNIT/WLDFACE. Each verb lives in its own
// source pair; this file only parses and maps failures to exit codes.
#include "cli/BinCommands.h"
#include "cli/ConvertCommand.h"
#include "cli/ExitCodes.h"
#include "cli/InfoCommand.h"
#include "cli/RenderCommand.h"
#include "platform/Exceptions.h"

#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv)
{
    CLI::App app("vxr: look at, convert and render the BMP files of VXR - UNIT/WLDFACE, and export and\n"
                 "import the characters of its UNIT.BIN and WLDFACE.BIN files.\n"
                 "Exit codes: 0 done, 1 input refused or file error (the message is on stderr), "
                 "2 wrong command line.",
                 "vxr");
    app.set_version_flag("--version", "vxr " VXR_VERSION);
    app.require_subcommand(1);
    InfoOptions info;
    ConvertOptions convert;
    RenderOptions render;
    const CLI::App* infoCommand = AddInfoCommand(app, info);
    AddConvertCommand(app, convert);
    const CLI::App* renderCommand = AddRenderCommand(app, render);
    BinCommands bin;
    AddBinCommands(app, bin);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? kExitSuccess : kExitUsage;
    }
    try {
        if (infoCommand->parsed())
            RunInfo(info, std::cout);
        else if (renderCommand->parsed())
            RunRender(render);
        else if (!RunBinCommand(bin))
            RunConvert(convert);
    } catch (const Exception& e) {
        std::cerr << e.what() << "\n";
        return kExitFailure;
    } catch (const std::exception& e) {
        std::cerr << "vxr: " << e.what() << "\n";
        return kExitFailure;
    }
    return kExitSuccess;
}
