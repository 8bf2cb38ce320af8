#include "cli/CommandLine.h"

#include "cli/BinCommands.h"
#include "cli/ConvertCommand.h"
#include "cli/ExitCodes.h"
#include "cli/InfoCommand.h"
#include "cli/RenderCommand.h"
#include "cli/Suggest.h"
#include "platform/Exceptions.h"

#include <iostream>

namespace {

std::vector<std::string> VerbNames(const CLI::App& app)
{
    std::vector<std::string> names;
    for (const CLI::App* verb : app.get_subcommands([](const CLI::App* sub) { return !sub->get_name().empty(); }))
        names.push_back(verb->get_name());
    return names;
}

// Every option of a verb, those of its option groups included, as typed.
void AddOptionNames(const CLI::App& verb, std::vector<std::string>& names)
{
    for (const CLI::Option* option : verb.get_options()) {
        for (const std::string& name : option->get_lnames())
            names.push_back("--" + name);
        for (const std::string& name : option->get_snames())
            names.push_back("-" + name);
    }
    for (const CLI::App* group : verb.get_subcommands([](const CLI::App* sub) { return sub->get_name().empty(); }))
        AddOptionNames(*group, names);
}

std::string Suggestion(const std::string& typed, const std::vector<std::string>& names)
{
    const std::string nearest = NearestName(typed, names);
    return nearest.empty() ? std::string() : "; did you mean '" + nearest + "'?";
}

// The verb chosen, or vxr itself when none was.
const CLI::App& ChosenVerb(const CLI::App& app)
{
    for (const CLI::App* verb : app.get_subcommands())
        return *verb;
    return app;
}

} // namespace

void CollectUnknownArguments(CLI::App& app)
{
    app.allow_extras();
    for (CLI::App* verb : app.get_subcommands([](const CLI::App* sub) { return !sub->get_name().empty(); }))
        verb->allow_extras();
}

std::optional<std::string> UnknownVerb(const CLI::App& app, const std::vector<std::string>& arguments)
{
    const std::vector<std::string> verbs = VerbNames(app);
    for (const std::string& word : arguments) {
        if (word.starts_with("-"))
            continue;
        if (std::find(verbs.begin(), verbs.end(), word) != verbs.end())
            return std::nullopt;
        return "vxr: '" + word + "' is not a verb" + Suggestion(word, verbs) + " ('vxr help' lists the verbs)";
    }
    return std::nullopt;
}

std::optional<std::string> UnexpectedArgument(const CLI::App& app)
{
    const CLI::App& verb = ChosenVerb(app);
    const std::vector<std::string> extras = verb.remaining(true);
    if (extras.empty())
        return std::nullopt;
    const std::string& first = extras.front();
    const bool isVerb = &verb != &app;
    const std::string who = isVerb ? "vxr " + verb.get_name() : "vxr";
    const std::string help = isVerb ? "'vxr help " + verb.get_name() + "'" : "'vxr help'";
    if (!first.starts_with("-"))
        return who + ": unexpected argument '" + first + "' (" + help + " shows what it takes)";
    std::vector<std::string> names;
    AddOptionNames(verb, names);
    return who + ": unknown option '" + first + "'" + Suggestion(first, names) + " (" + help + " lists its options)";
}

CLI::App* AddHelpCommand(CLI::App& app, std::string& verb)
{
    CLI::App* command = app.add_subcommand("help", "Show how vxr or one of its verbs is used");
    command->footer("Example: vxr help convert");
    command->add_option("VERB", verb, "The verb to explain");
    return command;
}

int RunHelp(const CLI::App& app, const std::string& verb, std::ostream& out, std::ostream& err)
{
    if (verb.empty()) {
        out << app.help();
        return kExitSuccess;
    }
    for (const CLI::App* command : app.get_subcommands([](const CLI::App* sub) { return !sub->get_name().empty(); }))
        if (command->get_name() == verb) {
            out << command->help(app.get_name());
            return kExitSuccess;
        }
    err << "vxr help: '" << verb << "' is not a verb" << Suggestion(verb, VerbNames(app)) << " ('vxr help' lists the verbs)\n";
    return kExitUsage;
}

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

int RunVxr(int argc, char** argv)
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
