// "Did you mean": the nearest verb or option to a mistyped one.
#include "cli/Suggest.h"

#include <gtest/gtest.h>

TEST(NearestName, FindsTheVerbOrOptionMeantAndNothingFarOff)
{
    const std::vector<std::string> verbs = {"info", "convert", "export", "export-all", "import", "wldface4", "demo", "help"};
    const std::vector<std::string> options = {"--format", "--quality", "--mono-color", "--exact", "--output-dir", "--max-pixels"};
    // The cases show what counts as near: case is ignored (INFO), swapped or missing letters are
    // forgiven (cnovert, imprt), and a prefix can match (--max); short or unlike words (e, xyzzy,
    // --size) get no suggestion.
    const struct {
        const char* typed;
        const std::vector<std::string>& names;
        const char* meant; // empty: nothing close
    } cases[] = {
        {"infoo", verbs, "info"},        {"inf", verbs, "info"},           {"INFO", verbs, "info"},
        {"convrt", verbs, "convert"},    {"cnovert", verbs, "convert"},    {"export-al", verbs, "export-all"},
        {"imprt", verbs, "import"},      {"exprot", verbs, "export"},      {"xyzzy", verbs, ""},
        {"e", verbs, ""},                {"", verbs, ""},                  {"--fromat", options, "--format"},
        {"--formt", options, "--format"}, {"--mono-colour", options, "--mono-color"},
        {"--outputdir", options, "--output-dir"}, {"--max", options, "--max-pixels"}, {"--size", options, ""},
    };
    // An empty meant means NearestName must return an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(NearestName(c.typed, c.names), c.meant) << c.typed;
}
