// Mistakes at the command line: unknown verbs and options named with the
// nearest known one, and vxr help.
#include "cli/CommandLine.h"
#include "cli/ExitCodes.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <sstream>

namespace {

// A vxr with two verbs, one of them with an option group, as main builds it.
struct Program {
    CLI::App app{"test program", "vxr"};
    std::string format;
    std::vector<std::string> files;
    std::string helpVerb;
    bool json = false;

    Program()
    {
        app.require_subcommand(1);
        CLI::App* convert = app.add_subcommand("convert", "Convert");
        convert->add_option("FILE", files);
        convert->add_option("--format", format);
        // --bmp sits in an option group, so suggestions must also reach options inside groups, as
        // '--bpm' shows.
        convert->add_option_group("sources")->add_option("--bmp", format);
        app.add_subcommand("info", "Info")->add_flag("--json", json);
        AddHelpCommand(app, helpVerb);
        CollectUnknownArguments(app);
    }
    // The message for the arguments, before or after parsing; empty when none.
    std::string Mistake(const std::vector<std::string>& arguments)
    {
        // A wrong verb is found from the raw arguments without parsing them.
        if (const auto verb = UnknownVerb(app, arguments))
            return *verb;
        // CLI11's vector overload of parse expects the arguments in reverse order.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
        // A clean command line gives an empty string, matching the cases whose expected message is
        // empty.
        return UnexpectedArgument(app).value_or("");
    }
};

} // namespace

TEST(CommandLine, NamesUnknownVerbsAndOptionsWithTheNearestOne)
{
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"infoo", "a.bmp"}, "vxr: 'infoo' is not a verb; did you mean 'info'? ('vxr help' lists the verbs)"},
        {{"--json", "xyzzy"}, "vxr: 'xyzzy' is not a verb ('vxr help' lists the verbs)"},
        {{"convert", "a", "--fromat", "8"},
         "vxr convert: unknown option '--fromat'; did you mean '--format'? ('vxr help convert' lists its options)"},
        {{"convert", "--bpm", "x"}, "vxr convert: unknown option '--bpm'; did you mean '--bmp'? ('vxr help convert' lists its options)"},
        {{"info", "--jsn"}, "vxr info: unknown option '--jsn'; did you mean '--json'? ('vxr help info' lists its options)"},
        {{"info", "extra"}, "vxr info: unexpected argument 'extra' ('vxr help info' shows what it takes)"},
        {{"info", "--json"}, ""},
        {{"convert", "a", "b", "--format", "8"}, ""},
    };
    // A fresh Program for each case, because parsing leaves its results in the app.
    for (const auto& c : cases) {
        Program program;
        EXPECT_EQ(program.Mistake(c.arguments), c.message);
    }
}

TEST(CommandLine, HelpShowsVxrOrOneVerbAndNamesAnUnknownOne)
{
    Program program;
    std::ostringstream out;
    std::ostringstream err;
    // An empty verb asks for help on vxr as a whole, which must list the verbs, help among them.
    EXPECT_EQ(RunHelp(program.app, "", out, err), kExitSuccess);
    EXPECT_NE(out.str().find("convert"), std::string::npos);
    EXPECT_NE(out.str().find("help"), std::string::npos);
    // Emptied so the next search only sees the help for convert.
    out.str("");
    EXPECT_EQ(RunHelp(program.app, "convert", out, err), kExitSuccess);
    EXPECT_NE(out.str().find("Usage: vxr convert"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("--format"), std::string::npos);
    EXPECT_EQ(err.str(), "");
    // An unknown verb is a usage error, and its message, ending in a newline, goes to err while
    // out is left alone.
    EXPECT_EQ(RunHelp(program.app, "conver", out, err), kExitUsage);
    EXPECT_EQ(err.str(), "vxr help: 'conver' is not a verb; did you mean 'convert'? ('vxr help' lists the verbs)\n");
}
