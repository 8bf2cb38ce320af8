/*
 * TQvDIB keeps its picture in a TQvInternalDIB that several images can share, counted by RefCount.
 * Assigning from another TQvDIB only raises that count, and each write to pixels or palette first
 * calls UniqueDIB, which copies a shared storage so the write reaches this image alone. Size,
 * depth and loading build a whole new storage through ReplaceStorage, which swaps it in only after
 * the fill has returned, so a throwing fill leaves the old image. A static Registration object
 * registers the class for CF_DIB and the "dib" extension at start-up and undoes this at shutdown.
 */
#include "qvdib/QvDIB.h"

#include <cstring>
#include <memory>

namespace {

// Unit start-up and shutdown: the image class is registered with the picture
// registry for the program's lifetime, and the shared halftone palettes made
// meanwhile are deleted at the end.
struct Registration {
    Registration()
    {
        // The palette table must outlive this object, so it is made first.
        LivePaletteCount();
        // Each request from the registry makes a fresh default TQvDIB, with kDefaultUseFMO
        // storage.
        auto factory = [] { return std::unique_ptr<TGraphic>(std::make_unique<TQvDIB>()); };
        TPicture::RegisterClipboardFormat(CF_DIB, "TQvDIB", factory);
        TPicture::RegisterFileFormat("dib", "Device Independent Bitmap", "TQvDIB", factory);
    }
    ~Registration()
    {
        DeleteHalfTonePalettes();
        TPicture::UnregisterGraphicClass("TQvDIB");
    }
};
const Registration registration;

} // namespace

TQvDIB::TQvDIB() : TQvDIB(kDefaultUseFMO) {}

// UpdatePaletteModified asserts an unshared storage, which a new one is; it passes a
// PaletteModified flag set while the storage was built on to the graphic.
TQvDIB::TQvDIB(bool useFMO) : InternalDIB(new TQvInternalDIB(useFMO))
{
    UpdatePaletteModified();
}

TQvDIB::~TQvDIB()
{
    // Drops this image's share; the storage itself is deleted only by its last holder.
    ReleaseInternalDIB();
}

void TQvDIB::RequireStorage(const char* operation) const
{
    if (InternalDIB == nullptr)
        QvAssert(false, std::string(operation) + ": InternalDIB Should not be Nil");
}

void TQvDIB::ReleaseInternalDIB()
{
    QvAssert(InternalDIB != nullptr, "TQVDIB.ReleaseInternalDIB: InternalDIB should not be Nil");
    // InternalDIB is nil after this line only until the caller assigns a new storage.
    if (--InternalDIB->RefCount == 0)
        delete InternalDIB;
    InternalDIB = nullptr;
}

void TQvDIB::UpdatePaletteModified()
{
    // The flag lives in the storage, so reading and clearing it on behalf of one image is right
    // only when no other image holds that storage.
    QvAssert(InternalDIB->RefCount == 1, "TQvDIB.UpdatePaletteModified RefCount Must be 1");
    if (InternalDIB->PaletteModified) {
        InternalDIB->PaletteModified = false;
        SetPaletteModified(true);
    }
}

void TQvDIB::UniqueDIB()
{
    RequireStorage("TQvDIB.UniqueDIB");
    const TQvInternalDIB& shared = *InternalDIB;
    if (shared.RefCount == 1)
        return;
    auto copy = std::make_unique<TQvInternalDIB>(shared.UseFMO);
    // The new storage's own pixel memory is freed first, because the record copy below would
    // overwrite the names of that memory.
    copy->FreeDIB();
    copy->Width = shared.Width;
    copy->Height = shared.Height;
    copy->DIBInfos = shared.DIBInfos;
    // The copied record names the shared memory; it must not own it.
    copy->DIBInfos.Bits = nullptr;
    copy->DIBInfos.FileMapping = 0;
    // Overwritten, not zeroed: the memcpy fills all BitsSize bytes.
    PixelBuffer memory(shared.DIBInfos.BitsSize, copy->UseFMO, TMemoryContent::Overwritten);
    std::memcpy(memory.Bits(), shared.DIBInfos.Bits, std::size_t(shared.DIBInfos.BitsSize));
    memory.MoveInto(copy->DIBInfos);

    // The shared storage is released only once the copy is complete; if an allocation throws, this
    // image still holds it with the count unchanged.
    ReleaseInternalDIB();
    InternalDIB = copy.release();
    UpdatePaletteModified();
}

