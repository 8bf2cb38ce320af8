// TSurfaceCanvas: a canvas together with the device context and the pixel
// surface it draws on. This is how a window toolkit lets the library paint into
// an image of its own, for example a Qt window's preview:
//
//     QImage image(width, height, QImage::Format_RGB32);
//     TSurfaceCanvas canvas(image.bits(), image.width(), image.height(), image.bytesPerLine());
//     dib.Draw(canvas, TRect{0, 0, image.width(), image.height()});
//
// QImage::Format_RGB32 keeps, for each pixel, the bytes blue, green, red and
// 0xFF in memory, rows from the top down: TSurfaceFormat::Bgrx32, which is what
// the first constructor takes. The drawing writes 0xFF into every fourth byte.
#pragma once

#include "platform/Canvas.h"
#include "platform/DeviceContext.h"
#include "platform/PixelSurface.h"

#include <cstddef>

class TSurfaceCanvas : public TCanvas {
public:
    // Over memory the caller owns and keeps alive while the canvas lives: 32 bits
    // a pixel (blue, green, red, 0xFF), rows top-down, bytesPerLine apart.
    TSurfaceCanvas(void* bits, int width, int height, std::ptrdiff_t bytesPerLine);
    // Over any surface, which the canvas keeps.
    explicit TSurfaceCanvas(TPixelSurface surface);
    ~TSurfaceCanvas() override { SetHandle(nullptr); }

    TPixelSurface& Surface() { return surface_; }
    TDeviceContext& Context() { return context_; }

private:
    TPixelSurface surface_;
    TDeviceContext context_;
};
