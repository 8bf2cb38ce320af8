/*
 * Tests reading and writing RIFF PAL palettes for a 16-colour TQvDIB. WriteRiffPalette writes a
 * fixed 88-byte file. ReadRiffPalette fills the table from a file's first 16 entries. A bad file
 * is refused with a TCheck whose text is meant for an error box, and it leaves the colours and the
 * modified flag as they were. A file that cannot be opened or created raises an exception instead.
 * PaletteFile builds the input files, and Edited patches bytes into a copy of one.
 */
#include "editors/palettes/RiffPalette.h"
#include "qvdib/QvDIB.h"
#include "support/CaseNames.h"
#include "support/ExpectThrow.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The 16-colour picture the palette commands work on.
void MakePalettePicture(TQvDIB& dib)
{
    // Every entry gets a distinct colour, so a swapped or shifted entry shows; entry 15 is (240,
    // 240, 106).
    dib.SetBitCount(4);
    for (int i = 0; i < 16; ++i)
        dib.SetColors(i, RGB(std::uint8_t(16 * i), std::uint8_t(255 - i), std::uint8_t(i * 7 + 1)));
}

std::vector<TColor> Colours(const TQvDIB& dib)
{
    std::vector<TColor> out;
    for (int i = 0; i < 16; ++i)
        out.push_back(dib.GetColors(i));
    return out;
}

// A palette file of count entries (entry i = (i, 2i, 3i)) and total length size.
Bytes PaletteFile(std::uint16_t count, std::size_t size)
{
    // Both length fields stay zero. Bytes 20 and 21 hold the version the reader accepts, and the
    // entry count follows little-endian at bytes 22 and 23.
    Bytes file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'P', 'A', 'L', ' ', 'd', 'a', 't', 'a', 0, 0, 0, 0, 0x00, 0x03};
    file.push_back(std::uint8_t(count));
    file.push_back(std::uint8_t(count >> 8));
    // Entries are appended until size is reached and the last one is cut: 16 entries give 24 + 64
    // = 88 bytes, while size 87 leaves the sixteenth entry one byte short.
    for (std::size_t i = 0; file.size() < size; ++i)
        file.insert(file.end(), {std::uint8_t(i), std::uint8_t(2 * i), std::uint8_t(3 * i), 0});
    file.resize(size);
    return file;
}

} // namespace

TEST(RiffPalette, WrittenFileIsTheFixed88ByteFormWithZeroFlags)
{
    TempFolder folder;
    TQvDIB dib;
    MakePalettePicture(dib);
    // A colour table entry with a non-zero reserved byte, as a loaded BMP can have.
    TMemoryStream bmp;
    dib.SaveToStream(bmp);
    Bytes bytes = bmp.Bytes();
    // Byte 54 starts the colour table, after the 14-byte file header and the 40-byte info header;
    // the +3 reaches entry 5's reserved byte.
    bytes[54 + 4 * 5 + 3] = 0x99;
    TMemoryStream reload(bytes);
    dib.LoadFromStream(reload);
    ASSERT_EQ(dib.Storage().DIBInfos.ColorTable[5].rgbReserved, 0x99);

    ASSERT_EQ(WriteRiffPalette(folder / "a.pal", dib), 0);
    const Bytes file = ReadWholeFile(folder / "a.pal");
    // 80 is the file length less the 8-byte RIFF header, and 68 is 4 bytes of version and count
    // plus 16 four-byte entries. Each entry's flag byte must be 0 even though entry 5 was loaded
    // with 0x99.
    Bytes expected = {'R', 'I', 'F', 'F', 80, 0, 0, 0, 'P', 'A', 'L', ' ', 'd', 'a', 't', 'a', 68, 0, 0, 0, 0x00, 0x03, 16, 0};
    for (TColor c : Colours(dib))
        expected.insert(expected.end(), {GetRValue(c), GetGValue(c), GetBValue(c), 0});
    EXPECT_EQ(file, expected);
}

TEST(RiffPalette, RoundTripGivesTheSameSixteenColours)
{
    TempFolder folder;
    TQvDIB source;
    MakePalettePicture(source);
    ASSERT_EQ(WriteRiffPalette(folder / "a.pal", source), 0);

    TQvDIB target;
    // A 4-bit picture gives the target a 16-entry table to fill.
    target.SetBitCount(4);
    const TCheck check = ReadRiffPalette(target, folder / "a.pal");
    ASSERT_EQ(check.Code, 0);
    EXPECT_EQ(Colours(target), Colours(source));
    EXPECT_EQ(check.Text, "");
}

