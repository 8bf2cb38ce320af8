// Device contexts: the drawing state that the library's drawing operations set
// and restore around a pixel surface (selected surface, palette, stretch mode),
// and the brush that raster operations with a pattern use.
#pragma once

#include "platform/Color.h"
#include "platform/LogicalPalette.h"
#include "platform/PixelSurface.h"

// Stretch modes. Every mode samples the nearest pixel here: the display is not
// palette-based, and shrinking with nearest pixels is what the library asks for.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;

class TDeviceContext {
public:
    // A memory context with no surface: drawing on it draws nothing.
    TDeviceContext() = default;
    TDeviceContext(const TDeviceContext&) = delete;
    TDeviceContext& operator=(const TDeviceContext&) = delete;

    // Selects a surface (not owned) and returns the one selected before.
    TPixelSurface* SelectSurface(TPixelSurface* surface);
    TPixelSurface* Surface() const { return surface_; }

    // Selects a palette and returns the one selected before. The surfaces are
    // not palette-based, so a selected palette changes no colour; it is kept so
    // that what a caller selects can be selected back.
    HPALETTE SelectPalette(HPALETTE palette, bool forceBackground);
    HPALETTE Palette() const { return palette_; }
    // Maps the selected palette onto the surface: nothing to map here, 0 entries.
    int RealizePalette() { return 0; }

    // Sets the stretch mode and returns the previous one (BLACKONWHITE at first).
    int SetStretchBltMode(int mode);
    int StretchBltMode() const { return stretchMode_; }

    TColor BrushColor() const { return brushColor_; }
    void SetBrushColor(TColor color) { brushColor_ = color; }

private:
    TPixelSurface* surface_ = nullptr;
    HPALETTE palette_ = 0;
    int stretchMode_ = BLACKONWHITE;
    TColor brushColor_ = clWhite;
};
