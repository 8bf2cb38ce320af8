/*
 * Wraps a pixel surface (raw memory as top-down Bgrx32) and makes a device context drawing on it
 * the canvas's handle.
 */
#include "platform/SurfaceCanvas.h"

TSurfaceCanvas::TSurfaceCanvas(void* bits, int width, int height, std::ptrdiff_t bytesPerLine)
    : TSurfaceCanvas(TPixelSurface(bits, TSurfaceFormat::Bgrx32, width, height, bytesPerLine, TRowOrder::TopDown))
{
}

TSurfaceCanvas::TSurfaceCanvas(TPixelSurface surface) : surface_(std::move(surface))
{
    // The context is given the member surface_, so it must already hold the moved-in surface.
    context_.SelectSurface(&surface_);
    SetHandle(&context_);
}
