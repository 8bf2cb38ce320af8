// Packed DIBs to and from clipboard blocks, and the clipboard object.
#include "BmpFile.h"
#include "DrawFixtures.h"
#include "support/CaseNames.h"
#include "support/ExpectThrow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A block holding the bytes, owned by the test.
class Block {
public:
    // The memory is moveable, so it is locked only while the bytes are copied in. The destructor
    // frees it.
    explicit Block(const Bytes& bytes) : handle_(GlobalAlloc(GMEM_MOVEABLE, bytes.size()))
    {
        const TGlobalLock lock(handle_);
        std::memcpy(lock.Data(), bytes.data(), bytes.size());
    }
    ~Block() { GlobalFree(handle_); }
    HGLOBAL Handle() const { return handle_; }

private:
    HGLOBAL handle_;
};

Bytes BlockBytes(HGLOBAL handle)
{
    const TGlobalLock lock(handle);
    // Copies the whole locked block, so the size the test sees is the block's size.
    return {lock.Data(), lock.Data() + lock.Size()};
}

// A BMP file without its 14-byte file header is a packed DIB.
Bytes Packed(const BmpFile& file)
{
    Bytes bytes = file.Bytes();
    // After the erase, the block begins with the header's size field.
    bytes.erase(bytes.begin(), bytes.begin() + 14);
    return bytes;
}

void ExpectSameImage(const TQvDIB& a, const TQvDIB& b)
{
    const TQvDIBInfos& x = a.Storage().DIBInfos;
    const TQvDIBInfos& y = b.Storage().DIBInfos;
    EXPECT_EQ(std::memcmp(&x.Header, &y.Header, sizeof x.Header), 0);
    // Only the used table entries are compared.
    EXPECT_EQ(std::memcmp(x.ColorTable, y.ColorTable, 4 * x.Header.biClrUsed), 0);
    // The sizes are asserted before the memcmp so that it never reads past the shorter buffer.
    ASSERT_EQ(x.BitsSize, y.BitsSize);
    EXPECT_EQ(std::memcmp(x.Bits, y.Bits, std::size_t(x.BitsSize)), 0);
}

struct Stored {
    const char* name;
    std::function<void(TQvDIB&)> make;
};

class ClipboardRoundTrip : public ::testing::TestWithParam<Stored> {};

} // namespace

TEST(ClipboardFormat, ANewImageMakesAHeaderTableAndPixelsBlock)
{
    TQvDIB dib;
    std::uint16_t format = 0;
    HGLOBAL data = 0;
    // Starting from 99 shows that the save writes 0 for the palette rather than leaving it alone.
    HPALETTE palette = 99;
    dib.SaveToClipboardFormat(format, data, palette);
    EXPECT_EQ(format, CF_DIB);
    EXPECT_EQ(palette, HPALETTE(0));
    const Bytes bytes = BlockBytes(data);
    // The block holds a 40-byte header, 256 × 4 table bytes and one 4-byte pixel row, and no file
    // header.
    ASSERT_EQ(bytes.size(), 40u + 1024 + 4);
    EXPECT_EQ(bytes[0], 40);
    EXPECT_EQ(std::memcmp(bytes.data(), &dib.Storage().DIBInfos.Header, 40), 0);
    // The block is handed to the caller, who must free it.
    GlobalFree(data);
}

