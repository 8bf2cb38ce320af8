#include "editors/game/CharacterPicture.h"
#include "qvdib/QvDIB.h"

#include <gtest/gtest.h>

#include <array>

// Rows are written over pictures that already hold pixels (a demo file's
// pictures share one DIB), so a pixel set must replace what was there.
TEST(FourBitRows, SettingAPixelReplacesItAndKeepsItsNeighbour)
{
    using Row = std::array<std::uint8_t, 2>;
    struct Case {
        Row before;
        int x;
        std::uint8_t index;
        Row after;
    };
    for (const Case c : {Case{{0xFF, 0xFF}, 0, 0x0, {0x0F, 0xFF}}, Case{{0xFF, 0xFF}, 1, 0x0, {0xF0, 0xFF}},
                         Case{{0x00, 0x00}, 2, 0xA, {0x00, 0xA0}}, Case{{0x12, 0x34}, 3, 0xB, {0x12, 0x3B}},
                         Case{{0x12, 0x34}, 1, 0x1F, {0x1F, 0x34}}}) {
        Row row = c.before;
        SetFourBitIndex(row.data(), c.x, c.index);
        EXPECT_EQ(row, c.after) << "x " << c.x;
        EXPECT_EQ(FourBitIndex(row.data(), c.x), c.index & 15) << "x " << c.x;
    }
}

// A picture made again over one of the same size holds none of its pixels,
// and keeps the memory its owner chose: the window draws into shareable ones.
TEST(FourBitPicture, MadeOverAnOldPictureKeepsNoPixelAndTheOwnersChoices)
{
    std::array<TColor, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = RGB(std::uint8_t(16 * i), 0, std::uint8_t(255 - 16 * i));
    for (const bool shareable : {true, false}) {
        TQvDIB dib(shareable);
        MakeFourBitPicture(dib, 5, 3, {});
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                SetFourBitIndex(dib.GetScanLine(y), x, std::uint8_t(x + y + 1));
        dib.ConvertMode = 1;

        MakeFourBitPicture(dib, 5, 3, colours);
        EXPECT_EQ(dib.GetBitCount(), 4);
        EXPECT_EQ(dib.GetPaletteSize(), 16);
        EXPECT_EQ(dib.GetUseFMO(), shareable);
        EXPECT_EQ(dib.ConvertMode, 1);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(dib.GetColors(i), colours[std::size_t(i)]) << i;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(FourBitIndex(dib.GetScanLine(y), x), 0) << x << ", " << y;
    }
}
