// Exchanging pictures with the framework's bitmap: a TQvDIB is filled from a
// bitmap's pixels, and a bitmap is given an image's size, depth, palette and
// pixels.
#include "platform/StretchBlit.h"
#include "qvdib/QvDIB.h"

#include <cstddef>

namespace {

TPixelFormat BitmapFormatOf(TQvPixelFormat format)
{
    switch (format) {
    case TQvPixelFormat::qvPf1Bit: return TPixelFormat::pf1bit;
    case TQvPixelFormat::qvPf4Bit:
    case TQvPixelFormat::qvPf4BitRLE: return TPixelFormat::pf4bit;
    case TQvPixelFormat::qvPf8Bit:
    case TQvPixelFormat::qvPf8BitRLE: return TPixelFormat::pf8bit;
    case TQvPixelFormat::qvPf24Bit: return TPixelFormat::pf24bit;
    default: QvFail("TQvDIB.AssignTo: Illegal PixelFormat");
    }
}

} // namespace

// A storage of the bitmap's size and depth (16 and 32 bits become 24) whose
// rows and colour table the bitmap fills.
void TQvDIB::AssignBitmap(const TBitmap& bitmap)
{
    ReplaceStorage([&](TQvInternalDIB& storage) {
        const BITMAP record = bitmap.GetObject();
        int bitCount = record.bmBitsPixel * record.bmPlanes;
        if (bitCount == 16 || bitCount == 32)
            bitCount = 24;
        storage.FreeDIB();
        storage.CreateDIB(record.bmWidth, record.bmHeight, 0, bitCount);
        TQvDIBInfos& infos = storage.DIBInfos;
        GetDIBits(bitmap, infos.Header, infos.ColorTable, {infos.Bits, std::size_t(infos.BitsSize)});
        if (infos.Header.biClrUsed == 0)
            infos.Header.biClrUsed = std::uint32_t(GetNumColors(bitCount));
        storage.UpdatePalette();
    });
}

void TQvDIB::AssignToBitmap(TBitmap& bitmap) const
{
    bitmap.SetHeight(GetHeight());
    bitmap.SetWidth(GetWidth());
    bitmap.SetPixelFormat(BitmapFormatOf(GetPixelFormat()));
    bitmap.SetPalette(CopyPalette(OwnPalette()));
    const TQvDIBInfos& infos = InternalDIB->DIBInfos;
    StretchDIBits(*bitmap.Canvas().Handle(), 0, 0, GetWidth(), GetHeight(), infos.Header, infos.ColorTable,
                  {infos.Bits, std::size_t(infos.BitsSize)}, SRCCOPY);
}
