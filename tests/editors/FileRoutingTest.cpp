// Where a file goes: the game file its size names, and what its first bytes
// say it is.
#include "editors/operations/FileRouting.h"
#include "editors/game/UnitLayout.h"
#include "editors/game/WldfLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Only the two exact sizes name a layout; zero and one byte either side of 65,536 or 131,072 give
// null, so a file of almost the right size is never read as a game file.
TEST(FileRouting, KindFollowsTheExactFileSize)
{
    EXPECT_EQ(LayoutForFileSize(65536), &kUnitLayout);
    EXPECT_EQ(LayoutForFileSize(131072), &kWldfLayout);
    for (std::int64_t size : {0, 65535, 65537, 131071, 131073})
        EXPECT_EQ(LayoutForFileSize(size), nullptr) << size;
}

// RecogniseBytes sees only the first bytes and the whole size, never the file name, so a renamed
// file still routes by its content.
TEST(FileRouting, AFileIsToldByItsContentNotItsName)
{
    using Bytes = std::vector<std::uint8_t>;
    using namespace std::string_literals;
    const auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    struct Case {
        const char* name;
        Bytes head;
        std::int64_t size;
        TFileKind kind;
    };
    // The two 65,536-byte files starting "BM" differ in the next four bytes: 00 00 01 00 read
    // little-endian is 65,536, equal to the size, and makes it a bitmap; 0x78563412 does not, and
    // the size wins.
    const Case cases[] = {
        {"png", text("\x89PNG\r\n\x1A\n"s), 300, TFileKind::Png},
        {"bmp", text("BM\x76\x01\0\0"s), 374, TFileKind::Bmp},
        {"bmp_with_a_wrong_size_field", text("BM\0\0\0\0"s), 374, TFileKind::Bmp},
        {"riff_palette", text("RIFF\x50\0\0\0PAL data"s), 88, TFileKind::RiffPalette},
        {"short_riff_palette", text("RIFF\x50\0\0\0PAL "s), 40, TFileKind::RiffPalette},
        {"riff_sound", text("RIFF\x50\0\0\0WAVEfmt "s), 88, TFileKind::Unknown},
        {"jasc_palette", text("JASC-PAL\r\n0100\r\n"s), 200, TFileKind::JascPalette},
        {"gimp_palette", text("GIMP Palette\nName"s), 200, TFileKind::GimpPalette},
        {"unit_bin", Bytes(16, 0x11), 65536, TFileKind::UnitBin},
        {"wldface_bin", Bytes(16, 0x11), 131072, TFileKind::WldfBin},
        // A game file whose first pixels spell "BM" stays a game file.
        {"unit_bin_starting_bm", text("BM\x12\x34\x56\x78"s), 65536, TFileKind::UnitBin},
        {"bmp_of_a_game_file_size", text("BM\0\0\1\0"s), 65536, TFileKind::Bmp},
        {"text", text("hello"s), 5, TFileKind::Unknown},
        {"empty", {}, 0, TFileKind::Unknown},
        {"one_byte_of_a_signature", text("B"s), 1, TFileKind::Unknown},
    };
    // The name goes only into the failure message, to tell the cases apart.
    for (const Case& c : cases)
        EXPECT_EQ(RecogniseBytes(c.head, c.size), c.kind) << c.name;

    // Pictures import as bitmaps and the three palette formats as palettes; game files and unknown
    // content have no import at all.
    EXPECT_EQ(ImportKindOf(TFileKind::Png), TImportKind::Bitmap);
    EXPECT_EQ(ImportKindOf(TFileKind::Bmp), TImportKind::Bitmap);
    for (TFileKind palette : {TFileKind::RiffPalette, TFileKind::JascPalette, TFileKind::GimpPalette})
        EXPECT_EQ(ImportKindOf(palette), TImportKind::Palette);
    for (TFileKind other : {TFileKind::UnitBin, TFileKind::WldfBin, TFileKind::Unknown})
        EXPECT_EQ(ImportKindOf(other), std::nullopt);
}

TEST(FileRouting, FileSizeIncorrectGivesTheSizeFoundAndTheSizesAccepted)
{
    // Sizes are written with thousands separators, and a size of 1 takes the singular "byte".
    EXPECT_EQ(FileSizeIncorrect(1000),
              "\r\nFile size incorrect.\r\nthe file has 1,000 bytes; a UNIT.BIN has 65,536, a WLDFACE.BIN 131,072");
    EXPECT_EQ(FileSizeIncorrect(1), "\r\nFile size incorrect.\r\nthe file has 1 byte; a UNIT.BIN has 65,536, a WLDFACE.BIN 131,072");
    // At BinReadLimit() the message no longer gives a count but says "more than 131,072 bytes".
    EXPECT_EQ(FileSizeIncorrect(BinReadLimit()),
              "\r\nFile size incorrect.\r\nthe file has more than 131,072 bytes; a UNIT.BIN has 65,536, a WLDFACE.BIN 131,072");
}
