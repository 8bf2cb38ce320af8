// Reads a BMP file into a storage. 1-, 4-, 8- and 24-bit pixel data stay as in
// the file (RLE included); 16- and 32-bit data become 24-bit true colour; core
// headers and the 108- and 124-byte headers of versions 4 and 5 become 40-byte
// info headers. Every size taken from the file is checked against what an image
// can be and what the stream really holds before memory is asked for.
#include "qvdib/BmpReader.h"

#include "qvdib/DIBStorage.h"
#include "qvdib/QvDIBErrors.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr TReaderMessages kFileMessages{"TQvInternalDIB.LoadFromStream: Image is too Large",
                                        "TQvInternalDIB.LoadFromFile: bfSize is too small",
                                        "TQvInternalDIB.LoadFromStream: Invalid Masks"};

constexpr std::int64_t kFileHeaderSize = 14;

// Versions 4 and 5 of the info header begin with the 40-byte header; behind it
// lie the red, green, blue and alpha masks, the colour space and, in version 5,
// the place of a colour profile.
constexpr std::uint32_t kV4HeaderSize = 108;
constexpr std::uint32_t kV5HeaderSize = 124;
constexpr std::size_t kCsTypeOffset = 56;
constexpr std::size_t kProfileDataOffset = 112; // from the start of the header
constexpr std::size_t kProfileSizeOffset = 116;
constexpr std::uint32_t kProfileEmbedded = 0x4D424544; // 'MBED'
constexpr std::uint32_t kProfileLinked = 0x4C494E4B;   // 'LINK': the bytes are a file name

[[noreturn]] void RefuseOffBits()
{
    throw EQvDIBInvalidDIB("TQvInternalDIB.LoadFromFile: bfOffBits is too small");
}

void Skip(TStream& stream, std::int64_t bytes)
{
    if (bytes > 0)
        stream.Seek(bytes, TSeekOrigin::soCurrent);
}

// A read the stream cannot satisfy fails now, before its memory is allocated.
void RequireAvailable(TStream& stream, std::int64_t bytes)
{
    if (stream.Remaining() < bytes)
        throw EReadError("Stream read error");
}

// Where a version 5 header's colour profile (or linked profile's name) lies in
// the file. Its bytes are never pixels.
struct TProfile {
    std::uint64_t start = 0; // file offset
    std::uint64_t size = 0;  // 0: no profile

    // A profile that starts before the pixels must end before them too.
    bool Overlaps(std::uint64_t offBits) const { return size != 0 && start < offBits && start + size > offBits; }
    // A profile that starts at or behind the pixels ends them: the bytes it leaves them.
    std::optional<std::int64_t> RoomForPixels(std::uint64_t offBits) const
    {
        return size != 0 && start >= offBits ? std::optional(std::int64_t(start - offBits)) : std::nullopt;
    }
};

// What a version 4 or 5 header adds behind its first 40 bytes, read whole.
struct TLargeHeader {
    std::array<std::uint32_t, 3> masks{}; // red, green, blue; the alpha mask is not kept
    TProfile profile;
};

TLargeHeader ReadLargeHeader(TStream& stream, std::uint32_t headerSize)
{
    std::array<std::uint8_t, kV5HeaderSize> bytes{};
    stream.ReadBuffer(bytes.data() + kInfoHeaderSize, headerSize - kInfoHeaderSize);
    const auto field = [&bytes](std::size_t offset) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    };
    TLargeHeader large;
    std::memcpy(large.masks.data(), bytes.data() + kInfoHeaderSize, sizeof large.masks);
    const std::uint32_t csType = field(kCsTypeOffset);
    if (headerSize == kV5HeaderSize && (csType == kProfileEmbedded || csType == kProfileLinked))
        large.profile = {kFileHeaderSize + std::uint64_t(field(kProfileDataOffset)), field(kProfileSizeOffset)};
    return large;
}

