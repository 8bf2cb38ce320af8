#include "qvdib/ReduceFast.h"

#include "qvdib/ConversionFrame.h"
#include "qvdib/CpuFeatures.h"
#include "qvdib/QvDIBErrors.h"
#include "qvdib/ReductionWork.h"
#include "qvdib/VarianceSplit.h"
#include "qvdib/WorkParts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

constexpr std::size_t kCellCount = 65536;

// A pixel as one word: blue in bits 0-7, green 8-15, red 16-23.
inline std::uint32_t PixelWord(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
}

// The 5-6-5 histogram cell of a pixel word (bits above 23 are ignored), red
// most significant.
inline std::uint32_t CellNumber(std::uint32_t bgr)
{
    return (bgr >> 8 & 0xF800) | (bgr >> 5 & 0x07E0) | (bgr >> 3 & 0x001F);
}

// Both passes take a row in runs of up to kRun pixels (an even number, so a
// pixel's column and its number in the run have the same parity) and find the
// cells of four pixels at a time in vector registers: done one pixel at a time
// this took most of their time.
constexpr std::int64_t kRun = 256;

#if defined(__SSE2__)
// Four pixels from the first 12 bytes, one per 32-bit lane (bits above 23 are
// those of the next pixel).
inline __m128i FourPixels(__m128i bytes)
{
    const __m128i first = _mm_unpacklo_epi32(bytes, _mm_srli_si128(bytes, 3));
    const __m128i second = _mm_unpacklo_epi32(_mm_srli_si128(bytes, 6), _mm_srli_si128(bytes, 9));
    return _mm_unpacklo_epi64(first, second);
}

// CellNumber x Copies + lane modulo Copies, for Copies 1 or 2.
template <std::uint32_t Copies>
inline __m128i FourSlots(__m128i pixels)
{
    const __m128i red = _mm_and_si128(_mm_srli_epi32(pixels, 8), _mm_set1_epi32(0xF800));
    const __m128i green = _mm_and_si128(_mm_srli_epi32(pixels, 5), _mm_set1_epi32(0x07E0));
    const __m128i blue = _mm_and_si128(_mm_srli_epi32(pixels, 3), _mm_set1_epi32(0x001F));
    const __m128i cells = _mm_or_si128(_mm_or_si128(red, green), blue);
    static_assert(Copies == 1 || Copies == 2);
    if constexpr (Copies == 1)
        return cells;
    else
        return _mm_or_si128(_mm_slli_epi32(cells, 1), _mm_setr_epi32(0, 1, 0, 1));
}
#endif

// The slots (CellNumber x Copies + pixel number modulo Copies) of the n pixels at p.
template <std::uint32_t Copies>
void ReadRun(const std::uint8_t* p, std::int64_t n, std::uint32_t* slots)
{
    std::int64_t i = 0;
#if defined(__SSE2__)
    // The 16-byte load at pixel i ends at byte 3i + 15, inside pixel i + 5.
    for (; i + 6 <= n; i += 4) {
        const __m128i pixels = FourPixels(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3 * i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(slots + i), FourSlots<Copies>(pixels));
    }
#endif
    for (; i < n; ++i)
        slots[i] = CellNumber(PixelWord(p + 3 * i)) * Copies + static_cast<std::uint32_t>(i) % Copies;
}

// Calls visit(row, x, p, n) for the runs of storage rows begin .. end - 1: n
// pixels from pixel x, which p points at.
template <class Visit>
void ForEachRun(const TQvDIBInfos& source, std::int64_t begin, std::int64_t end, Visit visit)
{
    const std::int64_t width = source.Header.biWidth;
    const std::int64_t stride = DIBStride(24, width);
    for (std::int64_t y = begin; y < end; ++y)
        for (std::int64_t x = 0; x < width; x += kRun)
            visit(y, x, source.Bits + y * stride + 3 * x, std::min(kRun, width - x));
}

// The pixels of one cell: how many, and the sums of their component bits below
// the cell, in 32-bit lanes that one vector add updates.
struct CellCounts {
    std::uint32_t blue;
    std::uint32_t green;
    std::uint32_t red;
    std::uint32_t count;
};

