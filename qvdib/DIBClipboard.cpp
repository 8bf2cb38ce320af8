// Packed DIBs, the clipboard's form of an image: a 40-byte info header (or a
// 12-byte core header), the bit-field masks, the colour table and the pixel
// data, back to back in one block. The reader shares the BMP reader's header
// handling, size checks and 16/32-bit conversion; the pixel data are the rest
// of the block.
#include "qvdib/BmpReader.h"
#include "qvdib/QvDIB.h"

#include <cstring>
#include <span>

namespace {

constexpr TReaderMessages kBlockMessages{"TQvInternalDIB.LoadFromClipboardFormat: Image is too Large",
                                         "TQvInternalDIB.LoadFromClipboardFormat: Pixel Data is too Small",
                                         "TQvInternalDIB.LoadFromClipboardFormat: Invalid Masks"};


// A block that holds no packed DIB, or is too short for its own header and tables.
[[noreturn]] void RefuseBlock()
{
    throw EQvDIBInvalidDIB("TQvDIB.LoadFromClipboardFormat: Invalid Clipboard Data");
}

template <class T> T ReadAt(std::span<const std::uint8_t> block, std::size_t offset)
{
    T value{};
    if (block.size() < offset + sizeof value)
        RefuseBlock();
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

// Reads the header and its tables into infos, in info form; returns the
// header length, behind which the pixel data start.
std::uint64_t ReadBlockHeader(std::span<const std::uint8_t> block, TQvDIBInfos& infos)
{
    const auto headerSize = ReadAt<std::uint32_t>(block, 0);
    if (headerSize == kInfoHeaderSize) {
        infos.Header = ReadAt<BITMAPINFOHEADER>(block, 0);
        const TInfoTables tables = InfoTablesOf(infos.Header);
        if (block.size() < tables.length)
            RefuseBlock();
        std::memcpy(infos.ColorTable, block.data() + kInfoHeaderSize, std::size_t(tables.storedBytes));
        FinishInfoHeader(infos.Header, tables);
        return tables.length;
    }
    if (headerSize == kCoreHeaderSize) {
        const auto bitCount = ReadAt<std::uint16_t>(block, 10);
        const std::uint64_t length = kCoreHeaderSize + 3 * std::uint64_t(GetNumColors(bitCount));
        if (block.size() < length)
            RefuseBlock();
        std::memcpy(InfoBytes(infos), block.data(), std::size_t(length));
        ConvertCoreHeader(infos);
        return length;
    }
    RefuseBlock();
}

// The 16- and 32-bit rows of a block, which must hold them all.
class BlockRows final : public TPackedRowSource {
public:
    explicit BlockRows(std::span<const std::uint8_t> pixels) : pixels_(pixels) {}
    void Require(std::int64_t bytes) override
    {
        if (std::int64_t(pixels_.size()) < bytes)
            throw EQvDIBInvalidDIB(kBlockMessages.tooSmall);
    }
    const std::uint8_t* NextRow(std::size_t stride) override
    {
        const std::uint8_t* row = pixels_.data() + next_;
        next_ += stride;
        return row;
    }

private:
    std::span<const std::uint8_t> pixels_;
    std::size_t next_ = 0;
};

} // namespace

void TQvInternalDIB::LoadFromClipboardFormat(HGLOBAL data)
{
    const TGlobalLock lock(data);
    const std::span<const std::uint8_t> block(lock.Data(), lock.Size());
    OwnedDIBInfos local(UseFMO);
    TQvDIBInfos& infos = *local;

    const std::uint64_t length = ReadBlockHeader(block, infos);
    const std::span<const std::uint8_t> pixels = block.subspan(std::size_t(length));
    const BITMAPINFOHEADER& h = infos.Header;
    if (h.biWidth <= 0 || h.biHeight == 0)
        throw EQvDIBInvalidDIB("TQvInternalDIB.LoadFromClipboardFormat: Invalid Width or Height");
    switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 24: {
        CheckStoredPixels(h, std::int64_t(pixels.size()), kBlockMessages);
        PixelBuffer memory(std::int64_t(pixels.size()), UseFMO, TMemoryContent::Overwritten);
        std::memcpy(memory.Bits(), pixels.data(), pixels.size());
        memory.MoveInto(infos);
        break;
    }
    case 16:
    case 32: {
        BlockRows rows(pixels);
        ConvertPackedPixels(rows, infos, UseFMO, kBlockMessages);
        break;
    }
    default:
        throw EQvDIBInvalidDIB("TQvInternalDIB.LoadFromClipboardFormat: Invalid biBitCount");
    }
    CommitLoaded(local.Release());
}

HGLOBAL TQvInternalDIB::SaveToClipboardFormat() const
{
    const std::uint32_t colors = DIBInfos.Header.biClrUsed;
    QvAssert(colors <= kMaxPaletteSize, "TQvInternalDIB.SaveToClipboardFormat: Invalid Palette Size");
    const std::size_t length = sizeof(BITMAPINFOHEADER) + 4 * std::size_t(colors);
    const auto bitsSize = std::size_t(DIBInfos.BitsSize);
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + bitsSize);
    if (block == 0)
        throw EOutOfMemory("TQvInternalDIB.SaveToClipboardFormat: Out Of Memory");
    const TGlobalLock lock(block);
    std::memcpy(lock.Data(), InfoBytes(DIBInfos), length);
    std::memcpy(lock.Data() + length, DIBInfos.Bits, bitsSize);
    return block;
}

void TQvDIB::LoadFromClipboardFormat(std::uint16_t format, HGLOBAL data, HPALETTE /*palette*/)
{
    if (format != CF_DIB || data == 0)
        throw EInvalidGraphic("TQvDIB.LoadFromClipboardFormat: Invalid Clipboard Format or No Data");
    ReplaceStorage([&](TQvInternalDIB& storage) { storage.LoadFromClipboardFormat(data); });
}

void TQvDIB::SaveToClipboardFormat(std::uint16_t& format, HGLOBAL& data, HPALETTE& palette) const
{
    RequireStorage("TQvDIB.SaveToClipboardFormat");
    format = CF_DIB;
    palette = 0;
    data = InternalDIB->SaveToClipboardFormat();
}