TEST_P(ClipboardRoundTrip, GivesBackTheSameHeaderTableAndPixels)
{
    TQvDIB original, pasted;
    GetParam().make(original);
    std::uint16_t format = 0;
    HGLOBAL data = 0;
    HPALETTE palette = 0;
    original.SaveToClipboardFormat(format, data, palette);
    int changes = 0;
    pasted.OnChange = [&](TGraphic&) { ++changes; };
    pasted.LoadFromClipboardFormat(format, data, palette);
    // The comparison below runs after the block is freed, so the pasted image must hold its own
    // copy of the pixels.
    GlobalFree(data);
    ExpectSameImage(original, pasted);
    EXPECT_EQ(changes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    StoredFormats, ClipboardRoundTrip,
    ::testing::Values(Stored{"bits1", [](TQvDIB& d) { MakeTwoColourPicture(d, 13, 3, clRed, clLime); }},
                      Stored{"bits4", [](TQvDIB& d) { MakePicture(d, 20, 5); d.SetPixelFormat(TQvPixelFormat::qvPf4Bit); }},
                      Stored{"rle4", [](TQvDIB& d) { MakePicture(d, 20, 5); d.SetPixelFormat(TQvPixelFormat::qvPf4BitRLE); }},
                      Stored{"bits8", [](TQvDIB& d) { MakePicture(d, 20, 5); }},
                      Stored{"rle8", [](TQvDIB& d) { MakePicture(d, 20, 5); d.SetPixelFormat(TQvPixelFormat::qvPf8BitRLE); }},
                      Stored{"bits24_top_down", [](TQvDIB& d) { MakePicture(d, 5, 3, true); d.SetPixelFormat(TQvPixelFormat::qvPf24Bit); }},
                      Stored{"bits24_with_table", [](TQvDIB& d) { MakePicture(d, 5, 3); d.SetPixelFormat(TQvPixelFormat::qvPf24Bit); d.SetPaletteSize(16); }}),
    ByName());

TEST(ClipboardFormat, SixteenBitBitFieldsStartBehindTheMasksAndBecomeTrueColour)
{
    BmpFile file;
    file.width = 2;
    file.height = 1;
    file.bitCount = 16;
    file.compression = BI_BITFIELDS;
    // The masks use a 5-6-5 layout. Stored little-endian, 0x001F is 1F 00, pure blue, and 0x07E0
    // is E0 07, pure green.
    file.masks = {0xF800, 0x07E0, 0x001F};
    file.pixels = {0x1F, 0x00, 0xE0, 0x07}; // blue, green
    const Bytes bytes = Packed(file);
    // The size is 40 for the header plus 12 for the three masks, then 2 pixels × 2 bytes.
    ASSERT_EQ(bytes.size(), 52u + 4);
    const Block block(bytes);
    TQvDIB dib;
    dib.LoadFromClipboardFormat(CF_DIB, block.Handle(), 0);
    EXPECT_EQ(dib.GetBitCount(), 24);
    EXPECT_EQ(dib.Storage().DIBInfos.Header.biCompression, BI_RGB);
    const std::uint8_t* row = dib.GetScanLine(0);
    // The 24-bit row is in blue-green-red byte order, so blue is 255,0,0 and green is 0,255,0.
    EXPECT_EQ((Bytes{row, row + 6}), (Bytes{255, 0, 0, 0, 255, 0}));
}

TEST(ClipboardFormat, ALongColourTableKeeps256EntriesAndThePixelsBehindTheWholeTable)
{
    BmpFile file;
    file.width = 4;
    file.clrUsed = 300;
    file.table = TableBytes(300);
    // The first pixel, 7, is read only if the reader skips all 300 × 4 table bytes, not just the
    // 256 it keeps.
    file.pixels = {7, 8, 9, 10};
    const Block block(Packed(file));
    TQvDIB dib;
    dib.LoadFromClipboardFormat(CF_DIB, block.Handle(), 0);
    EXPECT_EQ(dib.GetPaletteSize(), 256);
    EXPECT_EQ(dib.GetColors(255), RGB(253, 254, 255));
    EXPECT_EQ(dib.GetScanLine(0)[0], 7);
}

TEST(ClipboardFormat, CoreHeadersBecomeInfoHeaders)
{
    BmpFile file;
    file.headerSize = 12;
    file.width = 3;
    file.height = 2;
    file.bitCount = 8;
    // A 12-byte core header carries its table as 3-byte entries under the BMP format.
    file.table = TableBytes(256, 3);
    file.pixels = {1, 2, 3, 0, 4, 5, 6, 0};
    const Block block(Packed(file));
    TQvDIB dib;
    dib.LoadFromClipboardFormat(CF_DIB, block.Handle(), 0);
    EXPECT_EQ(dib.Storage().DIBInfos.Header.biSize, 40u);
    EXPECT_EQ(dib.GetPaletteSize(), 256);
    EXPECT_EQ(dib.GetColors(9), RGB(27, 18, 9));
    EXPECT_EQ(dib.GetScanLine(0)[2], 6);
}

namespace {

struct BadBlock {
    const char* name;
    std::function<Bytes()> bytes;
    const char* message;
};

// The pixel bytes are stride × |height| and all hold 1. For example, width 2 gives a stride of 4,
// so Plain8(2, 2) has 8 bytes.
BmpFile Plain8(int width, int height)
{
    BmpFile file;
    file.width = width;
    file.height = height;
    file.table = TableBytes(256);
    file.pixels.assign(std::size_t(DIBStride(8, width) * std::abs(height)), 1);
    return file;
}

// Messages from TQvDIB reject the block's structure, and those from TQvInternalDIB reject image
// parameters. In the table-cut-off case, 1040 bytes is less than 40 + 1024. For the huge table, 4
// × 0x40000000 wraps to 0 in 32 bits. For missing rows, 8 bytes fall short of a stride of 4 × 3
// rows, which is 12. For missing packed rows, a 16-bit width of 3 gives a stride of 8, and 2 rows
// need 16 bytes.
const BadBlock kBadBlocks[] = {
    {"v4_header", [] { BmpFile f = Plain8(2, 2); f.headerSize = 108; return Packed(f); }, "TQvDIB.LoadFromClipboardFormat: Invalid Clipboard Data"},
    {"shorter_than_a_header", [] { Bytes b = Packed(Plain8(2, 2)); b.resize(30); return b; }, "TQvDIB.LoadFromClipboardFormat: Invalid Clipboard Data"},
    {"two_bytes", [] { return Bytes{40, 0}; }, "TQvDIB.LoadFromClipboardFormat: Invalid Clipboard Data"},
    {"table_cut_off", [] { Bytes b = Packed(Plain8(2, 2)); b.resize(40 + 1000); return b; }, "TQvDIB.LoadFromClipboardFormat: Invalid Clipboard Data"},
    {"huge_table", [] { BmpFile f = Plain8(2, 2); f.clrUsed = 0x40000000; return Packed(f); }, "TQvDIB.LoadFromClipboardFormat: Invalid Clipboard Data"},
    {"core_triples_cut_off", [] { BmpFile f = Plain8(2, 2); f.headerSize = 12; f.table.resize(100); f.pixels.clear(); return Packed(f); }, "TQvDIB.LoadFromClipboardFormat: Invalid Clipboard Data"},
    {"zero_width", [] { return Packed(Plain8(0, 2)); }, "TQvInternalDIB.LoadFromClipboardFormat: Invalid Width or Height"},
    {"zero_height", [] { return Packed(Plain8(2, 0)); }, "TQvInternalDIB.LoadFromClipboardFormat: Invalid Width or Height"},
    {"rows_missing", [] { BmpFile f = Plain8(2, 3); f.pixels.resize(8); return Packed(f); }, "TQvInternalDIB.LoadFromClipboardFormat: Pixel Data is too Small"},
    {"too_large", [] { BmpFile f = Plain8(2, 2); f.width = 0x7FFFFFFF; f.compression = BI_RLE8; f.pixels = {0, 1}; return Packed(f); }, "TQvInternalDIB.LoadFromClipboardFormat: Image is too Large"},
    {"bit_count_2", [] { BmpFile f = Plain8(2, 2); f.bitCount = 2; f.table = TableBytes(256); return Packed(f); }, "TQvInternalDIB.LoadFromClipboardFormat: Invalid biBitCount"},
    {"zero_mask", [] { BmpFile f; f.bitCount = 32; f.compression = BI_BITFIELDS; f.masks = {0xFF0000, 0xFF00, 0}; f.pixels = {1, 2, 3, 4}; return Packed(f); }, "TQvInternalDIB.LoadFromClipboardFormat: Invalid Masks"},
    {"packed_rows_missing", [] { BmpFile f; f.width = 3; f.height = 2; f.bitCount = 16; f.pixels.assign(8, 0); return Packed(f); }, "TQvInternalDIB.LoadFromClipboardFormat: Pixel Data is too Small"},
};

class RefusedBlock : public ::testing::TestWithParam<BadBlock> {};

} // namespace

TEST_P(RefusedBlock, LeavesTheImageAsItWas)
{
    const Block block(GetParam().bytes());
    TQvDIB dib;
    MakePicture(dib, 5, 3);
    const TQvInternalDIB* before = &dib.Storage();
    EXPECT_THROW_MESSAGE(dib.LoadFromClipboardFormat(CF_DIB, block.Handle(), 0), EQvDIBInvalidDIB, GetParam().message);
    // The same storage object and an intact pixel show that a refused block changes nothing, not
    // even partly.
    EXPECT_EQ(&dib.Storage(), before);
    EXPECT_EQ(dib.GetScanLine(2)[4], PictureIndex(4, 2));
}

INSTANTIATE_TEST_SUITE_P(Blocks, RefusedBlock, ::testing::ValuesIn(kBadBlocks),
                         ByName());

TEST(ClipboardFormat, RefusesOtherFormatsAndMissingData)
{
    // The block itself is valid, so only the format or the null handle causes the refusals.
    const Block block(Packed(Plain8(2, 2)));
    TQvDIB dib;
    EXPECT_THROW_MESSAGE(dib.LoadFromClipboardFormat(CF_BITMAP, block.Handle(), 0), EInvalidGraphic,
                         "TQvDIB.LoadFromClipboardFormat: Invalid Clipboard Format or No Data");
    EXPECT_THROW_MESSAGE(dib.LoadFromClipboardFormat(CF_DIB, 0, 0), EInvalidGraphic,
                         "TQvDIB.LoadFromClipboardFormat: Invalid Clipboard Format or No Data");
}

TEST(Clipboard, CopiesAndPastesThroughTheClipboardObject)
{
    TQvDIB original, pasted;
    MakePicture(original, 20, 5);
    original.SetPixelFormat(TQvPixelFormat::qvPf8BitRLE);
    // The count is taken before copying, so after Clear it shows that no block from the copy or
    // paste was left allocated.
    const std::size_t blocks = LiveGlobalCount();
    Clipboard().Assign(&original);
    EXPECT_TRUE(Clipboard().HasFormat(CF_DIB));
    EXPECT_FALSE(Clipboard().HasFormat(CF_PALETTE));
    pasted.Assign(&Clipboard());
    ExpectSameImage(original, pasted);
    // Pasting must close the clipboard again.
    EXPECT_FALSE(Clipboard().IsOpen());
    Clipboard().Clear();
    EXPECT_EQ(LiveGlobalCount(), blocks);
}

TEST(Clipboard, PastingFromAClipboardWithoutAPictureFailsAndClosesIt)
{
    // Clearing first makes sure the clipboard holds no picture from earlier tests.
    Clipboard().Clear();
    TQvDIB dib;
    EXPECT_THROW_MESSAGE(dib.Assign(&Clipboard()), EInvalidGraphic,
                         "TQvDIB.LoadFromClipboardFormat: Invalid Clipboard Format or No Data");
    EXPECT_FALSE(Clipboard().IsOpen());
}