TEST(RiffPalette, StandardFileOf256EntriesGivesItsFirstSixteen)
{
    TempFolder folder;
    // 1048 = 24 + 256 * 4; only the first 16 entries reach the table.
    WriteWholeFile(folder / "full.pal", PaletteFile(256, 1048));
    TQvDIB dib;
    dib.SetBitCount(4);
    ASSERT_EQ(ReadRiffPalette(dib, folder / "full.pal").Code, 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dib.GetColors(i), RGB(std::uint8_t(i), std::uint8_t(2 * i), std::uint8_t(3 * i)));
}

TEST(RiffPalette, LengthFieldsAreNotLookedAt)
{
    TempFolder folder;
    Bytes file = PaletteFile(16, 88);
    // Bytes 4 and 16 are the low bytes of the RIFF and data lengths; the read still succeeds, on a
    // picture never set to 4 bits.
    file[4] = 0xFF;
    file[16] = 0xFF;
    WriteWholeFile(folder / "a.pal", file);
    TQvDIB dib;
    EXPECT_EQ(ReadRiffPalette(dib, folder / "a.pal").Code, 0);
}

namespace {

struct Refused {
    const char* name;
    Bytes file;
    const char* box;
};

Bytes Edited(Bytes file, std::size_t at, std::initializer_list<std::uint8_t> bytes)
{
    std::copy(bytes.begin(), bytes.end(), file.begin() + std::ptrdiff_t(at));
    return file;
}

class RiffRefusal : public ::testing::TestWithParam<Refused> {};

} // namespace

TEST_P(RiffRefusal, GivesTheErrorBoxTextAndLeavesTheColours)
{
    TempFolder folder;
    WriteWholeFile(folder / "bad.pal", GetParam().file);
    TQvDIB dib;
    MakePalettePicture(dib);
    const auto before = Colours(dib);
    // Cleared so that any write to the table during a refusal would show in Modified.
    dib.SetModified(false);

    const TCheck check = ReadRiffPalette(dib, folder / "bad.pal");
    EXPECT_EQ(check.Code, -1);
    EXPECT_EQ(check.Text, GetParam().box);
    EXPECT_FALSE(check.Declined) << "an error, for the window's error box";
    EXPECT_EQ(Colours(dib), before);
    EXPECT_FALSE(dib.Modified());
}

// A file shorter than 88 bytes is refused for its size. A wrong RIFF tag, form type, chunk name or
// version is refused as not a RIFF standard PAL file. A count below 16, zero included, is refused
// for its colours.
INSTANTIATE_TEST_SUITE_P(
    Files, RiffRefusal,
    ::testing::Values(
        Refused{"empty", {}, "\r\nInvalid file size."},
        Refused{"bytes_87", PaletteFile(16, 87), "\r\nInvalid file size."},
        Refused{"lower_case_riff", Edited(PaletteFile(16, 88), 0, {'r', 'i', 'f', 'f'}), "\r\nNot a RIFF standard PAL file"},
        Refused{"version_0301", Edited(PaletteFile(16, 88), 20, {0x01, 0x03}), "\r\nNot a RIFF standard PAL file"},
        Refused{"chunk_before_data", Edited(PaletteFile(16, 88), 12, {'f', 'a', 'c', 't'}), "\r\nNot a RIFF standard PAL file"},
        Refused{"form_type_pal_lower", Edited(PaletteFile(16, 88), 8, {'p'}), "\r\nNot a RIFF standard PAL file"},
        Refused{"count_15", PaletteFile(15, 88), "\r\nPalette has <16 colors"},
        Refused{"count_0", PaletteFile(0, 88), "\r\nPalette has <16 colors"}),
    ByName());

TEST(RiffPalette, FilesThatCannotBeOpenedOrCreatedRaiseTheFileErrors)
{
    TQvDIB dib;
    // Open and create failures raise exceptions that carry the system's reason instead of
    // returning a code.
    EXPECT_THROW_MESSAGE((void)ReadRiffPalette(dib, "/nonexistent/a.pal"), EFOpenError,
                         "Cannot open file \"/nonexistent/a.pal\". No such file or directory");
    EXPECT_THROW_MESSAGE(WriteRiffPalette("/nonexistent/a.pal", dib), EFCreateError,
                         "Cannot create file \"/nonexistent/a.pal\". No such file or directory");
}

TEST(RiffPalette, WriteThatCannotBeCompletedGivesMinusOneAndKeepsTheOldFile)
{
    TempFolder folder;
    const Bytes old = PaletteFile(16, 88);
    WriteWholeFile(folder / "a.pal", old);
    TQvDIB dib;
    MakePalettePicture(dib);
    {
        // 50 bytes is less than the 88 the file needs, so the write cannot complete; the limit
        // object lives only inside the braces.
        FileSizeLimit limit(50);
        EXPECT_EQ(WriteRiffPalette(folder / "a.pal", dib), -1);
    }
    // The old bytes survive, and no other file is left in the folder.
    EXPECT_EQ(ReadWholeFile(folder / "a.pal"), old);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.pal"});
}