#if defined(__SSE2__)
inline void AddTo(CellCounts& counts, __m128i increment)
{
    __m128i* lanes = reinterpret_cast<__m128i*>(&counts);
    _mm_storeu_si128(lanes, _mm_add_epi32(_mm_loadu_si128(lanes), increment));
}

// Adds four pixels to the entries at their slots: the component bits below
// the cell and a count byte of 1, each byte widened to a 32-bit lane.
inline void AddFour(CellCounts* counts, const std::uint32_t slots[4], __m128i pixels)
{
    const __m128i bytes = _mm_or_si128(_mm_and_si128(pixels, _mm_set1_epi32(0x070307)), _mm_set1_epi32(1 << 24));
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    AddTo(counts[slots[0]], _mm_unpacklo_epi16(low, zero));
    AddTo(counts[slots[1]], _mm_unpackhi_epi16(low, zero));
    AddTo(counts[slots[2]], _mm_unpacklo_epi16(high, zero));
    AddTo(counts[slots[3]], _mm_unpackhi_epi16(high, zero));
}
#endif

class CellHistogram {
public:
    // Neighbouring pixels of a photo often share a cell. With one entry per
    // cell, each of them would wait for the previous one's add; even and odd
    // columns count in two entries of the cell, so two adds are under way at once.
    static constexpr std::uint32_t kCopies = 2;
    // Each part of the rows (WorkParts) counts into a table of its own, so that
    // two threads never write the same entry; the tables are summed per cell.
    static constexpr int kParts = 2;

    // A copy counts at most half of each row, rounded up. A pixel block holds
    // at most kMaxBitsSize bytes and a row of w pixels at least 3w bytes (4 for
    // w = 1), so a copy counts at most 2^29 pixels and a blue or red sum stays
    // below 7 x 2^29 < 2^32.
    explicit CellHistogram(const BITMAPINFOHEADER& header)
    {
        const std::int64_t perCopy = (std::int64_t{header.biWidth} + 1) / 2 * DIBRows(header);
        QvAssert(perCopy <= std::int64_t{1} << 29, "CellHistogram: Too Many Pixels");
    }

    void AddRun(int part, const std::uint8_t* p, std::int64_t n);

    // Writes one weighted colour per used cell, in cell order, with the
    // truncated mean of its pixels; returns how many. The counts are cleared
    // on the way, so that the table can serve the next reduction. source is
    // the picture that was counted.
    std::size_t TakeColors(const TQvDIBInfos& source, TWeightedColor* entries);

private:
    std::size_t TakeEveryCell(TWeightedColor* entries);
    std::size_t TakeCellsOfPixels(const TQvDIBInfos& source, TWeightedColor* entries);
    // Appends the colour of a used cell and clears its counts.
    void TakeCell(std::uint32_t cell, TWeightedColor* entries, std::size_t& used);

    static constexpr std::size_t kPartEntries = kCellCount * kCopies;
    KeptWork<CellCounts, kPartEntries * kParts, TMemoryContent::Zeroed> counts_;
};

void CellHistogram::AddRun(int part, const std::uint8_t* p, std::int64_t n)
{
    CellCounts* counts = counts_.Get() + kPartEntries * std::size_t(part); // kept in a register
    std::int64_t i = 0;
#if defined(__SSE2__)
    for (; i + 6 <= n; i += 4) { // the load stays inside the run, as in ReadRun
        const __m128i pixels = FourPixels(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3 * i)));
        alignas(16) std::uint32_t slots[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(slots), FourSlots<kCopies>(pixels));
        AddFour(counts, slots, pixels);
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t word = PixelWord(p + 3 * i);
        CellCounts& cell = counts[CellNumber(word) * kCopies + static_cast<std::uint32_t>(i) % kCopies];
        cell.blue += word & 7;
        cell.green += word >> 8 & 3;
        cell.red += word >> 16 & 7;
        ++cell.count;
    }
}

// Sums over the copies of a cell, in 64 bits.
struct CellSums {
    std::uint64_t red = 0;
    std::uint64_t green = 0;
    std::uint64_t blue = 0;
    std::uint64_t count = 0;
};

