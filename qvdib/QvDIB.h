// The DIB image library's public header: TQvDIB, the image class, with its
// exceptions and the storage it shares by reference counting.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Clipboard.h"
#include "platform/Color.h"
#include "qvdib/DIBDraw.h"
#include "qvdib/DIBStorage.h"
#include "qvdib/PixelFormat.h"
#include "qvdib/QvDIBErrors.h"
#include "qvdib/QvGraph.h"

#include <cstdint>
#include <memory>
#include <string>

// The UseFMO of every storage that a new TQvDIB creates.
inline constexpr bool kDefaultUseFMO = true;

class TQvDIB : public TQvGraphic {
public:
    // A 1 x 1, 8-bit image with 256 black palette entries, its pixel memory
    // shareable (kDefaultUseFMO).
    TQvDIB();
    // The same with heap memory when useFMO is false: for programs that never
    // draw into an image through a second view, such as batch conversions.
    explicit TQvDIB(bool useFMO);
    ~TQvDIB() override;
    TQvDIB(const TQvDIB&) = delete;
    TQvDIB& operator=(const TQvDIB&) = delete;

    std::string ClassName() const override { return "TQvDIB"; }

    // Shares the storage of another TQvDIB; nil gives the default image; a
    // framework bitmap is copied into a new storage of its size and depth (16
    // and 32 bits become 24); the clipboard object gives its packed DIB.
    void Assign(const TPersistent* source) override;

    bool GetEmpty() const override { return false; }
    int GetWidth() const override;
    int GetHeight() const override;
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    int GetBitCount() const;
    void SetBitCount(int value);
    int GetPaletteSize() const;
    void SetPaletteSize(int value);
    TColor GetColors(int index) const;
    void SetColors(int index, TColor color);
    // First byte of pixel row y, row 0 being the top of the picture. Writing
    // through it changes this image only and notifies nobody.
    std::uint8_t* GetScanLine(int y);
    bool GetUseFMO() const;
    std::uint16_t GetClipboardFormat() const override { return CF_DIB; }

    // The storage format. Writing it converts the picture in place through a
    // fixed chain of routines; a failure leaves the image as it was.
    TQvPixelFormat GetPixelFormat() const;
    void SetPixelFormat(TQvPixelFormat value);

    void LoadFromStream(TStream& stream) override;
    // The same, with the caller's look at the header before the pixels are
    // read (TBeforePixels).
    void LoadFromStream(TStream& stream, const TBeforePixels& beforePixels);
    void SaveToStream(TStream& stream) const override;

    // Packed DIBs (format CF_DIB) in both directions; the palette handle that
    // comes with a block is ignored, and none is given with one.
    void LoadFromClipboardFormat(std::uint16_t format, HGLOBAL data, HPALETTE palette) override;
    void SaveToClipboardFormat(std::uint16_t& format, HGLOBAL& data, HPALETTE& palette) const override;

    // Draws the picture stretched into rect of the canvas, by HalfToneMode: 0
    // as stored, 1 through a colour halftone, 2 through a black-and-white one.
    // A rectangle whose right lies left of its left (or bottom above top) shows
    // the picture mirrored.
    void Draw(TCanvas& canvas, const TRect& rect) override;
    // The palette the picture is drawn with: in HalfToneMode 1 and 2 the shared
    // halftone palettes, otherwise one made from the colour table and kept until
    // the table changes (0 without a colour table). The image owns it.
    HPALETTE GetPalette() const override;
    // Makes the palette's entries (at most 256) the colour table and PaletteSize,
    // and takes ownership of the handle; 0 sets PaletteSize 0 and leaves the
    // entries. EQvDIBInvalidPalette for a handle without entries.
    void SetPalette(HPALETTE palette) override;

    // Conversion settings: read at the next conversion or drawing.
    std::uint8_t ConvertMode = 0; // 0 fast, 1 high quality
    TColor MonoColor = clWhite;   // becomes index 1 when reduced to 1 bit
    std::uint8_t HalfToneMode = 0;

    // Progress of the running conversion, announced through OnProgress.
    std::int32_t ProgressCount = 0;
    std::int32_t ProgressMax = 0;
    std::string ProgressMessage;
    void InitProgress(std::int32_t max, const std::string& message);
    void StartProgress();
    void ProgressStep();
    void EndProgress();

    // The storage, for the library's own routines and for inspection.
    const TQvInternalDIB& Storage() const { return *InternalDIB; }
    // Makes the storage private before a write (copy-on-write).
    void UniqueDIB();

protected:
    void AssignTo(TPersistent& dest) const override;

private:
    friend class TQvDIBCanvas;

    // The palette of the colour table, whatever HalfToneMode says.
    HPALETTE OwnPalette() const;
    void DrawDirect(TCanvas& canvas, const TRect& rect);
    void DrawHalfTone(TCanvas& canvas, const TRect& rect);
    void AssignBitmap(const TBitmap& bitmap);
    void AssignToBitmap(TBitmap& bitmap) const;
    void ReleaseInternalDIB();
    void UpdatePaletteModified();
    // Asserts that the storage exists: "<operation>: InternalDIB Should not be Nil".
    void RequireStorage(const char* operation) const;
    // Builds a new storage with fill, and swaps it in only when fill succeeded.
    template <class Fill> void ReplaceStorage(Fill fill);
    void ReplaceWithBlank(int width, int height, int paletteSize, int bitCount);
    TRect ProgressRect() const { return TRect{0, 0, GetWidth(), GetHeight()}; }

    TQvInternalDIB* InternalDIB = nullptr; // shared, counted by RefCount; never nil while alive
};

// Storage replacement, shared by every part of the class that loads or builds
// a whole new image.
template <class Fill> void TQvDIB::ReplaceStorage(Fill fill)
{
    auto fresh = std::make_unique<TQvInternalDIB>(GetUseFMO());
    fill(*fresh);
    ReleaseInternalDIB();
    InternalDIB = fresh.release();
    UpdatePaletteModified();
    SetModified(true);
}