// The colour table behind an info header. A larger header's bit-field masks are
// kept where a 40-byte header's are, in front of the colour table, so the
// conversion finds them there and the writer writes them where they are read.
void ReadColourTable(TStream& stream, const TLargeHeader& large, const TInfoTables& tables, TQvDIBInfos& infos)
{
    auto* table = reinterpret_cast<std::uint8_t*>(infos.ColorTable);
    if (infos.Header.biSize != kInfoHeaderSize && infos.Header.biCompression == BI_BITFIELDS) {
        std::memcpy(table, large.masks.data(), sizeof large.masks);
        table += sizeof large.masks;
    }
    stream.ReadBuffer(table, std::size_t(tables.storedBytes));
    if (tables.colors > kMaxPaletteSize)
        Skip(stream, std::int64_t((tables.colors - kMaxPaletteSize) * 4));
}

// Info header of 40, 108 or 124 bytes: the rest of the header, the colour
// table (with masks for bit fields), then the gap up to the pixel data, which
// may hold a colour profile. Returns where the profile lies.
TProfile ReadInfoHeader(TStream& stream, const BITMAPFILEHEADER& file, TQvDIBInfos& infos)
{
    BITMAPINFOHEADER& h = infos.Header;
    stream.ReadBuffer(InfoBytes(infos) + 4, kInfoHeaderSize - 4);
    const auto bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        throw EQvDIBInvalidDIB("TQvInternalDIB.LoadFromStream: Invalid BitCout");
    const TLargeHeader large = h.biSize != kInfoHeaderSize ? ReadLargeHeader(stream, h.biSize) : TLargeHeader{};

    const TInfoTables tables = InfoTablesOf(h);
    ReadColourTable(stream, large, tables, infos);
    infos.BitsSize = 0; // set from the file sizes once the pixel format is known
    const std::uint64_t used = kFileHeaderSize + tables.length;
    if (file.bfOffBits < used || large.profile.Overlaps(file.bfOffBits))
        RefuseOffBits();
    Skip(stream, std::int64_t(file.bfOffBits - used));
    FinishInfoHeader(h, tables);
    h.biSize = kInfoHeaderSize; // the image is held, and written, with a 40-byte header
    return large.profile;
}

// Core header: four 16-bit words and RGBTRIPLE entries, converted to info form.
void ReadCoreHeader(TStream& stream, const BITMAPFILEHEADER& file, TQvDIBInfos& infos)
{
    std::uint8_t* record = InfoBytes(infos);
    stream.ReadBuffer(record + 4, kCoreHeaderSize - 4);
    std::uint16_t bitCount = 0;
    std::memcpy(&bitCount, record + 10, 2);
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24)
        throw EQvDIBInvalidDIB("TQvInternalDIB.LoadFromStream: Invalid BitCount");
    const std::uint32_t triples = std::uint32_t(GetNumColors(bitCount));
    stream.ReadBuffer(record + kCoreHeaderSize, triples * 3);
    const std::uint32_t used = std::uint32_t(kFileHeaderSize) + kCoreHeaderSize + 3 * triples;
    if (file.bfOffBits < used)
        RefuseOffBits();
    Skip(stream, file.bfOffBits - used);
    ConvertCoreHeader(infos);
}

// Bytes of pixel data the file header announces, short of a colour profile
// stored behind them. A file that claims its pixels start beyond its own end is
// inconsistent, whatever its depth.
std::int64_t AnnouncedPixelBytes(const BITMAPFILEHEADER& file, const TProfile& profile)
{
    const std::int64_t size = std::int64_t(file.bfSize) - std::int64_t(file.bfOffBits);
    if (size < 0)
        throw EQvDIBInvalidDIB(kFileMessages.tooSmall);
    return std::min(size, profile.RoomForPixels(file.bfOffBits).value_or(size));
}

// 1, 4, 8 and 24 bits: the pixel data as in the file, bfSize - bfOffBits bytes.
void ReadStoredPixels(TStream& stream, std::int64_t size, TQvDIBInfos& infos, bool useFMO)
{
    CheckStoredPixels(infos.Header, size, kFileMessages);
    RequireAvailable(stream, size);
    PixelBuffer memory(size, useFMO, TMemoryContent::Overwritten); // the read fills every byte
    stream.ReadBuffer(memory.Bits(), std::size_t(size));
    memory.MoveInto(infos);
}

