// vxr: the command-line side of VXR - UNIT/WLDFACE. Each verb lives in its own
// source pair; this file only parses and maps failures to exit codes.
#include "cli/BinCommands.h"
#include "cli/CommandLine.h"
#include "cli/ConvertCommand.h"
#include "cli/ExitCodes.h"
#include "cli/InfoCommand.h"
#include "cli/RenderCommand.h"
#include "platform/Exceptions.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace {

struct Verbs {
    InfoOptions info;
    ConvertOptions convert;
    RenderOptions render;
    BinCommands bin;
    std::string helpVerb;
    const CLI::App* infoCommand = nullptr;
    const CLI::App* convertCommand = nullptr;
    const CLI::App* renderCommand = nullptr;
    const CLI::App* helpCommand = nullptr;

    explicit Verbs(CLI::App& app)
    {
        infoCommand = AddInfoCommand(app, info);
        convertCommand = AddConvertCommand(app, convert);
        renderCommand = AddRenderCommand(app, render);
        AddBinCommands(app, bin);
        helpCommand = AddHelpCommand(app, helpVerb);
    }

    // Runs the verb the command line chose and returns the exit code.
    int Run(const CLI::App& app)
    {
        if (helpCommand->parsed())
            return RunHelp(app, helpVerb, std::cout, std::cerr);
        if (infoCommand->parsed())
            return RunInfo(info, std::cout, std::cerr) ? kExitSuccess : kExitFailure;
        if (convertCommand->parsed())
            return RunConvert(convert, std::cerr) ? kExitSuccess : kExitFailure;
        if (renderCommand->parsed())
            RunRender(render);
        else
            RunBinCommand(bin);
        return kExitSuccess;
    }
};

} // namespace

int main(int argc, char** argv)
{
    CLI::App app("vxr: look at, convert and render BMP and PNG files for VXR - UNIT/WLDFACE, and export\n"
                 "and import the characters of its UNIT.BIN and WLDFACE.BIN files.\n"
                 "Exit codes: 0 done, 1 input refused or file error (the message is on stderr), "
                 "2 wrong command line.\n"
                 "'vxr help VERB' explains a verb.",
                 "vxr");
    app.set_version_flag("--version", "vxr " VXR_VERSION);
    app.require_subcommand(1);
    Verbs verbs(app);
    CollectUnknownArguments(app);

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto unknown = UnknownVerb(app, arguments)) {
        std::cerr << *unknown << "\n";
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
        if (const auto unexpected = UnexpectedArgument(app)) {
            std::cerr << *unexpected << "\n";
            return kExitUsage;
        }
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? kExitSuccess : kExitUsage;
    }
    try {
        return verbs.Run(app);
    } catch (const Exception& e) {
        std::cerr << e.what() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "vxr: " << e.what() << "\n";
    }
    return kExitFailure;
}