TWeightedColor CellColor(std::uint32_t cell, const CellSums& sums)
{
    const auto mean = [&sums](std::uint64_t sum) { return static_cast<std::int32_t>(sum / sums.count); };
    return TWeightedColor{mean(sums.red) + static_cast<std::int32_t>(cell >> 11) * 8,
                          mean(sums.green) + static_cast<std::int32_t>((cell >> 5) & 63) * 4,
                          mean(sums.blue) + static_cast<std::int32_t>(cell & 31) * 8,
                          static_cast<std::int32_t>(sums.count), static_cast<std::int32_t>(cell)};
}

void CellHistogram::TakeCell(std::uint32_t cell, TWeightedColor* entries, std::size_t& used)
{
    CellSums sums;
    for (int part = 0; part < kParts; ++part) {
        const CellCounts* copies = counts_.Get() + kPartEntries * std::size_t(part) + cell * kCopies;
        for (std::uint32_t copy = 0; copy < kCopies; ++copy) {
            sums.red += copies[copy].red;
            sums.green += copies[copy].green;
            sums.blue += copies[copy].blue;
            sums.count += copies[copy].count;
        }
    }
    if (sums.count == 0)
        return;
    entries[used++] = CellColor(cell, sums);
    for (int part = 0; part < kParts; ++part)
        std::fill_n(counts_.Get() + kPartEntries * std::size_t(part) + cell * kCopies, kCopies, CellCounts{});
}

std::size_t CellHistogram::TakeEveryCell(TWeightedColor* entries)
{
    std::size_t used = 0;
    for (std::uint32_t cell = 0; cell < kCellCount; ++cell)
        TakeCell(cell, entries, used);
    return used;
}

// A small picture uses few cells: they are found from its pixels, in a bit
// set that gives them back in cell order, instead of testing all 65,536.
std::size_t CellHistogram::TakeCellsOfPixels(const TQvDIBInfos& source, TWeightedColor* entries)
{
    std::array<std::uint64_t, kCellCount / 64> cellsOfPixels{};
    const auto mark = [&cellsOfPixels](std::int64_t, std::int64_t, const std::uint8_t* p, std::int64_t n) {
        std::uint32_t cells[kRun];
        ReadRun<1>(p, n, cells);
        for (std::int64_t i = 0; i < n; ++i)
            cellsOfPixels[cells[i] / 64] |= std::uint64_t{1} << (cells[i] % 64);
    };
    ForEachRun(source, 0, DIBRows(source.Header), mark);
    std::size_t used = 0;
    for (std::uint32_t word = 0; word < cellsOfPixels.size(); ++word)
        for (std::uint64_t bits = cellsOfPixels[word]; bits != 0; bits &= bits - 1)
            TakeCell(word * 64 + static_cast<std::uint32_t>(std::countr_zero(bits)), entries, used);
    return used;
}

std::size_t CellHistogram::TakeColors(const TQvDIBInfos& source, TWeightedColor* entries)
{
    const bool fewPixels = std::int64_t{source.Header.biWidth} * DIBRows(source.Header) < std::int64_t{kCellCount} / 4;
    const std::size_t used = fewPixels ? TakeCellsOfPixels(source, entries) : TakeEveryCell(entries);
    counts_.Cleaned();
    return used;
}

// Histogram, split and the cell -> palette index table. Cells without pixels
// are left as they are; no pixel looks them up.
void MakeTrueColorIndexTable(const TQvDIBInfos& source, SplitPalette& palette, std::uint8_t* indexTable)
{
    CellHistogram histogram(source.Header);
    const std::int64_t rows = DIBRows(source.Header);
    const int parts = std::min(WorkParts(rows * source.Header.biWidth), CellHistogram::kParts);
    RunInParts(parts, rows, [&](int part, std::int64_t begin, std::int64_t end) {
        ForEachRun(source, begin, end, [&histogram, part](std::int64_t, std::int64_t, const std::uint8_t* p,
                                                          std::int64_t n) { histogram.AddRun(part, p, n); });
    });
    // Only the used front of the entries is ever written, and so touched.
    const KeptWork<TWeightedColor, kCellCount, TMemoryContent::Overwritten> entries;
    const std::span<TWeightedColor> colors(entries.Get(), histogram.TakeColors(source, entries.Get()));
    DivideWeightedColors(colors, palette);
    for (const TWeightedColor& e : colors)
        indexTable[e.Key] = static_cast<std::uint8_t>(e.Count);
}