// The rows of a file, read one after another into one buffer. A colour profile
// behind the pixels bounds them: rows that would run into it are refused.
class StreamRows final : public TPackedRowSource {
public:
    StreamRows(TStream& stream, std::optional<std::int64_t> bound) : stream_(stream), bound_(bound) {}
    void Require(std::int64_t bytes) override
    {
        if (bound_ && *bound_ < bytes)
            throw EQvDIBInvalidDIB(kFileMessages.tooSmall);
        RequireAvailable(stream_, bytes);
    }
    const std::uint8_t* NextRow(std::size_t stride) override
    {
        row_.resize(stride);
        stream_.ReadBuffer(row_.data(), stride);
        return row_.data();
    }

private:
    TStream& stream_;
    std::optional<std::int64_t> bound_;
    std::vector<std::uint8_t> row_;
};

struct Channel {
    std::uint32_t mask;
    int shift;
    std::uint32_t max;

    explicit Channel(std::uint32_t m) : mask(m), shift(GetMaskShift(m)), max(Shifted(m)) {}
    std::uint32_t Shifted(std::uint32_t value) const { return shift >= 0 ? value >> shift : value << -shift; }
    std::uint8_t Value(std::uint32_t pixel) const { return std::uint8_t((Shifted(pixel & mask) * 255u) / max); }
};

std::array<std::uint32_t, 3> ColourMasks(const TQvDIBInfos& infos, const TReaderMessages& messages)
{
    const BITMAPINFOHEADER& h = infos.Header;
    std::array<std::uint32_t, 3> masks{};
    if (h.biCompression != BI_RGB)
        std::memcpy(masks.data(), infos.ColorTable, sizeof masks);
    else if (h.biBitCount == 16)
        masks = {0x7C00, 0x03E0, 0x001F};
    else
        masks = {0xFF0000, 0xFF00, 0xFF};
    if (masks[0] == 0 || masks[1] == 0 || masks[2] == 0)
        throw EQvDIBInvalidDIB(messages.invalidMasks);
    return masks;
}

} // namespace

int GetMaskShift(std::uint32_t mask)
{
    int shift = 0;
    while (mask >= 256) {
        mask >>= 1;
        ++shift;
    }
    while (mask < 128) {
        mask <<= 1;
        --shift;
    }
    return shift;
}

TInfoTables InfoTablesOf(const BITMAPINFOHEADER& header)
{
    TInfoTables tables;
    tables.colors = header.biClrUsed != 0 ? header.biClrUsed : std::uint64_t(GetNumColors(header.biBitCount));
    // Larger headers carry their masks inside; only the 40-byte one has them behind.
    tables.maskBytes = header.biSize == kInfoHeaderSize && header.biCompression == BI_BITFIELDS ? 12 : 0;
    tables.length = std::uint64_t(header.biSize) + tables.maskBytes + 4 * tables.colors;
    tables.storedBytes = tables.maskBytes + 4 * std::min<std::uint64_t>(tables.colors, kMaxPaletteSize);
    return tables;
}

void FinishInfoHeader(BITMAPINFOHEADER& header, const TInfoTables& tables)
{
    if (header.biXPelsPerMeter == 0)
        header.biXPelsPerMeter = kDefaultPelsPerMeter;
    if (header.biYPelsPerMeter == 0)
        header.biYPelsPerMeter = kDefaultPelsPerMeter;
    header.biClrUsed = std::uint32_t(std::min<std::uint64_t>(tables.colors, kMaxPaletteSize));
}

void CheckStoredPixels(const BITMAPINFOHEADER& header, std::int64_t size, const TReaderMessages& messages)
{
    if (size > kMaxBitsSize)
        throw EQvDIBInvalidDIB(messages.tooLarge);
    // Even RLE data must decode into an image that can exist.
    const auto rows = DIBImageSize(header.biBitCount, header.biWidth, header.biHeight);
    if (!rows)
        throw EQvDIBInvalidDIB(messages.tooLarge);
    // Plain rows are addressed by stride everywhere, so the data must hold them all.
    if (header.biCompression == BI_RGB && size < *rows)
        throw EQvDIBInvalidDIB(messages.tooSmall);
}

