/*
 * Tests the TQvInternalDIB pixel store: its default 1x1 8-bit black image, releasing with FreeDIB,
 * zero-filled fresh pixel memory, and the strides, sizes and header that CreateDIB produces. It
 * also checks that CreateDIB refuses bad parameters, that GetMemory refuses sizes no image can
 * have, that GetNumColors maps depths to palette sizes, and that palettes are built and dropped.
 * The storage tests that take a bool run twice, once on heap memory and once on a file mapping.
 * Geometry tests release the default image with FreeDIB before calling CreateDIB.
 */
#include "qvdib/DIBStorage.h"
#include "qvdib/QvDIBErrors.h"
#include "support/CaseNames.h"
#include "support/ExpectThrow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// The bool parameter is passed as useFMO to the TQvInternalDIB constructor. A true value must give
// a nonzero FileMapping and a false value must give none.
class StorageTest : public ::testing::TestWithParam<bool> {};

// Returns true for a count of 0, since all_of holds over an empty range.
bool AllZero(const std::uint8_t* bytes, std::size_t count)
{
    return std::all_of(bytes, bytes + count, [](std::uint8_t b) { return b == 0; });
}

} // namespace

// A new storage holds one pixel at 8 bits. Its 1-byte row is padded to 4, so BitsSize is 4. The
// 256-entry colour table of 4-byte entries spans 1024 zero bytes, so the image is black.
TEST_P(StorageTest, CreateMakesOneByOneEightBitBlackImage)
{
    const bool useFMO = GetParam();
    TQvInternalDIB storage(useFMO);
    const TQvDIBInfos& d = storage.DIBInfos;
    EXPECT_EQ(storage.Width, 1);
    EXPECT_EQ(storage.Height, 1);
    EXPECT_EQ(storage.RefCount, 1);
    EXPECT_TRUE(storage.PaletteModified);
    EXPECT_EQ(d.Header.biSize, 40u);
    EXPECT_EQ(d.Header.biBitCount, 8);
    EXPECT_EQ(d.Header.biClrUsed, 256u);
    EXPECT_EQ(d.Header.biXPelsPerMeter, 3780);
    EXPECT_EQ(d.BitsSize, 4);
    EXPECT_TRUE(AllZero(d.Bits, 4));
    EXPECT_TRUE(AllZero(reinterpret_cast<const std::uint8_t*>(d.ColorTable), 1024));
    EXPECT_EQ(d.FileMapping != 0, useFMO);
}

// FreeDIB clears Bits, FileMapping and BitsSize but leaves the header. The second call finds
// nothing to release and must neither throw nor change those fields.
TEST_P(StorageTest, FreeDIBReleasesOnceAndTwiceIsHarmless)
{
    TQvInternalDIB storage(GetParam());
    storage.FreeDIB();
    storage.FreeDIB();
    EXPECT_EQ(storage.DIBInfos.Bits, nullptr);
    EXPECT_EQ(storage.DIBInfos.FileMapping, 0);
    EXPECT_EQ(storage.DIBInfos.BitsSize, 0);
    EXPECT_EQ(storage.DIBInfos.Header.biBitCount, 8) << "header stays";
}

// The first image's pixels are filled with 0xAB before it is destroyed. If the second allocation
// of the same size gets the same block, only explicit zero-filling makes it read all zero. At 4096
// pixels of 3 bytes, a row is 12288 bytes, already a multiple of 4, and 64 rows make 786432 bytes.
TEST_P(StorageTest, NewPixelMemoryIsZeroFilledEvenWhenReleasedMemoryIsReused)
{
    {
        TQvInternalDIB first(GetParam());
        first.FreeDIB();
        first.CreateDIB(4096, 64, 0, 24);
        std::memset(first.DIBInfos.Bits, 0xAB, std::size_t(first.DIBInfos.BitsSize));
    }
    TQvInternalDIB second(GetParam());
    second.FreeDIB();
    second.CreateDIB(4096, 64, 0, 24);
    EXPECT_TRUE(AllZero(second.DIBInfos.Bits, std::size_t(second.DIBInfos.BitsSize)));
}

