// TBitmap: the framework's bitmap, a graphic that holds its pixels in one of
// the framework's pixel formats, with an optional logical palette and a canvas
// that draws on it. Its rows lie in memory as the rows of a bottom-up DIB.
#pragma once

#include "platform/Canvas.h"
#include "platform/DeviceContext.h"
#include "platform/Graphic.h"
#include "platform/PixelSurface.h"

#include <cstdint>
#include <span>
#include <vector>

// pfDevice is the screen's format, 32 bits here.
enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

// What the system tells of a bitmap.
struct BITMAP {
    std::int32_t bmType;
    std::int32_t bmWidth;
    std::int32_t bmHeight;
    std::int32_t bmWidthBytes;
    std::uint16_t bmPlanes;
    std::uint16_t bmBitsPixel;
    void* bmBits;
};

class TBitmap : public TGraphic {
public:
    // An empty bitmap, 0 x 0, in the device format.
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    std::string ClassName() const override { return "TBitmap"; }

    bool GetEmpty() const override { return surface_.Width() == 0 || surface_.Height() == 0; }
    int GetWidth() const override { return surface_.Width(); }
    int GetHeight() const override { return surface_.Height(); }
    // Size and format changes keep the picture where the old and new sizes
    // overlap, converting colours to the new format; new pixels are 0.
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    TPixelFormat GetPixelFormat() const { return format_; }
    void SetPixelFormat(TPixelFormat value);

    // The bitmap owns its palette. Without one, an indexed bitmap makes one from
    // its colour table on request. Setting a palette on an indexed bitmap makes
    // its entries the colour table (as many as the depth has indices); the
    // pixel indices stay as they are.
    HPALETTE GetPalette() const override;
    void SetPalette(HPALETTE palette) override;

    TCanvas& Canvas() { return canvas_; }
    const TPixelSurface& Surface() const { return surface_; }
    // The bitmap's record: size, bytes a row, planes and bits a pixel.
    BITMAP GetObject() const;

    void Draw(TCanvas& canvas, const TRect& rect) override;

    // This stand-in neither streams nor uses the clipboard: BMP files and
    // packed DIBs go through the image library. These raise EInvalidGraphic.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) const override;
    void LoadFromClipboardFormat(std::uint16_t format, HGLOBAL data, HPALETTE palette) override;
    void SaveToClipboardFormat(std::uint16_t& format, HGLOBAL& data, HPALETTE& palette) const override;

private:
    void Rebuild(TPixelFormat format, int width, int height);
    std::vector<RGBQUAD> TableFor(TSurfaceFormat format) const;

    TPixelFormat format_ = TPixelFormat::pfDevice;
    TPixelSurface surface_;
    TDeviceContext context_;
    TCanvas canvas_;
    mutable HPALETTE palette_ = 0;
};

// The surface format that holds a pixel format.
TSurfaceFormat SurfaceFormatOf(TPixelFormat format);
// The colour table a new indexed bitmap starts with: black and white; the 16
// standard colours; those 16, a 6 x 6 x 6 colour cube and 24 greys.
std::vector<RGBQUAD> DefaultColorTable(TSurfaceFormat format);

// Copies the bitmap's pixels into DIB rows described by header (1, 4, 8, 16,
// 24 or 32 bits, uncompressed, either row order), converting colours when the
// depth differs. For an indexed DIB the colour table is written to colors: the
// bitmap's own table at the same depth, the default table otherwise. Returns
// the rows copied, or 0 when the header cannot be filled or bits is too small.
int GetDIBits(const TBitmap& bitmap, const BITMAPINFOHEADER& header, std::span<RGBQUAD> colors,
              std::span<std::uint8_t> bits);
