/*
 * Reads the stored header fields of a BMP from its first bytes at fixed offsets, or copies those
 * of a parsed PNG header, into chained Facts. StoredBmpFacts chooses between the core and the info
 * header by the size field at byte 14. Read yields 0 for any field past the end of the bytes, so a
 * short head gives zeros rather than failing.
 */
#include "cli/StoredFacts.h"

#include "qvdib/DIBTypes.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kHeaderAt = 14; // the bitmap header follows the 14-byte file header
constexpr std::uint32_t kCoreHeaderSize = 12;

// A little-endian field of the head; 0 where the head ends first.
template <class Field> Field Read(std::span<const std::uint8_t> head, std::size_t offset)
{
    Field value{};
    // With a 20-byte head, a 4-byte field at 14 is read because 18 <= 20; the field at 54 comes
    // out as 0.
    if (offset + sizeof value <= head.size())
        std::memcpy(&value, head.data() + offset, sizeof value);
    return value;
}

std::string Hex(std::uint32_t value)
{
    char text[16];
    // The value is printed as eight hex digits, so 0xF800 gives "0x0000F800": ten characters plus
    // the terminator fit in 16.
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

Facts Masks(std::span<const std::uint8_t> head)
{
    // The masks are at 54, 58 and 62, ending at 66, which equals kStoredBmpHeadSize.
    const std::size_t at = kHeaderAt + 40;
    return Facts()
        .String("red", Hex(Read<std::uint32_t>(head, at)))
        .String("green", Hex(Read<std::uint32_t>(head, at + 4)))
        .String("blue", Hex(Read<std::uint32_t>(head, at + 8)));
}

// The core header has 16-bit width and height at 18 and 20, and the bit count at 24. Fields it
// lacks are given as None so both kinds show the same keys.
Facts CoreHeaderFacts(std::span<const std::uint8_t> head)
{
    return Facts()
        .String("header", "BITMAPCOREHEADER")
        .Number("header_size", kCoreHeaderSize)
        .Number("width", Read<std::uint16_t>(head, kHeaderAt + 4))
        .Number("height", Read<std::uint16_t>(head, kHeaderAt + 6))
        .Number("bit_count", Read<std::uint16_t>(head, kHeaderAt + 10))
        .None("compression")
        .None("compression_name")
        .None("masks")
        .None("clr_used");
}

// Other sizes, such as 56 or a 0 read from a short head, still go through the info-header path,
// named "unknown".
const char* HeaderName(std::uint32_t size)
{
    switch (size) {
    case 40: return "BITMAPINFOHEADER";
    case 108: return "BITMAPV4HEADER";
    case 124: return "BITMAPV5HEADER";
    default: return "unknown";
    }
}

// The 40-byte header, or the first 40 bytes of a larger one; the masks of a
// larger one sit where those of a 40-byte header follow it.
Facts InfoHeaderFacts(std::span<const std::uint8_t> head, std::uint32_t headerSize)
{
    const auto compression = Read<std::uint32_t>(head, kHeaderAt + 16);
    Facts facts;
    facts.String("header", HeaderName(headerSize))
        .Number("header_size", headerSize)
        .Number("width", Read<std::int32_t>(head, kHeaderAt + 4))
        .Number("height", Read<std::int32_t>(head, kHeaderAt + 8))
        .Number("bit_count", Read<std::uint16_t>(head, kHeaderAt + 14))
        .Number("compression", compression)
        .String("compression_name", CompressionName(compression));
    // Masks are shown only for BI_BITFIELDS; any other compression shows none.
    if (compression == BI_BITFIELDS)
        facts.Group("masks", Masks(head));
    else
        facts.None("masks");
    return facts.Number("clr_used", Read<std::uint32_t>(head, kHeaderAt + 32));
}

} // namespace

const char* CompressionName(std::uint32_t compression)
{
    switch (compression) {
    case BI_RGB: return "BI_RGB";
    case BI_RLE8: return "BI_RLE8";
    case BI_RLE4: return "BI_RLE4";
    case BI_BITFIELDS: return "BI_BITFIELDS";
    default: return "unknown";
    }
}

Facts StoredBmpFacts(std::span<const std::uint8_t> head)
{
    // Only a size of exactly 12 selects the core layout.
    const auto headerSize = Read<std::uint32_t>(head, kHeaderAt);
    Facts facts = headerSize == kCoreHeaderSize ? CoreHeaderFacts(head) : InfoHeaderFacts(head, headerSize);
    // The pixel offset is at byte 10 of the file header, the same for both header kinds.
    return facts.Number("pixel_offset", Read<std::uint32_t>(head, 10));
}

Facts StoredPngFacts(const TPngHeader& header)
{
    return Facts()
        .Number("width", header.Width)
        .Number("height", header.Height)
        .Number("bit_depth", header.BitDepth)
        .Number("color_type", int(header.ColorType))
        .String("color_type_name", PngColorTypeName(header.ColorType))
        .Bool("interlaced", header.Interlaced)
        .Number("palette_entries", header.PaletteEntries)
        .Bool("transparency", header.HasTransparency);
}
