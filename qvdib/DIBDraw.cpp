// Drawing a TQvDIB: directly through the stretch blit, or through a temporary
// error-diffused copy of the destination's size; its palettes; and the canvas
// that draws into an image's own pixels.
#include "qvdib/DIBDraw.h"

#include "platform/StretchBlit.h"
#include "qvdib/HalfTone.h"
#include "qvdib/QvDIB.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

struct SharedPalettes {
    HPALETTE halfTone = 0;
    HPALETTE blackWhite = 0;
};

SharedPalettes& Shared()
{
    static SharedPalettes palettes;
    return palettes;
}

HPALETTE MakeSharedPalette(const std::vector<PALETTEENTRY>& entries)
{
    const HPALETTE palette = CreatePalette(entries);
    if (palette == 0)
        throw EOutOfResources("TQvDIB.GetPalette: Cannot Make Palette(1)");
    return palette;
}

// Sets an image's HalfToneMode to 0 and gives the old value back when it goes,
// however the scope is left.
class DirectModeScope {
public:
    explicit DirectModeScope(std::uint8_t& mode) : mode_(mode), saved_(std::exchange(mode, 0)) {}
    ~DirectModeScope() { mode_ = saved_; }
    DirectModeScope(const DirectModeScope&) = delete;
    DirectModeScope& operator=(const DirectModeScope&) = delete;

private:
    std::uint8_t& mode_;
    std::uint8_t saved_;
};

// The signed distance between two edges, kept inside the range of int.
int Extent(int from, int to)
{
    return int(std::clamp<std::int64_t>(std::int64_t(to) - from, -INT32_MAX, INT32_MAX));
}

} // namespace

HPALETTE HalfTonePalette()
{
    HPALETTE& palette = Shared().halfTone;
    if (palette == 0) {
        std::vector<PALETTEENTRY> entries;
        for (const RGBQUAD& c : MakeHalfToneColorTable())
            entries.push_back({c.rgbRed, c.rgbGreen, c.rgbBlue, 0});
        palette = MakeSharedPalette(entries);
    }
    return palette;
}

HPALETTE HalfToneBWPalette()
{
    HPALETTE& palette = Shared().blackWhite;
    if (palette == 0)
        palette = MakeSharedPalette({{0, 0, 0, 0}, {255, 255, 255, 0}});
    return palette;
}

void DeleteHalfTonePalettes()
{
    SharedPalettes& shared = Shared();
    for (HPALETTE* palette : {&shared.halfTone, &shared.blackWhite}) {
        if (*palette != 0)
            DeletePalette(*palette);
        *palette = 0;
    }
}

void TQvDIB::Draw(TCanvas& canvas, const TRect& rect)
{
    if (InternalDIB == nullptr)
        return;
    if (HalfToneMode == 0)
        DrawDirect(canvas, rect);
    else if (HalfToneMode == 1 || HalfToneMode == 2)
        DrawHalfTone(canvas, rect);
}

// One stretch blit from the storage's memory, with the image's palette
// selected and nearest-pixel stretching; the context's state is given back.
void TQvDIB::DrawDirect(TCanvas& canvas, const TRect& rect)
{
    TDeviceContext* dc = canvas.Handle();
    if (dc == nullptr)
        return;
    const HPALETTE palette = GetPalette();
    const HPALETTE oldPalette = palette != 0 ? dc->SelectPalette(palette, true) : 0;
    if (palette != 0)
        dc->RealizePalette();
    const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
    const TQvDIBInfos& infos = InternalDIB->DIBInfos;
    const std::span<const std::uint8_t> bits(infos.Bits, std::size_t(std::max(infos.BitsSize, 0)));
    StretchDIBits(*dc, rect.Left, rect.Top, Extent(rect.Left, rect.Right), Extent(rect.Top, rect.Bottom),
                  infos.Header, infos.ColorTable, bits, canvas.CopyMode);
    dc->SetStretchBltMode(oldMode);
    if (palette != 0)
        dc->SelectPalette(oldPalette, true);
}

