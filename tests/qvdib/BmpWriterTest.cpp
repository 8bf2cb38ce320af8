/*
 * Checks that saving a TQvDIB writes a complete BMP file, made of the 14-byte file header, the
 * 40-byte info header, the colour table and then the pixels. Save and Load route an image through
 * a fresh memory stream, and U32 and I32 read header fields at fixed byte offsets. WriterLayout
 * pins the exact byte layout for several kinds of image, and WriterThenReader checks that
 * reloading a save gives the same storage. The single tests cover byte-for-byte write-back of
 * loaded files, writing at the current stream position, short writes, failed file saves, and
 * saving shared images.
 */
#include "qvdib/BmpFile.h"
#include "qvdib/QvDIB.h"
#include "support/CaseNames.h"
#include "support/ExpectThrow.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "support/TestDIB.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each call builds its own stream, so a test can call Save several times on one image and compare
// the results.
Bytes Save(const TQvDIB& dib)
{
    TMemoryStream stream;
    dib.SaveToStream(stream);
    return stream.Bytes();
}

// Replaces the image's content with whatever the reader makes of the bytes.
void Load(TQvDIB& dib, const Bytes& bytes)
{
    TMemoryStream stream(bytes);
    dib.LoadFromStream(stream);
}

// The memcpy reads a 4-byte field at any offset without alignment concerns, in host byte order.
// The caller must keep at + 4 within the buffer.
std::uint32_t U32(const Bytes& b, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Used for signed fields such as biHeight at offset 22, which is 14 for the file header plus 8
// into the info header.
std::int32_t I32(const Bytes& b, std::size_t at)
{
    return std::int32_t(U32(b, at));
}

// Fills every pixel byte with a pattern so that misplaced rows show.
void Paint(TQvDIB& dib)
{
    // The stride includes row padding, so padding bytes get values too. For example, y = 1 and i =
    // 2 give 17 + 2 + 1 = 20, and values wrap at 256.
    for (int y = 0; y < dib.GetHeight(); ++y) {
        std::uint8_t* row = dib.GetScanLine(y);
        const auto stride = DIBStride(dib.GetBitCount(), dib.GetWidth());
        for (std::int64_t i = 0; i < stride; ++i)
            row[i] = std::uint8_t(17 * y + i + 1);
    }
}

// An RLE8 picture as a file would bring it: 3 x 2, two runs and the end code.
Bytes Rle8File()
{
    // In RLE8 the pair 3,1 is a run of three pixels of index 1, 0,0 ends the line, 3,2 is three
    // pixels of index 2, and 0,1 ends the picture. With 256 table entries the pixels start at 14 +
    // 40 + 1024 = 1078.
    BmpFile f;
    f.width = 3;
    f.height = 2;
    f.compression = BI_RLE8;
    f.clrUsed = 256;
    f.xPelsPerMeter = f.yPelsPerMeter = 3780;
    f.table = TableBytes(256);
    f.pixels = {3, 1, 0, 0, 3, 2, 0, 1};
    return f.Bytes();
}

// offBits is the expected pixel offset in the file header, and size is the expected length of the
// whole file.
struct Layout {
    const char* name;
    std::function<void(TQvDIB&)> make;
    std::uint32_t offBits;
    std::uint32_t size;
};

class WriterLayout : public ::testing::TestWithParam<Layout> {};

} // namespace

TEST_P(WriterLayout, FileHeaderInfoHeaderTableAndPixels)
{
    TQvDIB dib;
    GetParam().make(dib);
    const Bytes file = Save(dib);
    const TQvDIBInfos& d = dib.Storage().DIBInfos;
    // The size is asserted first so that the offset reads below stay inside the buffer.
    ASSERT_EQ(file.size(), GetParam().size);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(U32(file, 2), GetParam().size);
    EXPECT_EQ(U32(file, 6), 0u) << "reserved words";
    EXPECT_EQ(U32(file, 10), GetParam().offBits);
    EXPECT_EQ(std::memcmp(file.data() + 14, &d.Header, 40), 0);
    // Only biClrUsed entries of 4 bytes each are compared, starting right after the info header at
    // 54.
    EXPECT_EQ(std::memcmp(file.data() + 54, d.ColorTable, 4 * d.Header.biClrUsed), 0);
    EXPECT_EQ(Bytes(file.begin() + GetParam().offBits, file.end()), PixelBytes(d));
}

