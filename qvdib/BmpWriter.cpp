// Writes a storage as a BMP file: file header, info header, the valid colour
// table entries and the pixel data exactly as held (RLE stays RLE).
#include "qvdib/DIBStorage.h"
#include "qvdib/QvDIBErrors.h"

#include <cstddef>

namespace {

// The reader keeps a 1-, 4-, 8- or 24-bit file with bit-field compression as it
// is, its three masks in front of the colour table. They are written back in
// front of the table, where the reader looks for them, so that such a file
// reads back to the same picture instead of being refused as too short.
std::uint32_t MaskBytes(const BITMAPINFOHEADER& header)
{
    static_assert(kColorTableEntries >= 3 + kMaxPaletteSize, "three masks and a full table fit in the record");
    return header.biCompression == BI_BITFIELDS ? 12 : 0;
}

} // namespace

void TQvInternalDIB::SaveToStream(TStream& stream) const
{
    const std::uint32_t colors = DIBInfos.Header.biClrUsed;
    QvAssert(colors <= kMaxPaletteSize, "TQvInternalDIB.SaveToStream: Invalid Palette Size");
    const std::uint32_t infoBytes = std::uint32_t{sizeof(BITMAPINFOHEADER)} + MaskBytes(DIBInfos.Header) + 4 * colors;

    BITMAPFILEHEADER file{};
    file.bfType = kBitmapFileType;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + infoBytes;
    file.bfSize = file.bfOffBits + std::uint32_t(DIBInfos.BitsSize);
    stream.WriteBuffer(&file, sizeof file);

    // Header, masks and colour table lie back to back in the record: one write.
    const auto* info = reinterpret_cast<const std::uint8_t*>(&DIBInfos) + offsetof(TQvDIBInfos, Header);
    stream.WriteBuffer(info, infoBytes);
    stream.WriteBuffer(DIBInfos.Bits, std::size_t(DIBInfos.BitsSize));
}