// The picture is stretched into a temporary image of the destination's size
// and depth, turned into a halftone there, and drawn one to one. The temporary
// image is always drawn upright: a mirrored rectangle is mirrored by the final
// drawing alone.
void TQvDIB::DrawHalfTone(TCanvas& canvas, const TRect& rect)
{
    if (rect.Right == rect.Left || rect.Top == rect.Bottom)
        return;
    const int width = std::abs(Extent(rect.Left, rect.Right));
    const int height = std::abs(Extent(rect.Top, rect.Bottom));
    const std::uint8_t mode = HalfToneMode;
    TQvDIB temporary;
    {
        const DirectModeScope direct(HalfToneMode);
        temporary.SetWidth(width);
        temporary.SetHeight(height);
        temporary.SetBitCount(GetBitCount());
        const HPALETTE copy = CopyPalette(GetPalette());
        try {
            temporary.SetPalette(copy);
        } catch (...) {
            DeletePalette(copy);
            throw;
        }
        TQvDIBCanvas onTemporary(&temporary);
        onTemporary.StretchDraw(TRect{0, 0, width, height}, *this);
    }
    temporary.SetPixelFormat(mode == 1 ? TQvPixelFormat::qvPfHalfTone : TQvPixelFormat::qvPfHalfToneBW);
    temporary.Draw(canvas, rect);
}

HPALETTE TQvDIB::GetPalette() const
{
    RequireStorage("TQvDIB.GetPalette");
    if (HalfToneMode == 1)
        return HalfTonePalette();
    if (HalfToneMode == 2)
        return HalfToneBWPalette();
    return OwnPalette();
}

// Built once and cached in the storage, shared by every image of that storage.
HPALETTE TQvDIB::OwnPalette() const
{
    TQvInternalDIB& storage = *InternalDIB;
    if (storage.Palette == 0 && storage.DIBInfos.Header.biClrUsed != 0)
        storage.Palette = storage.GetPalette();
    return storage.Palette;
}

// The storage owns the handle it is given, and deletes the palette it cached
// before (it is private after UniqueDIB, so no other image uses it), except
// when that is the very handle given. A handle that the storage cached while
// it was still shared stays with the images that keep sharing it: this image
// takes a copy. A palette of 0 drops the cached one, whose entries are no
// longer all valid.
void TQvDIB::SetPalette(HPALETTE palette)
{
    RequireStorage("TQvDIB.SetPalette");
    const HPALETTE keptByOthers = InternalDIB->RefCount != 1 ? InternalDIB->Palette : 0;
    UniqueDIB();
    TQvInternalDIB& storage = *InternalDIB;
    BITMAPINFOHEADER& header = storage.DIBInfos.Header;
    if (palette == 0) {
        header.biClrUsed = 0;
        storage.UpdatePalette();
    } else {
        const std::vector<PALETTEENTRY> entries = GetPaletteEntries(palette);
        if (entries.empty())
            throw EQvDIBInvalidPalette("TQvDIB.SetPalette: Invalid Palette");
        const std::size_t count = std::min<std::size_t>(entries.size(), kMaxPaletteSize);
        header.biClrUsed = std::uint32_t(count);
        for (std::size_t i = 0; i < count; ++i)
            storage.DIBInfos.ColorTable[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
        const HPALETTE owned = palette == keptByOthers ? CopyPalette(palette) : palette;
        if (storage.Palette != 0 && storage.Palette != owned)
            DeletePalette(storage.Palette);
        storage.Palette = owned;
        storage.PaletteModified = true;
    }
    UpdatePaletteModified();
    SetModified(true);
}

TQvDIBCanvas::TQvDIBCanvas(TQvDIB* dib)
{
    if (dib == nullptr || !dib->GetUseFMO())
        throw EQvDIBCanvasFailed("TQvDIBCanvas.Create: Cannot Create Canvas");
    DIB = dib;
    DIB->UniqueDIB();
    try {
        MemDC = std::make_unique<TDeviceContext>();
        OldPalette = MemDC->SelectPalette(DIB->OwnPalette(), true);
        MemDC->RealizePalette();
        const TQvDIBInfos& infos = DIB->InternalDIB->DIBInfos;
        errno = 0; // set by a system call that fails inside, not by a picture it cannot take
        DIBSection = TDIBSection::Create(infos.Header, infos.ColorTable, infos.FileMapping);
        if (!DIBSection)
            throw EOutOfResources("TQvDIBCanvas.Create: Cannot Create Memory DC", errno);
        OldBitmap = MemDC->SelectSurface(&DIBSection->Surface());
        SetHandle(MemDC.get());
    } catch (...) {
        // What was made is released; the image was only made private.
        Release();
        throw;
    }
}

void TQvDIBCanvas::Release() noexcept
{
    if (MemDC)
        MemDC->SelectSurface(OldBitmap);
    DIBSection.reset();
    SetHandle(nullptr);
    MemDC.reset();
}

TQvDIBCanvas::~TQvDIBCanvas()
{
    Release();
    // An image shared again meanwhile keeps its palette flag in the storage
    // until it is private again.
    if (DIB->InternalDIB->RefCount == 1)
        DIB->UpdatePaletteModified();
    DIB->Changed();
}