// The index table with room after its last entry for the AVX2 path, which
// reads each entry as the low byte of a 4-byte word.
constexpr std::size_t kIndexTableSize = kCellCount + 3;

// Where one storage row of palette indices goes: 8 or 4 bits a pixel; in 4-bit
// rows the left pixel takes the high nibble and an odd last pixel leaves the low
// nibble 0. The padding at the end of a row is written too (as 0), so the
// output memory needs no clearing beforehand.
struct IndexRow {
    std::uint8_t* out;
    std::int64_t bytes; // the row's stride
    int bitCount;
};

// Writes the indices of the n pixels at p from pixel x on; x is even.
void WriteRunIndices(const std::uint8_t* p, std::int64_t x, std::int64_t n, const std::uint8_t* table,
                     const IndexRow& row)
{
    std::uint32_t cells[kRun];
    ReadRun<1>(p, n, cells);
    if (row.bitCount == 8) {
        for (std::int64_t i = 0; i < n; ++i)
            row.out[x + i] = table[cells[i]];
        return;
    }
    std::int64_t i = 0;
    for (; i + 1 < n; i += 2)
        row.out[(x + i) / 2] = static_cast<std::uint8_t>(table[cells[i]] << 4 | table[cells[i + 1]]);
    if (i < n)
        row.out[(x + i) / 2] = static_cast<std::uint8_t>(table[cells[i]] << 4);
}

// The bytes of a row after its last pixel.
void ClearRowPadding(const IndexRow& row, std::int64_t width)
{
    const std::int64_t used = row.bitCount == 8 ? width : (width + 1) / 2;
    std::fill(row.out + used, row.out + row.bytes, std::uint8_t{0});
}

#if defined(__x86_64__) || defined(__i386__)
// Eight pixels from p (24 bytes; the load reads 4 more), one per 32-bit lane
// with the top byte 0, and their cells.
__attribute__((target("avx2"))) inline __m256i EightCells(const std::uint8_t* p)
{
    const __m256i bytes = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, //
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i pixels = _mm256_shuffle_epi8(bytes, spread);
    const __m256i red = _mm256_and_si256(_mm256_srli_epi32(pixels, 8), _mm256_set1_epi32(0xF800));
    const __m256i green = _mm256_and_si256(_mm256_srli_epi32(pixels, 5), _mm256_set1_epi32(0x07E0));
    const __m256i blue = _mm256_and_si256(_mm256_srli_epi32(pixels, 3), _mm256_set1_epi32(0x001F));
    return _mm256_or_si256(_mm256_or_si256(red, green), blue);
}

// The table entries of eight cells, one per 32-bit lane. Only the low byte of
// each gathered word is the entry.
__attribute__((target("avx2"))) inline __m256i EightEntries(const std::uint8_t* table, __m256i cells)
{
    const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), cells, 1);
    return _mm256_and_si256(words, _mm256_set1_epi32(0xFF));
}

// Gathers byte 0 of each 32-bit lane (Stride 4) or of each 64-bit lane
// (Stride 8) into the low bytes of the result.
template <int Stride>
__attribute__((target("avx2"))) inline __m128i LowBytes(__m256i lanes)
{
    const __m256i pick = Stride == 4 ? _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, //
                                                        0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1)
                                     : _mm256_setr_epi8(0, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, //
                                                        0, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i picked = _mm256_shuffle_epi8(lanes, pick);
    const __m128i low = _mm256_castsi256_si128(picked);
    const __m128i high = _mm256_extracti128_si256(picked, 1);
    return Stride == 4 ? _mm_unpacklo_epi32(low, high) : _mm_unpacklo_epi16(low, high);
}

