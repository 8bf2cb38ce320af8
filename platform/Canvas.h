// TCanvas: drawing with a pen and a brush, pixel access and graphic drawing on
// whatever surface its device context (its Handle) has selected.
#pragma once

#include "platform/Color.h"
#include "platform/DeviceContext.h"
#include "platform/Graphic.h"
#include "platform/StretchBlit.h"

#include <cstdint>

// CopyMode values: the raster operation with which graphics are drawn.
using TCopyMode = std::uint32_t;
inline constexpr TCopyMode cmBlackness = BLACKNESS;
inline constexpr TCopyMode cmDstInvert = DSTINVERT;
inline constexpr TCopyMode cmMergeCopy = MERGECOPY;
inline constexpr TCopyMode cmMergePaint = MERGEPAINT;
inline constexpr TCopyMode cmNotSrcCopy = NOTSRCCOPY;
inline constexpr TCopyMode cmNotSrcErase = NOTSRCERASE;
inline constexpr TCopyMode cmPatCopy = PATCOPY;
inline constexpr TCopyMode cmPatInvert = PATINVERT;
inline constexpr TCopyMode cmPatPaint = PATPAINT;
inline constexpr TCopyMode cmSrcAnd = SRCAND;
inline constexpr TCopyMode cmSrcCopy = SRCCOPY;
inline constexpr TCopyMode cmSrcErase = SRCERASE;
inline constexpr TCopyMode cmSrcInvert = SRCINVERT;
inline constexpr TCopyMode cmSrcPaint = SRCPAINT;
inline constexpr TCopyMode cmWhiteness = WHITENESS;

struct TPen {
    TColor Color = clBlack;
};

struct TBrush {
    TColor Color = clWhite;
};

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

class TCanvas {
public:
    TCanvas() = default;
    virtual ~TCanvas() = default;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The device context drawn on (not owned); nullptr when there is none. The
    // canvas's brush is selected into it, as drawing through the handle expects.
    TDeviceContext* Handle();
    void SetHandle(TDeviceContext* handle) { handle_ = handle; }
    bool HandleAllocated() const { return handle_ != nullptr; }

    TPen Pen;
    TBrush Brush;
    TCopyMode CopyMode = cmSrcCopy;

    // Drawing needs a surface: each operation below raises EInvalidOperation
    // "Canvas does not allow drawing" without one. Pixels outside the surface
    // are left alone; GetPixel answers kInvalidColor for them.
    TColor GetPixel(int x, int y);
    void SetPixel(int x, int y, TColor color);
    // Lines with the pen from the pen position, which moves to the end point;
    // the end point itself is not drawn.
    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    void LineTo(int x, int y);
    TPoint PenPos() const { return penPos_; }
    // The outline with the pen and the inside with the brush; right and bottom
    // are outside the rectangle.
    void Rectangle(int left, int top, int right, int bottom);
    void FillRect(const TRect& rect);
    // The graphic at its own size with its top left corner at (x, y), or
    // stretched into rect, with CopyMode.
    void Draw(int x, int y, TGraphic& graphic);
    void StretchDraw(const TRect& rect, TGraphic& graphic);

private:
    TPixelSurface& Surface();

    TDeviceContext* handle_ = nullptr;
    TPoint penPos_;
};