// Here is how the expected numbers are worked out. The new image is one 8-bit pixel, so 54 + 1024
// = 1078, plus one 4-byte row makes 1082. rgb24 has 3 pixels × 3 bytes = 9, padded to 12, with no
// table. A 16-entry table makes 54 + 64 = 118. For the 32 × 48 4-bit image, each row is 16 bytes,
// and 48 rows make 768, so 118 + 768 = 886. For 1-bit width 33, each row is 5 bytes padded to 8,
// and 3 rows make 24.
INSTANTIATE_TEST_SUITE_P(
    Images, WriterLayout,
    ::testing::Values(
        Layout{"new_image", [](TQvDIB&) {}, 1078, 1082},
        Layout{"rgb24_without_table", [](TQvDIB& d) { d.SetBitCount(24); d.SetWidth(3); Paint(d); }, 54, 54 + 12},
        Layout{"rgb24_with_16_colours",
               [](TQvDIB& d) { d.SetBitCount(24); d.SetPaletteSize(16); d.SetColors(15, clBlue); }, 118, 118 + 4},
        Layout{"game_picture_32x48",
               [](TQvDIB& d) { d.SetBitCount(4); d.SetWidth(32); d.SetHeight(48); d.SetColors(3, clLime); Paint(d); },
               118, 886},
        Layout{"top_down_1bit", [](TQvDIB& d) { d.SetBitCount(1); d.SetWidth(33); d.SetHeight(-3); Paint(d); }, 62,
               62 + 24},
        Layout{"rle8", [](TQvDIB& d) { Load(d, Rle8File()); }, 1078, 1078 + 8}),
    ByName());

TEST(BmpWriter, NegativeHeightAndLoadedSizeImageAreWrittenAsHeld)
{
    TQvDIB dib;
    dib.SetHeight(-3);
    // A negative height, meaning top-down rows, is written unchanged rather than flipped to
    // positive.
    EXPECT_EQ(I32(Save(dib), 22), -3);
    EXPECT_EQ(U32(Save(dib), 34), 0u) << "images made by the library write biSizeImage 0";

    BmpFile f;
    f.bitCount = 24;
    f.sizeImage = 4;
    f.pixels = Sequence(4);
    // A loaded biSizeImage of 4 replaces the 0 that library-made images carry, and it is written
    // back.
    Load(dib, f.Bytes());
    EXPECT_EQ(U32(Save(dib), 34), 4u);
}

TEST(BmpWriter, RleFileWithFullHeaderIsWrittenBackByteForByte)
{
    TQvDIB dib;
    Load(dib, Rle8File());
    EXPECT_EQ(Save(dib), Rle8File());
}

// The reader keeps 1- to 24-bit pixels with any compression value as they are,
// bit-field masks included (they stay in front of the colour table); the
// writer must give them back where the reader looks for them.
TEST(BmpWriter, BitFieldFilesOfPaletteAndTrueColourDepthsAreWrittenBackByteForByte)
{
    // The masks sit between the header and the table, and the reader keeps them there even for
    // palette depths. The table holds GetNumColors entries and the pixels fill two padded rows.
    for (const int bitCount : {1, 8, 24}) {
        BmpFile f;
        f.width = 3;
        f.height = 2;
        f.bitCount = std::uint16_t(bitCount);
        f.compression = BI_BITFIELDS;
        f.xPelsPerMeter = f.yPelsPerMeter = 3780;
        f.clrUsed = std::uint32_t(GetNumColors(bitCount));
        f.masks = {0xFF0000, 0xFF00, 0xFF};
        f.table = TableBytes(f.clrUsed);
        f.pixels = Sequence(std::size_t(2 * DIBStride(bitCount, 3)));
        TQvDIB dib;
        Load(dib, f.Bytes());
        EXPECT_EQ(Save(dib), f.Bytes()) << bitCount << " bits";
    }
}

TEST(BmpWriter, WritesAtTheStreamPositionWithoutSeeking)
{
    TQvDIB dib;
    dib.SetBitCount(24);
    TMemoryStream stream;
    const std::uint8_t before[] = {'a', 'b', 'c'};
    // Three bytes already in the stream show whether the writer starts at the current position or
    // seeks back to 0.
    stream.WriteBuffer(before, sizeof before);
    dib.SaveToStream(stream);

    Bytes expected(before, before + 3);
    const Bytes alone = Save(dib);
    expected.insert(expected.end(), alone.begin(), alone.end());
    EXPECT_EQ(stream.Bytes(), expected);
    // The position ends exactly after the image, so nothing is written past it and nothing is
    // rewound.
    EXPECT_EQ(stream.Position(), std::int64_t(expected.size()));
}

namespace {

// Takes the first capacity bytes, then no more: a full disk.
class FullStream : public TStream {
public:
    // Write hands back the accepted count, which drops to 0 once capacity is reached. written_
    // never exceeds capacity_, so the subtraction cannot wrap. Seek ignores its arguments and
    // reports the bytes taken so far.
    explicit FullStream(std::size_t capacity) : capacity_(capacity) {}
    std::size_t Read(void*, std::size_t) override { return 0; }
    std::size_t Write(const void*, std::size_t count) override
    {
        const std::size_t taken = std::min(count, capacity_ - written_);
        written_ += taken;
        return taken;
    }
    std::int64_t Seek(std::int64_t, TSeekOrigin) override { return std::int64_t(written_); }

private:
    std::size_t capacity_;
    std::size_t written_ = 0;
};

} // namespace

