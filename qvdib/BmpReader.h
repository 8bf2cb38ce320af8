// Unit routines of the BMP reader that the clipboard reader shares: header
// handling, the size checks on stored pixel data and the 16/32-bit conversion.
#pragma once

#include "qvdib/DIBTypes.h"

#include <cstddef>
#include <cstdint>

// The header sizes both readers take: the info header and the core header.
inline constexpr std::uint32_t kInfoHeaderSize = 40;
inline constexpr std::uint32_t kCoreHeaderSize = 12;

// Rewrites a record that holds a 12-byte core header followed by RGBTRIPLE
// entries (at the place of Header) into the 40-byte info form with RGBQUADs.
void ConvertCoreHeader(TQvDIBInfos& infos);

// The shift that brings a non-zero colour mask into 128..255 (negative: shift left).
int GetMaskShift(std::uint32_t mask);

// How the tables behind an info header lie, from the header alone: the
// bit-field masks (behind a 40-byte header whose compression is BI_BITFIELDS),
// then the colour table. Counted in 64 bits, so no header makes them wrap.
struct TInfoTables {
    std::uint64_t colors = 0;       // biClrUsed, or the depth's palette size when that is 0
    std::uint64_t maskBytes = 0;    // 12 or 0
    std::uint64_t length = 0;       // header, masks and the whole colour table
    std::uint64_t storedBytes = 0;  // masks and the first 256 entries: what a record keeps
};
TInfoTables InfoTablesOf(const BITMAPINFOHEADER& header);
// Completes an info header once its tables are read: pixels per metre of 0
// become 3780, and biClrUsed the table's colour count, at most 256.
void FinishInfoHeader(BITMAPINFOHEADER& header, const TInfoTables& tables);

// The messages of one reader for the refusals both readers share.
struct TReaderMessages {
    const char* tooLarge;     // no image of this size can exist
    const char* tooSmall;     // the data hold fewer plain rows than the header says
    const char* invalidMasks; // a 16/32-bit colour mask is 0
};

// 1-, 4-, 8- and 24-bit pixel data of size bytes, kept as they are: refused
// when the image or the data could not be held, or plain rows are missing.
void CheckStoredPixels(const BITMAPINFOHEADER& header, std::int64_t size, const TReaderMessages& messages);

// Rows of 16- or 32-bit pixels in the order they are stored, wherever they lie.
class TPackedRowSource {
public:
    virtual ~TPackedRowSource() = default;
    // Raises when fewer than bytes bytes of rows are there.
    virtual void Require(std::int64_t bytes) = 0;
    // The next row, stride bytes.
    virtual const std::uint8_t* NextRow(std::size_t stride) = 0;
};

// Widens 16- or 32-bit rows to 24-bit true colour in new pixel memory; the rows
// keep their order, so a top-down image stays top-down. Masks come from the
// colour table with BI_BITFIELDS (and are dropped from it afterwards), 5-5-5 or
// 8-8-8 otherwise. The result is 24-bit BI_RGB with biSizeImage 0.
void ConvertPackedPixels(TPackedRowSource& rows, TQvDIBInfos& infos, bool useFMO, const TReaderMessages& messages);
