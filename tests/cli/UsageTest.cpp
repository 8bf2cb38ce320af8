// Wrong command lines: each exits 2 with the message that says what is
// wrong, and touches no file.
#include "support/CaseNames.h"
#include "support/RunVxr.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kMoreHelp = "\nRun with --help for more information.\n";
// Both sides must be 1 to 32768, so 0x4, 99999x2 and -3x2 all get this message.
constexpr const char* kBadSize = "--size: must be WIDTHxHEIGHT in pixels, each from 1 to 32768, such as 96x96";
constexpr const char* kBadCharacter = "--char: must be a character number in hexadecimal, as the window shows it (1A, or 0x1A)";

struct UsageCase {
    const char* name;
    const char* arguments;
    // A std::string because Parser builds some of these messages at run time.
    std::string err;
};

// The parser's own messages end with the pointer to --help.
std::string Parser(const std::string& message)
{
    // Appends the pointer to --help.
    return message + kMoreHelp;
}

// Two kinds of message: an unknown verb or option names 'vxr help' and starts with "vxr", while
// the parser's own end with kMoreHelp. Each name becomes the test's name.
const UsageCase kCases[] = {
    {"unknown_verb", "bogus", "vxr: 'bogus' is not a verb ('vxr help' lists the verbs)\n"},
    {"convert_one_name", "convert only-one.bmp",
     Parser("IN OUT: give IN and OUT, or --output-dir DIR and the files to convert")},
    {"convert_three_names", "convert a b c",
     Parser("IN OUT: give IN and OUT, or --output-dir DIR and the files to convert")},
    {"info_without_file", "info", Parser("FILE is required")},
    {"info_unknown_option", "info --quality 3 x",
     "vxr info: unknown option '--quality' ('vxr help info' lists its options)\n"},
    {"import_without_source", "import UNIT.BIN --char 1 --palette 1",
     Parser("give --bmp, --pal or both: what to import")},
    {"char_not_a_number", "export UNIT.BIN --char x1 --palette 1", Parser(kBadCharacter)},
    {"char_hex_without_digits", "export UNIT.BIN --char 0x --palette 1", Parser(kBadCharacter)},
    {"char_not_hexadecimal", "export UNIT.BIN --char 4G --palette 1", Parser(kBadCharacter)},
    {"char_missing", "export UNIT.BIN --palette 1", Parser("--char is required")},
    {"palette_4", "export UNIT.BIN --char 1 --palette 4", Parser("--palette: Value 4 not in range 1 to 3")},
    {"export_all_without_dir", "export-all UNIT.BIN", Parser("DIR is required")},
    {"wldface4_without_output", "wldface4 WLDFACE.BIN", Parser("OUT.BIN is required")},
    {"demo_without_dir", "demo", Parser("DIR is required")},
    {"size_zero_width", "render in.bmp out.bmp --size 0x4", Parser(kBadSize)},
    {"size_one_number", "render in.bmp out.bmp --size 4", Parser(kBadSize)},
    {"size_no_height", "render in.bmp out.bmp --size 4x", Parser(kBadSize)},
    {"size_no_width", "render in.bmp out.bmp --size x4", Parser(kBadSize)},
    {"size_three_numbers", "render in.bmp out.bmp --size 4x4x4", Parser(kBadSize)},
    {"size_too_wide", "render in.bmp out.bmp --size 99999x2", Parser(kBadSize)},
    {"size_negative", "render in.bmp out.bmp --size -3x2", Parser(kBadSize)},
    {"size_wrong_separator", "render in.bmp out.bmp --size 4y4", Parser(kBadSize)},
    {"halftone_unknown", "render in.bmp out.bmp --size 4x4 --halftone grey",
     Parser("--halftone: grey not in {none,colour,color,bw}")},
};

class WrongCommandLine : public ::testing::TestWithParam<UsageCase> {};

} // namespace

TEST_P(WrongCommandLine, ExitsTwoWithItsMessageAndTouchesNoFile)
{
    const UsageCase& c = GetParam();
    TempFolder folder;
    // The demo files come first so the commands that name UNIT.BIN or WLDFACE.BIN find real files,
    // and the listing taken next is the baseline.
    ASSERT_EQ(Vxr(folder, "demo .").exitCode, 0);
    const std::vector<std::string> names = folder.Names();

    const Outcome run = Vxr(folder, c.arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    // The same file names afterwards: no file was created or removed.
    EXPECT_EQ(folder.Names(), names);
}

INSTANTIATE_TEST_SUITE_P(Cases, WrongCommandLine, ::testing::ValuesIn(kCases), ByName());
