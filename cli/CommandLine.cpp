#include "cli/CommandLine.h"

#include "cli/ExitCodes.h"
#include "cli/Suggest.h"

#include <ostream>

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
