// Movable memory blocks and the clipboard object that owns them.
#include "platform/Clipboard.h"

#include <gtest/gtest.h>

TEST(GlobalMemory, BlocksAreZeroedLockedCountedAndFreed)
{
    const std::size_t before = LiveGlobalCount();
    // GMEM_ZEROINIT makes every byte zero, which is checked on the last one.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 10);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(GlobalSize(block), 10u);
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block));
    EXPECT_EQ(bytes[9], 0);
    EXPECT_EQ(GlobalLock(block), bytes);
    // Locks are counted. After two locks, the first unlock reports the block still locked, the
    // second reports it unlocked, and a third finds nothing to unlock.
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_TRUE(GlobalFree(block));
    // Once freed, the handle locks to null and has size 0.
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(LiveGlobalCount(), before);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, std::size_t(-1)), 0u);
}

TEST(Clipboard, OwnsWhatItHoldsAndFreesWhatIsReplaced)
{
    const std::size_t blocks = LiveGlobalCount(), palettes = LivePaletteCount();
    TClipboard clipboard;
    const HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 4);
    clipboard.SetAsHandle(CF_DIB, first);
    // Setting a format that is already held frees the block it held before.
    clipboard.SetAsHandle(CF_DIB, GlobalAlloc(GMEM_MOVEABLE, 8));
    EXPECT_EQ(GlobalSize(first), 0u); // freed
    const PALETTEENTRY entry[] = {{1, 2, 3, 0}};
    clipboard.SetAsHandle(CF_PALETTE, CreatePalette(entry));
    EXPECT_EQ(GlobalSize(clipboard.GetAsHandle(CF_DIB)), 8u);
    EXPECT_EQ(clipboard.GetAsHandle(CF_BITMAP), 0u);
    // Clear frees both the block and the palette, so both live counts return to where they began.
    clipboard.Clear();
    EXPECT_FALSE(clipboard.HasFormat(CF_DIB));
    EXPECT_EQ(LiveGlobalCount(), blocks);
    EXPECT_EQ(LivePaletteCount(), palettes);
}
