#include "editors/game/CharacterPicture.h"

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
