// The clipboard object: blocks held by format number. It owns what is placed on
// it (memory blocks, and the logical palette of format 9) and frees them when
// they are replaced or cleared. A window toolkit bridges it to the desktop's
// clipboard by copying the blocks of the formats it knows.
#pragma once

#include "platform/GlobalMemory.h"
#include "platform/Graphic.h"
#include "platform/LogicalPalette.h"

#include <cstdint>
#include <map>

inline constexpr std::uint16_t CF_BITMAP = 2;
inline constexpr std::uint16_t CF_DIB = 8;
inline constexpr std::uint16_t CF_PALETTE = 9;

class TClipboard : public TPersistent {
public:
    // The tables of blocks and palettes are made first, so that they outlive
    // the program's clipboard, which frees what it holds at exit.
    TClipboard()
    {
        LiveGlobalCount();
        LivePaletteCount();
    }
    ~TClipboard() override { Clear(); }
    std::string ClassName() const override { return "TClipboard"; }

    // Opening nests; the clipboard is open until the last Close. Opening and
    // closing leave what it holds as it is.
    void Open() const { ++openCount_; }
    void Close() const
    {
        if (openCount_ > 0)
            --openCount_;
    }
    bool IsOpen() const { return openCount_ > 0; }

    // Frees everything held.
    void Clear();
    bool HasFormat(std::uint16_t format) const { return handles_.contains(format); }
    // The handle held for a format (still owned by the clipboard); 0 for none.
    // For CF_PALETTE it is a palette handle, for other formats a memory block.
    std::uintptr_t GetAsHandle(std::uint16_t format) const;
    // Takes ownership of the handle, freeing what the format held before.
    void SetAsHandle(std::uint16_t format, std::uintptr_t handle);

    // Copies a graphic onto the clipboard: everything held before is cleared,
    // then the graphic's clipboard block (and palette, if it gives one) is held.
    void Assign(const TPersistent* source) override;

private:
    static void Free(std::uint16_t format, std::uintptr_t handle);

    std::map<std::uint16_t, std::uintptr_t> handles_;
    mutable int openCount_ = 0;
};

// The program's one clipboard.
TClipboard& Clipboard();