void ConvertPackedPixels(TPackedRowSource& source, TQvDIBInfos& infos, bool useFMO, const TReaderMessages& messages)
{
    BITMAPINFOHEADER& h = infos.Header;
    const int bytesPerPixel = h.biBitCount / 8;
    const std::int64_t rows = DIBRows(h);
    const std::int64_t sourceStride = DIBStride(h.biBitCount, h.biWidth);
    const std::int64_t destStride = DIBStride(24, h.biWidth);
    const auto size = DIBImageSize(24, h.biWidth, h.biHeight);
    if (!size || sourceStride > kMaxBitsSize)
        throw EQvDIBInvalidDIB(messages.tooLarge);
    const auto masks = ColourMasks(infos, messages);
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    source.Require(sourceStride * rows);

    PixelBuffer memory(*size, useFMO);
    for (std::int64_t r = 0; r < rows; ++r) {
        const std::uint8_t* in = source.NextRow(std::size_t(sourceStride));
        std::uint8_t* out = memory.Bits() + r * destStride;
        for (std::int32_t x = 0; x < h.biWidth; ++x, in += bytesPerPixel, out += 3) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, in, std::size_t(bytesPerPixel));
            out[0] = blue.Value(pixel);
            out[1] = green.Value(pixel);
            out[2] = red.Value(pixel);
        }
    }
    if (h.biCompression == BI_BITFIELDS)
        std::memmove(infos.ColorTable, infos.ColorTable + 3, kMaxPaletteSize * sizeof(RGBQUAD));
    h.biCompression = BI_RGB;
    h.biBitCount = 24;
    h.biSizeImage = 0;
    memory.MoveInto(infos);
}

void ConvertCoreHeader(TQvDIBInfos& infos)
{
    // The core header and its triples overlap the info header being written, so
    // they are taken out first.
    std::array<std::uint8_t, kCoreHeaderSize + 256 * 3> core{};
    std::memcpy(core.data(), InfoBytes(infos), core.size());
    std::uint16_t words[4];
    std::memcpy(words, core.data() + 4, sizeof words);

    BITMAPINFOHEADER& h = infos.Header;
    h = BITMAPINFOHEADER{};
    h.biSize = kInfoHeaderSize;
    h.biWidth = words[0];
    h.biHeight = words[1];
    h.biPlanes = words[2];
    h.biBitCount = words[3];
    h.biCompression = BI_RGB;
    h.biSizeImage = 0;
    h.biXPelsPerMeter = kDefaultPelsPerMeter;
    h.biYPelsPerMeter = kDefaultPelsPerMeter;
    h.biClrUsed = std::uint32_t(GetNumColors(h.biBitCount));
    h.biClrImportant = 0;
    for (std::uint32_t i = 0; i < h.biClrUsed; ++i) {
        const std::uint8_t* t = core.data() + kCoreHeaderSize + 3 * i;
        infos.ColorTable[i] = RGBQUAD{t[0], t[1], t[2], 0};
    }
}

void TQvInternalDIB::LoadFromStream(TStream& stream, const TBeforePixels& beforePixels)
{
    OwnedDIBInfos local(UseFMO);
    TQvDIBInfos& infos = *local;

    BITMAPFILEHEADER file{};
    stream.ReadBuffer(&file, sizeof file);
    if (file.bfType != kBitmapFileType)
        throw EQvDIBInvalidDIBFile("TQvInternalDIB.LoadFromFile: File type is invalid");
    stream.ReadBuffer(&infos.Header.biSize, sizeof infos.Header.biSize);
    const std::uint32_t headerSize = infos.Header.biSize;
    TProfile profile;
    if (headerSize == kInfoHeaderSize || headerSize == kV4HeaderSize || headerSize == kV5HeaderSize)
        profile = ReadInfoHeader(stream, file, infos);
    else if (headerSize == kCoreHeaderSize)
        ReadCoreHeader(stream, file, infos);
    else
        throw EQvDIBInvalidDIB("TQvInternalDIB.LoadFromStream: Invalid Bitmap Header Size");

    const BITMAPINFOHEADER& h = infos.Header;
    if (h.biWidth <= 0 || h.biHeight == 0)
        throw EQvDIBInvalidDIB("TQvInternalDIB.LoadFromStream: Invalid Width or Height");
    const std::int64_t announced = AnnouncedPixelBytes(file, profile);
    if (beforePixels)
        beforePixels(h);
    if (h.biBitCount == 16 || h.biBitCount == 32) {
        StreamRows rows(stream, profile.RoomForPixels(file.bfOffBits));
        ConvertPackedPixels(rows, infos, UseFMO, kFileMessages);
    } else {
        ReadStoredPixels(stream, announced, infos, UseFMO);
    }
    CommitLoaded(local.Release());
}
