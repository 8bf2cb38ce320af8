/*
 * Emulates movable memory blocks with a process-wide table that maps numbered handles to owned
 * byte arrays and lock counts. Handles come from a counter starting at 1, so 0 stays free to mean
 * failure. Locking only counts and returns the array's address, and freeing erases the entry
 * whatever its lock count.
 */
#include "platform/GlobalMemory.h"

#include <cstdint>
#include <map>
#include <memory>
#include <new>

namespace {

struct Block {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    int locks = 0;
};

// One thread uses the blocks, as with the clipboard they stand in for.
struct BlockTable {
    std::map<HGLOBAL, Block> blocks;
    HGLOBAL next = 1;
};

BlockTable& Table()
{
    static BlockTable table;
    return table;
}

Block* Find(HGLOBAL handle)
{
    auto& blocks = Table().blocks;
    const auto found = blocks.find(handle);
    return found == blocks.end() ? nullptr : &found->second;
}

} // namespace

HGLOBAL GlobalAlloc(unsigned flags, std::size_t size)
{
    // Rejects sizes whose extra byte could overflow or exceed what an array may hold.
    if (size >= std::size_t(PTRDIFF_MAX))
        return 0;
    // Even an empty block has an address to lock.
    std::unique_ptr<std::uint8_t[]> bytes((flags & GMEM_ZEROINIT) ? new (std::nothrow) std::uint8_t[size + 1]()
                                                                   : new (std::nothrow) std::uint8_t[size + 1]);
    if (!bytes)
        return 0;
    BlockTable& table = Table();
    const HGLOBAL handle = table.next++;
    table.blocks.emplace(handle, Block{std::move(bytes), size, 0});
    return handle;
}

bool GlobalFree(HGLOBAL block)
{
    return Table().blocks.erase(block) == 1;
}

void* GlobalLock(HGLOBAL block)
{
    Block* found = Find(block);
    if (found == nullptr)
        return nullptr;
    ++found->locks;
    return found->bytes.get();
}

bool GlobalUnlock(HGLOBAL block)
{
    Block* found = Find(block);
    if (found == nullptr || found->locks == 0)
        return false;
    // Returns true while other locks remain: after two locks, the first unlock gives true and the
    // next gives false.
    return --found->locks > 0;
}

std::size_t GlobalSize(HGLOBAL block)
{
    const Block* found = Find(block);
    return found == nullptr ? 0 : found->size;
}

std::size_t LiveGlobalCount()
{
    return Table().blocks.size();
}
