// Drawing support of the image library: the two halftone palettes that every
// image shares, and TQvDIBCanvas, a canvas that draws into an image's pixels.
#pragma once

#include "platform/Canvas.h"
#include "platform/DIBSection.h"
#include "platform/DeviceContext.h"
#include "platform/LogicalPalette.h"

#include <memory>

class TQvDIB;

// The palettes of HalfToneMode 1 (the 215 halftone colours) and 2 (black and
// white), made on first request and kept until DeleteHalfTonePalettes. The
// library calls that at unit shutdown, when the program ends.
HPALETTE HalfTonePalette();
HPALETTE HalfToneBWPalette();
void DeleteHalfTonePalettes();

// A canvas whose surface is the pixel memory of an image itself, seen through a
// second view of its shareable memory: drawing on the canvas changes the
// image's pixels in place, nothing is copied. It draws into the storage the
// image has when the canvas is made, which it makes private first; an image
// whose storage is replaced or unshared meanwhile no longer receives the
// drawing. When the canvas goes, the image's watchers learn of the drawing
// (OnChange). The image must outlive the canvas.
class TQvDIBCanvas : public TCanvas {
public:
    // EQvDIBCanvasFailed "TQvDIBCanvas.Create: Cannot Create Canvas" for no
    // image or an image in heap memory; EOutOfResources "TQvDIBCanvas.Create:
    // Cannot Create Memory DC" when no surface can be laid over the pixels (an
    // RLE image).
    explicit TQvDIBCanvas(TQvDIB* dib);
    ~TQvDIBCanvas() override;

private:
    void Release() noexcept;

    std::unique_ptr<TDeviceContext> MemDC;
    std::unique_ptr<TDIBSection> DIBSection;
    TQvDIB* DIB = nullptr;
    TPixelSurface* OldBitmap = nullptr;
    HPALETTE OldPalette = 0;
};
