// The character lists: numbers, names from the optional list beside the
// program, line ends, and the two encodings the lists come in.
#include "editors/game/NameList.h"
#include "platform/Exceptions.h"
#include "support/CaseNames.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes B(const std::string& text)
{
    return {text.begin(), text.end()};
}

struct ListCase {
    const char* name;
    std::optional<Bytes> file; // nullopt: no name list
    int count;
    std::vector<std::string> first; // the first items expected
    std::size_t items;
};

void PrintTo(const ListCase& c, std::ostream* out)
{
    *out << c.name;
}

class NameList : public ::testing::TestWithParam<ListCase> {};

// "未選択" and "表ソ" in Shift-JIS; the last two end in 0x5C, the byte of "\".
const Bytes kShiftJis = {0x96, 0xA2, 0x91, 0x49, 0x91, 0xF0, '\r', '\n', 0x95, 0x5C, 0x83, 0x5C, '\n'};

} // namespace

TEST_P(NameList, ItemsAreNumberSpaceName)
{
    const ListCase& c = GetParam();
    TempFolder folder;
    if (c.file)
        WriteWholeFile(folder / "hintunit.txt", *c.file);
    const std::vector<std::string> items = CharacterListItems(folder / "", "hintunit.txt", c.count);
    ASSERT_EQ(items.size(), c.items);
    const std::vector<std::string> first(items.begin(), items.begin() + std::ptrdiff_t(c.first.size()));
    EXPECT_EQ(first, c.first);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameList,
    ::testing::Values(
        ListCase{"no_file", std::nullopt, 82, {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "0A"}, 82},
        ListCase{"lf", B("a\nb\nc\n"), 160, {"00 a", "01 b", "02 c", "03", "04"}, 160},
        ListCase{"crlf_cr_and_an_empty_line", B("a\r\nb\rc\r\n\r\ne"), 82, {"00 a", "01 b", "02 c", "03 ", "04 e", "05"}, 82},
        ListCase{"spaces_kept_as_read", B(" x  y \n"), 82, {"00  x  y ", "01"}, 82},
        ListCase{"shift_jis", kShiftJis, 82, {"00 未選択", "01 表ソ", "02"}, 82},
        ListCase{"utf8_with_mark", B("\xEF\xBB\xBF未選択\n表"), 82, {"00 未選択", "01 表", "02"}, 82},
        ListCase{"byte_outside_shift_jis", Bytes{'a', 0xFF, 'b', '\n', 0x81}, 82, {"00 a\xEF\xBF\xBD" "b", "01 \xEF\xBF\xBD"}, 82},
        ListCase{"empty_file", Bytes{}, 82, {"00", "01"}, 82}),
    ByName());

TEST(NameListLength, MoreLinesThanCharactersGiveExactlyTheCount)
{
    TempFolder folder;
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "name" + std::to_string(i) + "\n";
    WriteWholeFile(folder / "hintwldface.txt", B(text));
    const std::vector<std::string> unit = CharacterListItems(folder / "", "hintwldface.txt", 82);
    ASSERT_EQ(unit.size(), 82u);
    EXPECT_EQ(unit.back(), "51 name81");
    const std::vector<std::string> wldf = CharacterListItems(folder / "", "hintwldface.txt", 160);
    ASSERT_EQ(wldf.size(), 160u);
    EXPECT_EQ(wldf.back(), "9F name159");
}

namespace {

struct LongLineCase {
    const char* name;
    std::string character; // one character as the file holds it
    std::string shown;     // the same in UTF-8
};

Bytes Repeated(const std::string& piece, std::size_t times)
{
    Bytes bytes;
    for (std::size_t i = 0; i < times; ++i)
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    return bytes;
}

} // namespace

// Lines of a megabyte are cut while the file is read: every name keeps its
// first 256 characters, whatever their encoding and width, and a stray byte in
// a line past the last character does not change how the names read.
TEST(NameListLength, LongLinesAreCutAt256CharactersWhileReading)
{
    const LongLineCase cases[] = {
        {"ascii", "a", "a"},
        {"utf8_kanji", "\xE6\x9C\xAA", "\xE6\x9C\xAA"},
        {"utf8_four_bytes", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"shift_jis", "\x96\xA2", "\xE6\x9C\xAA"},
    };
    for (const LongLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const Bytes line = Repeated(c.character, (std::size_t(1) << 20) / c.character.size());
        Bytes file;
        for (int i = 0; i < 3; ++i) {
            file.insert(file.end(), line.begin(), line.end());
            file.push_back('\n');
        }
        file.push_back(0xFF); // past the last character; would make UTF-8 read as Shift-JIS
        WriteWholeFile(folder / "hintunit.txt", file);
        std::string name;
        for (int i = 0; i < 256; ++i)
            name += c.shown;
        const std::vector<std::string> items = CharacterListItems(folder / "", "hintunit.txt", 3);
        EXPECT_EQ(items, (std::vector<std::string>{"00 " + name, "01 " + name, "02 " + name}));
    }
}

TEST(NameListLength, AListThatCannotBeReadRaisesTheFileError)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "hintunit.txt");
    EXPECT_THROW(CharacterListItems(folder / "", "hintunit.txt", 82), EFOpenError);
}