void TQvDIB::ReplaceWithBlank(int width, int height, int paletteSize, int bitCount)
{
    // The old pixels are not carried over; a throwing CreateDIB leaves the previous image in
    // place.
    ReplaceStorage([&](TQvInternalDIB& storage) {
        storage.FreeDIB();
        storage.CreateDIB(width, height, paletteSize, bitCount);
    });
}

int TQvDIB::GetWidth() const
{
    RequireStorage("TQvDIB.GetWidth");
    return InternalDIB->Width;
}

int TQvDIB::GetHeight() const
{
    RequireStorage("TQvDIB.GetHeight");
    return InternalDIB->Height;
}

int TQvDIB::GetBitCount() const
{
    RequireStorage("TQvDIB.GetBitCount");
    return InternalDIB->DIBInfos.Header.biBitCount;
}

int TQvDIB::GetPaletteSize() const
{
    RequireStorage("TQvDIB.GetPaletteSize");
    return int(InternalDIB->DIBInfos.Header.biClrUsed);
}

bool TQvDIB::GetUseFMO() const
{
    RequireStorage("TQvDIB.GetUseFMO");
    return InternalDIB->UseFMO;
}

TColor TQvDIB::GetColors(int index) const
{
    RequireStorage("TQvDIB.GetColors");
    // The range is the whole 256-entry table, not PaletteSize, so entries beyond biClrUsed can be
    // read too.
    if (index < 0 || index >= kMaxPaletteSize)
        throw EQvDIBPaletteIndexRange("TQvDIB.GetColors: Palette Index is Out of Range");
    const RGBQUAD& c = InternalDIB->DIBInfos.ColorTable[index];
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

std::uint8_t* TQvDIB::GetScanLine(int y)
{
    // A shared storage is copied before a pointer to its pixels is given out.
    if (InternalDIB->RefCount != 1) {
        UniqueDIB();
        UpdatePaletteModified();
    }
    const TQvDIBInfos& infos = InternalDIB->DIBInfos;
    const std::int64_t rows = DIBRows(infos.Header);
    if (y < 0 || y >= rows)
        throw EQvDIBPixelPositionRange("TQvDIB.GetScanLine: y is Out of Range");
    if (infos.Header.biCompression != BI_RGB)
        throw EQvDIBBadDIBType("TQvDIB.GetScanLine: Bad DIB Type");
    // Bytes per row for this depth and width.
    const std::int64_t stride = DIBStride(infos.Header.biBitCount, infos.Header.biWidth);
    // A positive biHeight stores rows bottom-up: with 10 rows, y = 0 maps to storage row 9; a
    // negative one stores them top-down, so y is the storage row.
    const std::int64_t row = infos.Header.biHeight > 0 ? rows - 1 - y : y;
    // Loaded images are checked to hold every row; this guards the invariant.
    QvAssert((row + 1) * stride <= infos.BitsSize, "TQvDIB.GetScanLine: Pixel Data is too Small");
    return infos.Bits + row * stride;
}

void TQvDIB::SetWidth(int value)
{
    RequireStorage("TQvDIB.SetWidth");
    if (value <= 0)
        throw EQvDIBInvalidDIBPara("TQvDIB.SetWidth: Invalid Width");
    if (value == GetWidth())
        return;
    // Resizing gives a blank image that keeps the palette size and depth.
    ReplaceWithBlank(value, GetHeight(), GetPaletteSize(), GetBitCount());
}

void TQvDIB::SetHeight(int value)
{
    RequireStorage("TQvDIB.SetHeight");
    // Any nonzero height passes; a negative value is handed to CreateDIB as it is.
    if (value == 0)
        throw EQvDIBInvalidDIBPara("TQvDIB.SetHeight: Invalid Height");
    if (value == GetHeight())
        return;
    ReplaceWithBlank(GetWidth(), value, GetPaletteSize(), GetBitCount());
}

void TQvDIB::SetBitCount(int value)
{
    RequireStorage("TQvDIB.SetBitCount");
    if (value != 1 && value != 4 && value != 8 && value != 24)
        throw EQvDIBInvalidDIBPara("TQvDIB.SetBitCount: Invalid BitCount");
    if (value == GetBitCount())
        return;
    // The new blank image takes GetNumColors of the new depth as its palette size.
    ReplaceWithBlank(GetWidth(), GetHeight(), GetNumColors(value), value);
}

void TQvDIB::SetPaletteSize(int value)
{
    RequireStorage("TQvDIB.SetPaletteSize");
    // A 24-bit image may have no colour table (0 entries); an indexed one needs at least one.
    if (GetBitCount() == 24) {
        if (value < 0 || value > kMaxPaletteSize)
            throw EQvDIBPaletteIndexRange("TQvDIB.SetPaletteSize: Palette Index is Out of Range 1");
    } else if (value < 1 || value > kMaxPaletteSize) {
        throw EQvDIBPaletteIndexRange("TQvDIB.SetPaletteSize: Palette Index is Out of Range 2");
    }
    if (value == GetPaletteSize())
        return;
    // Copy-on-write before the header changes.
    UniqueDIB();
    BITMAPINFOHEADER& header = InternalDIB->DIBInfos.Header;
    header.biClrUsed = std::uint32_t(value);
    header.biClrImportant = 0;
    InternalDIB->UpdatePalette();
    UpdatePaletteModified();
    SetModified(true);
}

void TQvDIB::SetColors(int index, TColor color)
{
    RequireStorage("TQvDIB.SetColors");
    if (index < 0 || index >= kMaxPaletteSize)
        throw EQvDIBPaletteIndexRange("TQvDIB.SetColors: Palette Index is Out of Range");
    UniqueDIB();
    // The colour is resolved to RGB before it is split into the table's blue, green, red order.
    const TColor rgb = ColorToRGB(color);
    InternalDIB->DIBInfos.ColorTable[index] = RGBQUAD{GetBValue(rgb), GetGValue(rgb), GetRValue(rgb), 0};
    InternalDIB->UpdatePalette();
    UpdatePaletteModified();
    SetModified(true);
}

void TQvDIB::Assign(const TPersistent* source)
{
    RequireStorage("TQvDIB.Assign");
    if (source == nullptr) {
        // An empty fill leaves the storage as its constructor made it, using this image's UseFMO.
        ReplaceStorage([](TQvInternalDIB&) {});
        return;
    }
    if (const auto* other = dynamic_cast<const TQvDIB*>(source)) {
        // Self-assignment must stop here: releasing first would drop, and possibly delete, the
        // storage about to be shared.
        if (other == this)
            return;
        ReleaseInternalDIB();
        // Both images now hold the same storage; the next write through either copies it.
        ++other->InternalDIB->RefCount;
        InternalDIB = other->InternalDIB;
        MonoColor = other->MonoColor;
        ConvertMode = other->ConvertMode;
        HalfToneMode = other->HalfToneMode;
        SetPaletteModified(true);
        SetModified(true);
        return;
    }
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        AssignBitmap(*bitmap);
        return;
    }
    // Any other source, such as the clipboard, goes to TQvGraphic::Assign.
    TQvGraphic::Assign(source);
}

void TQvDIB::AssignTo(TPersistent& dest) const
{
    RequireStorage("TQvDIB.AssignTo");
    if (auto* other = dynamic_cast<TQvDIB*>(&dest)) {
        // A TQvDIB destination takes a share of this storage rather than a copy.
        other->Assign(this);
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(&dest)) {
        AssignToBitmap(*bitmap);
        return;
    }
    TQvGraphic::AssignTo(dest);
}

void TQvDIB::LoadFromStream(TStream& stream)
{
    LoadFromStream(stream, {});
}

void TQvDIB::LoadFromStream(TStream& stream, const TBeforePixels& beforePixels)
{
    // The stream is read into a fresh storage, so a failed load leaves the current image.
    ReplaceStorage([&](TQvInternalDIB& storage) { storage.LoadFromStream(stream, beforePixels); });
}

void TQvDIB::SaveToStream(TStream& stream) const
{
    RequireStorage("TQvDIB.SaveToStream");
    InternalDIB->SaveToStream(stream);
}
