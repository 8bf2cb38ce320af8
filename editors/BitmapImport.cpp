#include "editors/BitmapImport.h"

#include "qvdib/QvDIB.h"

namespace {

constexpr int kColours = 16;

// An 8-bit row's indices fit in 4 bits when none reaches 16. Reading a
// compressed picture's rows raises the library's error, as for a 4-bit one.
bool IndicesBelowSixteen(TQvDIB& dib)
{
    const int width = dib.GetWidth();
    for (int y = 0; y < dib.GetHeight(); ++y) {
        const std::uint8_t* row = dib.GetScanLine(y);
        for (int x = 0; x < width; ++x)
            if (row[x] >= kColours)
                return false;
    }
    return true;
}

bool HoldsSixteenColours(TQvDIB& dib)
{
    if (dib.GetPaletteSize() != kColours)
        return false;
    if (dib.GetBitCount() == 4)
        return true;
    return dib.GetBitCount() == 8 && IndicesBelowSixteen(dib);
}

// The same indices and colours in a 4-bit picture, two pixels a byte with the
// left one in the high half.
void PackToFourBit(TQvDIB& dib)
{
    TQvDIB packed(false);
    packed.SetBitCount(4);
    packed.SetWidth(dib.GetWidth());
    packed.SetHeight(dib.GetHeight());
    for (int i = 0; i < kColours; ++i)
        packed.SetColors(i, dib.GetColors(i));
    for (int y = 0; y < dib.GetHeight(); ++y) {
        const std::uint8_t* source = dib.GetScanLine(y);
        std::uint8_t* target = packed.GetScanLine(y);
        for (int x = 0; x < dib.GetWidth(); ++x) {
            const int shift = x % 2 == 0 ? 4 : 0;
            target[x / 2] = std::uint8_t((target[x / 2] & ~(0xF << shift)) | (source[x] << shift));
        }
    }
    dib.Assign(&packed);
}

} // namespace

int LoadBitmapChecked(MessageBoxPort& port, const std::string& name, TQvDIB& dib, const TQvDIB& ref)
{
    dib.LoadFromFile(name);
    if (!HoldsSixteenColours(dib)) {
        port.ShowError("\r\nNot a 16 color bitmap.");
        return kBitmapNotSixteenColours;
    }
    if (dib.GetWidth() != ref.GetWidth() || dib.GetHeight() != ref.GetHeight()) {
        port.ShowError("\r\nBitmap has wrong resolution.");
        return kBitmapWrongResolution;
    }
    if (dib.GetBitCount() == 8)
        PackToFourBit(dib);
    return 0;
}