// Bool() yields false and then true, and StorageName turns the flag into the test name.
INSTANTIATE_TEST_SUITE_P(MappingAndHeap, StorageTest, ::testing::Bool(), StorageName);

// Describes one CreateDIB call and what it should produce. storedHeight is the row count without
// its sign, and bitsSize is the padded stride times that count.
struct StorageGeometry {
    int width, height, paletteSize, bitCount;
    int storedHeight, bitsSize;
};

class CreateDIBGeometry : public ::testing::TestWithParam<StorageGeometry> {};

TEST_P(CreateDIBGeometry, StridesSizesAndHeader)
{
    const StorageGeometry g = GetParam();
    TQvInternalDIB storage(true);
    storage.FreeDIB();
    storage.CreateDIB(g.width, g.height, g.paletteSize, g.bitCount);
    const BITMAPINFOHEADER& h = storage.DIBInfos.Header;
    EXPECT_EQ(storage.Width, g.width);
    EXPECT_EQ(storage.Height, g.storedHeight);
    EXPECT_EQ(h.biHeight, g.height) << "sign kept";
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biCompression, BI_RGB);
    EXPECT_EQ(h.biSizeImage, 0u);
    EXPECT_EQ(h.biClrUsed, std::uint32_t(g.paletteSize));
    EXPECT_EQ(h.biClrImportant, 0u);
    EXPECT_EQ(storage.DIBInfos.BitsSize, g.bitsSize);
}

// Each row's bits are rounded up to whole bytes and then to a multiple of 4. Five pixels at 1 bit
// need 1 byte, padded to 4, and 3 rows give 12. Thirty-three bits need 5 bytes, padded to 8, and 2
// rows give 16. Three pixels at 24 bits are 9 bytes, padded to 12, and 2 rows give 24.
INSTANTIATE_TEST_SUITE_P(Table, CreateDIBGeometry,
                         ::testing::Values(StorageGeometry{3, 2, 0, 24, 2, 24},     // stride 12
                                           StorageGeometry{1, 1, 16, 4, 1, 4},      // stride 4
                                           StorageGeometry{5, -3, 2, 1, 3, 12},     // top-down, stride 4
                                           StorageGeometry{1, 1, 256, 1, 1, 4},     // palette size not tied to depth
                                           StorageGeometry{33, 2, 2, 1, 2, 16},     // 33 bits -> stride 8
                                           StorageGeometry{7, 1, 256, 8, 1, 8}),    // stride 8
                         [](const auto& param) {
                             const StorageGeometry& g = param.param;
                             return std::to_string(g.bitCount) + "bits_" + std::to_string(g.width) + "x" +
                                    (g.height < 0 ? "minus" : "") + std::to_string(std::abs(g.height)) + "_table" +
                                    std::to_string(g.paletteSize);
                         });

// The first seven cases each break one rule: zero width, zero height, a palette size outside
// 0..256, and bit counts 2, 16 and 32. The last three overflow: INT_MAX pixels at 3 bytes each, a
// height of INT_MIN whose magnitude does not fit an int, and 65536 rows of 65536 bytes, which is
// 2^32 bytes.
TEST(CreateDIB, RefusesBadParametersWithOneMessageAndKeepsTheImage)
{
    const int cases[][4] = {
        {0, 1, 0, 8}, {1, 0, 0, 8}, {1, 1, -1, 8}, {1, 1, 257, 8}, {1, 1, 0, 2}, {1, 1, 0, 16}, {1, 1, 0, 32},
        // images that could not be held in one block of at most 2^31 - 1 bytes
        {INT_MAX, 1, 0, 24}, {1, INT_MIN, 0, 1}, {65536, 65536, 0, 8},
    };
    TQvInternalDIB storage(true);
    // Keeps the default image's pixel pointer. After each refusal the pointer and the 8-bit header
    // must still be in place, which shows that a refused call releases nothing.
    const std::uint8_t* bits = storage.DIBInfos.Bits;
    for (const auto& c : cases) {
        EXPECT_THROW_MESSAGE(storage.CreateDIB(c[0], c[1], c[2], c[3]), EQvDIBInvalidDIBPara,
                             "TQvInternalDIB.CreateDIB: Invalid Parameters");
        EXPECT_EQ(storage.DIBInfos.Bits, bits);
        EXPECT_EQ(storage.DIBInfos.Header.biBitCount, 8);
    }
}

