// What every conversion routine shares: the size of its new pixel memory and
// the result record it hands back. A routine reads its source without changing
// it, takes new memory in a PixelBuffer (released if anything raises), and only
// at the end fills the destination with FinishConversion.
#pragma once

#include "qvdib/DIBStorage.h"
#include "qvdib/QvDIBErrors.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

// Bytes of an uncompressed image of the source's width and row count at another
// depth. A size no DIB can have comes back as kMaxBitsSize + 1, which GetMemory
// refuses before asking for any memory.
inline std::int64_t ConvertedImageSize(const TQvDIBInfos& source, int bitCount)
{
    const auto size = DIBImageSize(bitCount, source.Header.biWidth, source.Header.biHeight);
    return size ? *size : kMaxBitsSize + 1;
}

// The destination: a whole copy of the source with the new memory, bit count and
// compression, and biSizeImage 0. Everything else (row order, colour table,
// biClrUsed) is the caller's to adjust afterwards.
inline void FinishConversion(const TQvDIBInfos& source, TQvDIBInfos& destination, PixelBuffer& memory,
                             int bitCount, std::uint32_t compression = BI_RGB)
{
    destination = source;
    memory.MoveInto(destination);
    destination.Header.biBitCount = std::uint16_t(bitCount);
    destination.Header.biCompression = compression;
    destination.Header.biSizeImage = 0;
}

// Whether the pixel block holds every row the header describes. A record that
// does not would be read past its end; routines refuse it before allocating.
inline bool HoldsItsPixels(const TQvDIBInfos& source)
{
    const BITMAPINFOHEADER& h = source.Header;
    const auto size = DIBImageSize(h.biBitCount, h.biWidth, h.biHeight);
    return size && source.BitsSize >= *size && (*size == 0 || source.Bits != nullptr);
}

// Refuses such a record before anything is allocated.
inline void CheckSourcePixels(const TQvDIBInfos& source, std::string_view routine)
{
    if (!HoldsItsPixels(source))
        throw EQvDIBInvalidDIB(std::string(routine) + ": Invalid Pixel Data Size");
}

// Work memory that a routine owns; a refused allocation raises the framework's
// out-of-memory exception, as pixel memory does.
template <class T>
std::unique_ptr<T[]> ZeroedWork(std::size_t count)
{
    try {
        return std::make_unique<T[]>(count);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(std::string(kOutOfMemoryMessage));
    }
}

template <class T>
std::unique_ptr<T[]> UninitialisedWork(std::size_t count)
{
    try {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
        return std::make_unique_for_overwrite<T[]>(count);
#else // a standard library without it (libc++ 14) clears the table it need not
        return std::make_unique<T[]>(count);
#endif
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(std::string(kOutOfMemoryMessage));
    }
}

// A large work table that outlives the call, one per thread and kind. Taking
// a fresh table of megabytes (clearing it, faulting its pages in) costs more
// than reducing a small picture. A Zeroed table comes zero-filled: its user
// sets every entry it changed back to zero and then calls Cleaned(), and a
// table given back otherwise (an exception on the way) is freed, not kept. An
// Overwritten table holds whatever its last user left there.
template <class T, std::size_t Count, TMemoryContent Content>
class KeptWork {
public:
    KeptWork() : table_(Take()) {}
    ~KeptWork()
    {
        if (Content == TMemoryContent::Overwritten || clean_)
            Kept() = std::move(table_);
    }
    KeptWork(const KeptWork&) = delete;
    KeptWork& operator=(const KeptWork&) = delete;

    T* Get() const { return table_.get(); }
    void Cleaned() { clean_ = true; }

private:
    static std::unique_ptr<T[]>& Kept()
    {
        thread_local std::unique_ptr<T[]> kept;
        return kept;
    }
    static std::unique_ptr<T[]> Take()
    {
        if (std::unique_ptr<T[]>& kept = Kept())
            return std::move(kept);
        return Content == TMemoryContent::Zeroed ? ZeroedWork<T>(Count) : UninitialisedWork<T>(Count);
    }

    std::unique_ptr<T[]> table_;
    bool clean_ = false;
};
