/*
 * Counts a picture's distinct colours by marking each pixel's packed 24-bit colour in a bitset.
 * RLE pictures are first decoded into a copy, so the pixel walk always sees uncompressed rows.
 */
#include "cli/ColourCount.h"

#include <bit>
#include <vector>

const TQvDIBInfos& PlainPixels(const TQvDIB& dib, TQvDIB& holder)
{
    const std::uint32_t compression = dib.Storage().DIBInfos.Header.biCompression;
    if (compression != BI_RLE4 && compression != BI_RLE8)
        return dib.Storage().DIBInfos;
    // The returned record belongs to holder, so the caller must keep holder alive for as long as
    // it reads the record.
    holder.Assign(&dib);
    holder.SetPixelFormat(compression == BI_RLE4 ? TQvPixelFormat::qvPf4Bit : TQvPixelFormat::qvPf8Bit);
    return holder.Storage().DIBInfos;
}

std::int64_t CountColours(const TQvDIB& dib)
{
    TQvDIB holder(false);
    const TQvDIBInfos& plain = PlainPixels(dib, holder);
    // One bit for each of the 2^24 colours: 2 MiB.
    std::vector<std::uint64_t> seen(std::size_t(1) << 18);
    ForEachPixelColour(plain, [&seen](std::uint32_t colour) {
        // Word colour >> 6 holds bit colour & 63: 0xFF0000 sets bit 0 of word 0x3FC00. A colour
        // seen many times sets its bit only once.
        seen[colour >> 6] |= std::uint64_t(1) << (colour & 63);
        return true;
    });
    std::int64_t count = 0;
    for (const std::uint64_t word : seen)
        count += std::popcount(word);
    return count;
}
