// Movable memory blocks, as the clipboard exchanges them: a handle names a
// block, which is reached by locking it and freed by whoever owns the handle.
#pragma once

#include <cstddef>
#include <cstdint>

using HGLOBAL = std::uintptr_t;

inline constexpr unsigned GMEM_FIXED = 0x0000;
inline constexpr unsigned GMEM_MOVEABLE = 0x0002;
inline constexpr unsigned GMEM_ZEROINIT = 0x0040;

// A new block of size bytes (zero-filled with GMEM_ZEROINIT); 0 when the
// memory cannot be had.
HGLOBAL GlobalAlloc(unsigned flags, std::size_t size);
// Frees the block; false when the handle names none.
bool GlobalFree(HGLOBAL block);
// The block's bytes, counting one more lock; nullptr when the handle names none.
void* GlobalLock(HGLOBAL block);
// Counts one lock less; false when the block is no longer locked afterwards.
bool GlobalUnlock(HGLOBAL block);
// The block's size in bytes; 0 when the handle names none.
std::size_t GlobalSize(HGLOBAL block);
// How many blocks exist: lets tests see that every block made was freed.
std::size_t LiveGlobalCount();

// Holds a block locked for the lifetime of the object.
class TGlobalLock {
public:
    explicit TGlobalLock(HGLOBAL block) : block_(block), data_(static_cast<std::uint8_t*>(GlobalLock(block))) {}
    ~TGlobalLock()
    {
        if (data_ != nullptr)
            GlobalUnlock(block_);
    }
    TGlobalLock(const TGlobalLock&) = delete;
    TGlobalLock& operator=(const TGlobalLock&) = delete;

    std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return data_ != nullptr ? GlobalSize(block_) : 0; }

private:
    HGLOBAL block_;
    std::uint8_t* data_;
};