// Each backing refuses an impossible size with its own exception type and message. A file mapping
// refuses one byte over kMaxBitsSize, and heap memory refuses a negative size. The bits
// out-parameter stays null.
TEST(GetMemory, RefusesSizesNoDIBCanHave)
{
    THandle mapping = 0;
    std::uint8_t* bits = nullptr;
    EXPECT_THROW_MESSAGE(GetMemory(kMaxBitsSize + 1, mapping, bits, true), EOutOfResources,
                         "GetMemory: Cannot Make File Mapping Object");
    EXPECT_THROW_MESSAGE(GetMemory(-1, mapping, bits, false), EOutOfMemory, "Out of memory");
    EXPECT_EQ(bits, nullptr);
}

// The indexed depths 1, 4 and 8 have 2^bitCount palette entries, while 16 and 24 give 0.
TEST(GetNumColors, DepthsToPaletteSizes)
{
    EXPECT_EQ(GetNumColors(1), 2);
    EXPECT_EQ(GetNumColors(4), 16);
    EXPECT_EQ(GetNumColors(8), 256);
    EXPECT_EQ(GetNumColors(24), 0);
    EXPECT_EQ(GetNumColors(16), 0);
}

TEST(Palette, BuiltFromTheValidEntriesAndDroppedByUpdatePalette)
{
    TQvInternalDIB storage(true);
    // With biClrUsed at 0 there is nothing to build, so GetPalette returns 0 and the live palette
    // count shows that no handle was created.
    storage.DIBInfos.Header.biClrUsed = 0;
    const std::size_t before = LivePaletteCount();
    EXPECT_EQ(storage.GetPalette(), 0u);
    EXPECT_EQ(LivePaletteCount(), before) << "nothing created for an empty table";

    storage.DIBInfos.Header.biClrUsed = 2;
    // RGBQUAD lists blue, green, red, reserved, so this entry means red 10, green 20 and blue 30.
    // The reserved 99 must not reach peFlags.
    storage.DIBInfos.ColorTable[1] = RGBQUAD{30, 20, 10, 99};
    storage.Palette = storage.GetPalette();
    const auto entries = GetPaletteEntries(storage.Palette);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].peRed, 10);
    EXPECT_EQ(entries[1].peGreen, 20);
    EXPECT_EQ(entries[1].peBlue, 30);
    EXPECT_EQ(entries[1].peFlags, 0);

    // On a storage with RefCount 1, UpdatePalette drops the built palette, which returns the live
    // count to where it started, and marks the palette as modified again.
    storage.PaletteModified = false;
    storage.UpdatePalette();
    EXPECT_EQ(storage.Palette, 0u);
    EXPECT_TRUE(storage.PaletteModified);
    EXPECT_EQ(LivePaletteCount(), before);
}

// With two owners, UpdatePalette refuses through an assertion that names the routine. RefCount is
// set back to 1 afterwards so the storage has a single owner again when it is destroyed.
TEST(Palette, UpdatePaletteOnASharedStorageFailsTheAssertion)
{
    TQvInternalDIB storage(false);
    storage.RefCount = 2;
    EXPECT_THROW_MESSAGE(storage.UpdatePalette(), EAssertionFailed,
                         "TQvInternalDIB.UpdatePalette: RefCount Must be 1 (QvDIB)");
    storage.RefCount = 1;
}