// One row with eight pixels a step, each cell's entry fetched by a gather; the
// last pixels, where the 28-byte load would leave the row, go the baseline way.
__attribute__((target("avx2"))) void WriteRowIndicesAvx2(const std::uint8_t* p, std::int64_t width,
                                                         const std::uint8_t* table, const IndexRow& row)
{
    std::int64_t x = 0;
    for (; x + 10 <= width; x += 8) {
        const __m256i entries = EightEntries(table, EightCells(p + 3 * x));
        if (row.bitCount == 8) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(row.out + x), LowBytes<4>(entries));
        } else { // the even pixel's entry in the high nibble, the odd one's below it
            const __m256i pairs = _mm256_or_si256(_mm256_slli_epi64(entries, 4), _mm256_srli_epi64(entries, 32));
            const std::uint32_t four = static_cast<std::uint32_t>(_mm_cvtsi128_si32(LowBytes<8>(pairs)));
            std::memcpy(row.out + x / 2, &four, sizeof four);
        }
    }
    // The baseline code after this point uses the older SSE encoding, which
    // runs several times slower while the upper register halves hold data;
    // the compiler does not always clear them before the call.
    _mm256_zeroupper();
    for (; x < width; x += kRun)
        WriteRunIndices(p + 3 * x, x, std::min(kRun, width - x), table, row);
}
#endif

// Looks every pixel's cell of storage rows begin .. end - 1 up in the index
// table, into rows of bitCount bits.
void WriteIndices(const TQvDIBInfos& source, const std::uint8_t* table, std::uint8_t* bits, int bitCount,
                  std::int64_t begin, std::int64_t end)
{
    const std::int64_t width = source.Header.biWidth;
    const std::int64_t sourceStride = DIBStride(24, width);
    const std::int64_t stride = DIBStride(bitCount, width);
    [[maybe_unused]] const bool avx2 = UseAvx2();
    for (std::int64_t y = begin; y < end; ++y) {
        const IndexRow row{bits + y * stride, stride, bitCount};
        const std::uint8_t* p = source.Bits + y * sourceStride;
#if defined(__x86_64__) || defined(__i386__)
        if (avx2) {
            WriteRowIndicesAvx2(p, width, table, row);
            ClearRowPadding(row, width);
            continue;
        }
#endif
        for (std::int64_t x = 0; x < width; x += kRun)
            WriteRunIndices(p + 3 * x, x, std::min(kRun, width - x), table, row);
        ClearRowPadding(row, width);
    }
}

void ConvertTrueColorLow(const TQvDIBInfos& source, TQvDIBInfos& destination, bool useFMO,
                         const TQvProgressProc& progress, int bitCount, std::string_view routine)
{
    if (source.Header.biBitCount != 24)
        throw EQvDIBBadDIBType(std::string(routine) + ": Invalid Bitcount");
    CheckSourcePixels(source, routine);
    // Every byte of every row is written, padding included.
    PixelBuffer memory(ConvertedImageSize(source, bitCount), useFMO, TMemoryContent::Overwritten);
    const int maxDepth = bitCount; // 2^depth leaves: 256 entries for 8 bits, 16 for 4
    SplitPalette palette(progress, maxDepth);
    // Only the cells of the source's pixels are set, and only they are looked up.
    const KeptWork<std::uint8_t, kIndexTableSize, TMemoryContent::Overwritten> indexTable;
    MakeTrueColorIndexTable(source, palette, indexTable.Get());
    const std::int64_t rows = DIBRows(source.Header);
    RunInParts(WorkParts(rows * source.Header.biWidth), rows, [&](int, std::int64_t begin, std::int64_t end) {
        WriteIndices(source, indexTable.Get(), memory.Bits(), bitCount, begin, end);
    });
    FinishConversion(source, destination, memory, bitCount);
    palette.CopyInto(destination);
}

} // namespace

void ConvertTrueColorTo8BitRGBLow(const TQvDIBInfos& source, TQvDIBInfos& destination, bool useFMO,
                                  const TQvProgressProc& progress)
{
    ConvertTrueColorLow(source, destination, useFMO, progress, 8, "ConvertTrueColorTo8BitRGBLow");
}

void ConvertTrueColorTo4BitRGBLow(const TQvDIBInfos& source, TQvDIBInfos& destination, bool useFMO,
                                  const TQvProgressProc& progress)
{
    ConvertTrueColorLow(source, destination, useFMO, progress, 4, "ConvertTrueColorTo4BitRGBLow");
}
