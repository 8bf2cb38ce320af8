// The command line of vxr: parsed, and the chosen verb run. Mistakes are
// answered so that a user can act on them: an unknown verb or option is named
// with the nearest known one, and "vxr help [VERB]" shows what there is.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// The parser (CLI11) is declared only where it is used: its header is slow to
// compile.
namespace CLI {
class App;
}

// Lets every verb collect the arguments it does not know instead of failing
// at the first, so that UnexpectedArgument can name it with a suggestion.
void CollectUnknownArguments(CLI::App& app);

// Before parsing: the message when the first word that is not an option is
// no verb, such as "vxr: 'infoo' is not a verb; did you mean 'info'? ...".
std::optional<std::string> UnknownVerb(const CLI::App& app, const std::vector<std::string>& arguments);

// After parsing: the message for the first argument the chosen verb (or vxr
// itself) did not know, or nothing.
std::optional<std::string> UnexpectedArgument(const CLI::App& app);

// vxr's description, then one line per verb with its description: what bare
// vxr, vxr --help and vxr help print.
std::string VerbListing(const CLI::App& app);

// vxr help [VERB]
CLI::App* AddHelpCommand(CLI::App& app, std::string& verb);
// Prints vxr's help, or VERB's, on out; an unknown VERB is named on err.
// Returns the exit code.
int RunHelp(const CLI::App& app, const std::string& verb, std::ostream& out, std::ostream& err);

// What main does: parses argv, runs the chosen verb and returns the exit code
// (cli/ExitCodes.h); every message goes to standard output or error.
int RunVxr(int argc, char** argv);