TEST(BmpWriter, StreamThatTakesFewerBytesRaisesTheWriteError)
{
    TQvDIB dib;
    // The capacities stop the 1082-byte default image at different points. 0 fails the first
    // write, 13 cuts the file header short, 14 ends just after it, 60 falls inside the colour
    // table, and 1081 is one byte short.
    for (std::size_t capacity : {0, 13, 14, 60, 1081}) {
        FullStream stream(capacity);
        EXPECT_THROW_MESSAGE(dib.SaveToStream(stream), EWriteError, "Stream write error");
    }
}

// SaveToFile goes through AtomicFile: a save that cannot be completed names the
// file and the reason and leaves the previous file as it was.
TEST(BmpWriter, SaveToFileThatFailsLeavesThePreviousFileWhole)
{
    TempFolder folder;
    const std::string path = folder / "a.bmp";
    const Bytes previous = {'o', 'l', 'd'};
    WriteWholeFile(path, previous);
    TQvDIB dib; // 1082 bytes
    {
        // The limit of 1000 is below the 1082 bytes needed and ends with this scope, before the
        // file is read back.
        FileSizeLimit limit(1000);
        EXPECT_THROW_MESSAGE(dib.SaveToFile(path), EWriteError, "Cannot write file \"" + path + "\". File too large");
    }
    EXPECT_EQ(ReadWholeFile(path), previous);
    // Only the original name is present, so no temporary file is left in the folder.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.bmp"});
}

TEST(BmpWriter, SavingASharedImageNeitherUnsharesNorNotifies)
{
    TQvDIB a, b;
    // b now shares a's storage, which raises the reference count to 2.
    b.Assign(&a);
    // Clearing the flag first means any change notification during Save would show up as Modified.
    a.SetModified(false);
    Save(a);
    EXPECT_EQ(a.Storage().RefCount, 2);
    EXPECT_FALSE(a.Modified());
}

namespace {

struct RoundTrip {
    const char* name;
    std::function<void(TQvDIB&)> make;
};

class WriterThenReader : public ::testing::TestWithParam<RoundTrip> {};

} // namespace

// Whatever form the reader stores for the original, saving it and loading again must reproduce
// that form exactly.
TEST_P(WriterThenReader, GivesAnIdenticalStorage)
{
    TQvDIB original;
    GetParam().make(original);
    TQvDIB copy;
    Load(copy, Save(original));
    const TQvDIBInfos& a = original.Storage().DIBInfos;
    const TQvDIBInfos& b = copy.Storage().DIBInfos;
    EXPECT_EQ(std::memcmp(&a.Header, &b.Header, sizeof a.Header), 0);
    // The whole ColorTable array is compared, not just the used entries, so entries beyond
    // biClrUsed must match as well.
    EXPECT_EQ(std::memcmp(a.ColorTable, b.ColorTable, sizeof a.ColorTable), 0);
    EXPECT_EQ(PixelBytes(a), PixelBytes(b));
    EXPECT_EQ(copy.GetWidth(), original.GetWidth());
    EXPECT_EQ(copy.GetHeight(), original.GetHeight());
}

// For loaded_from_16bit, 3 pixels × 2 bytes is 6, padded to 8, and 2 rows give the 16 pixel bytes.
INSTANTIATE_TEST_SUITE_P(
    Images, WriterThenReader,
    ::testing::Values(
        RoundTrip{"new_image", [](TQvDIB& d) { d.SetColors(255, clRed); Paint(d); }},
        RoundTrip{"bits1", [](TQvDIB& d) { d.SetBitCount(1); d.SetWidth(41); d.SetHeight(5); d.SetColors(1, clWhite); Paint(d); }},
        RoundTrip{"bits4_top_down", [](TQvDIB& d) { d.SetBitCount(4); d.SetWidth(24); d.SetHeight(-40); d.SetColors(7, clLime); Paint(d); }},
        RoundTrip{"bits8_few_colours", [](TQvDIB& d) { d.SetWidth(5); d.SetHeight(3); d.SetPaletteSize(7); d.SetColors(6, clBlue); Paint(d); }},
        RoundTrip{"bits24", [](TQvDIB& d) { d.SetBitCount(24); d.SetWidth(7); d.SetHeight(4); Paint(d); }},
        RoundTrip{"bits24_with_table", [](TQvDIB& d) { d.SetBitCount(24); d.SetPaletteSize(16); d.SetColors(2, clRed); Paint(d); }},
        RoundTrip{"rle8", [](TQvDIB& d) { Load(d, Rle8File()); }},
        RoundTrip{"loaded_from_16bit", [](TQvDIB& d) { Load(d, [] { BmpFile f; f.bitCount = 16; f.width = 3; f.height = -2; f.pixels = Sequence(16); return f.Bytes(); }()); }}),
    ByName());
