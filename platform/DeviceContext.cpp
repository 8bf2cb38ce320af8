/*
 * Each setter stores the new value with std::exchange and hands back the old one, so a caller can
 * select it back later.
 */
#include "platform/DeviceContext.h"

#include <utility>

TPixelSurface* TDeviceContext::SelectSurface(TPixelSurface* surface)
{
    return std::exchange(surface_, surface);
}

HPALETTE TDeviceContext::SelectPalette(HPALETTE palette, bool /*forceBackground*/)
{
    return std::exchange(palette_, palette);
}

int TDeviceContext::SetStretchBltMode(int mode)
{
    return std::exchange(stretchMode_, mode);
}
