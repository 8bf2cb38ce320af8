// DIB sections: a pixel surface over the rows of an uncompressed DIB that lie
// in a shareable memory object, seen through a second view of that object.
// Drawing on the surface changes the DIB's own pixels; nothing is copied.
#pragma once

#include "platform/BitmapInfo.h"
#include "platform/PixelSurface.h"
#include "platform/SharedMemory.h"

#include <cstddef>
#include <memory>
#include <span>

class TDIBSection {
public:
    // A surface of the header's size, format and row order over the object's
    // bytes from offset on; the colour table of an indexed DIB is copied (its
    // biClrUsed entries, or 2^bits when that is 0). Nothing for a compressed or
    // otherwise undrawable header, a handle that names no object, or an object
    // too small for the rows.
    static std::unique_ptr<TDIBSection> Create(const BITMAPINFOHEADER& header, std::span<const RGBQUAD> colors,
                                               THandle section, std::size_t offset = 0);

    TPixelSurface& Surface() { return surface_; }
    // The first byte of the rows in memory order.
    std::uint8_t* Bits() const { return bits_; }

private:
    TDIBSection(std::unique_ptr<TSharedView> view, std::uint8_t* bits, TPixelSurface surface)
        : view_(std::move(view)), bits_(bits), surface_(std::move(surface)) {}

    std::unique_ptr<TSharedView> view_;
    std::uint8_t* bits_;
    TPixelSurface surface_;
};
