// The stretch blit in three steps per destination row: find the source row
// (plain rows are addressed, RLE rows decoded in memory order), map the
// destination columns through a precomputed column table to pixel values of the
// surface's format, and store them through the raster operation. Rows that
// show the same source row as the row before are copied when the operation is
// a plain copy.
#include "platform/StretchBlit.h"

#include "platform/RleRows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr std::uint32_t kCopyCode = 0xCC;

std::uint32_t RopCode(std::uint32_t rop)
{
    return (rop >> 16) & 0xFF;
}

// One direction of the stretch: which destination pixels are drawn, clipped to
// the surface, and which source pixel each of them shows.
struct Axis {
    std::int64_t origin = 0; // first pixel of the whole destination rectangle
    std::int64_t extent = 0; // its size
    std::int64_t source = 0; // source pixels in this direction
    bool mirror = false;
    int first = 0; // drawn pixels: [first, last)
    int last = 0;

    // extent and source are below 2^31, so (2d + 1) * source stays below 2^63.
    std::int64_t SourceOf(int pixel) const
    {
        const std::int64_t d = pixel - origin;
        const std::int64_t s = (2 * d + 1) * source / (2 * extent);
        return mirror ? source - 1 - s : s;
    }
};

Axis MakeAxis(int position, int size, std::int64_t source, int surfaceSize)
{
    Axis axis;
    axis.mirror = size < 0;
    axis.extent = axis.mirror ? -std::int64_t(size) : size;
    axis.origin = axis.mirror ? std::int64_t(position) + size : position;
    axis.source = source;
    axis.first = int(std::clamp<std::int64_t>(axis.origin, 0, surfaceSize));
    axis.last = int(std::clamp<std::int64_t>(axis.origin + axis.extent, 0, surfaceSize));
    return axis;
}

enum class SourceKind { Indexed1, Indexed4, Indexed8, Rle4, Rle8, Bgr24, Packed };

// Where the pixels of a source row come from, in picture order (row 0 on top).
class SourceRows {
public:
    static std::optional<SourceRows> Describe(const BITMAPINFOHEADER& header, std::span<const RGBQUAD> colors,
                                              std::span<const std::uint8_t> bits);

    SourceKind Kind() const { return kind_; }
    bool IsIndexed() const { return kind_ != SourceKind::Bgr24 && kind_ != SourceKind::Packed; }
    std::int32_t Width() const { return width_; }
    std::int64_t Rows() const { return rows_; }
    // Memory order: row 0 of memory is the bottom line of a bottom-up DIB.
    std::int64_t MemoryRow(std::int64_t pictureRow) const { return bottomUp_ ? rows_ - 1 - pictureRow : pictureRow; }
    bool BottomUp() const { return bottomUp_; }
    // RLE sources decode only the columns that are drawn, ascending.
    void WantColumns(std::span<const std::int32_t> columns);
    // The bytes of a plain row, or the decoded indices of an RLE row at the
    // wanted columns (nullptr when the RLE data are damaged before it).
    const std::uint8_t* Row(std::int64_t pictureRow);
    // The colour of a pixel of a 16- or 32-bit row.
    TColor PackedColour(std::int64_t pictureRow, int x) const;
    // Whether four bytes can be read at every pixel of a plain row: the data
    // go on behind it.
    bool HasBytesBehind(const std::uint8_t* row) const
    {
        return row + DIBStride(bitCount_, width_) < bits_.data() + bits_.size();
    }

private:
    SourceKind kind_ = SourceKind::Indexed8;
    std::int32_t width_ = 0;
    std::int64_t rows_ = 0;
    bool bottomUp_ = true;
    std::int64_t stride_ = 0;
    std::span<const std::uint8_t> bits_;
    int bitCount_ = 0;
    std::optional<TRleRows> rle_;
    std::optional<TPixelSurface> packed_; // read only: 16- and 32-bit rows
};

std::optional<SourceKind> KindOf(const BITMAPINFOHEADER& h)
{
    if (h.biCompression == BI_RLE8)
        return h.biBitCount == 8 ? std::optional(SourceKind::Rle8) : std::nullopt;
    if (h.biCompression == BI_RLE4)
        return h.biBitCount == 4 ? std::optional(SourceKind::Rle4) : std::nullopt;
    switch (h.biBitCount) {
    case 1: return h.biCompression == BI_RGB ? std::optional(SourceKind::Indexed1) : std::nullopt;
    case 4: return h.biCompression == BI_RGB ? std::optional(SourceKind::Indexed4) : std::nullopt;
    case 8: return h.biCompression == BI_RGB ? std::optional(SourceKind::Indexed8) : std::nullopt;
    case 24: return h.biCompression == BI_RGB ? std::optional(SourceKind::Bgr24) : std::nullopt;
    case 16:
    case 32: return SourceKind::Packed;
    default: return std::nullopt;
    }
}

std::optional<SourceRows> SourceRows::Describe(const BITMAPINFOHEADER& h, std::span<const RGBQUAD> colors,
                                               std::span<const std::uint8_t> bits)
{
    const auto kind = KindOf(h);
    if (!kind || h.biWidth <= 0 || h.biHeight == 0)
        return std::nullopt;
    SourceRows rows;
    rows.kind_ = *kind;
    rows.width_ = h.biWidth;
    rows.rows_ = h.biHeight < 0 ? -std::int64_t(h.biHeight) : h.biHeight;
    rows.bottomUp_ = h.biHeight > 0;
    rows.stride_ = DIBStride(h.biBitCount, h.biWidth);
    rows.bits_ = bits;
    rows.bitCount_ = h.biBitCount;
    if (rows.kind_ == SourceKind::Rle4 || rows.kind_ == SourceKind::Rle8)
        return rows;
    if (rows.stride_ * rows.rows_ > std::int64_t(bits.size()))
        return std::nullopt;
    if (rows.kind_ == SourceKind::Packed) {
        const auto format = SurfaceFormatOf(h, colors);
        if (!format)
            return std::nullopt;
        // The surface only reads here; it needs writable memory to be a surface at all.
        auto* memory = const_cast<std::uint8_t*>(bits.data());
        rows.packed_.emplace(memory, *format, h.biWidth, int(rows.rows_), std::ptrdiff_t(rows.stride_),
                             rows.bottomUp_ ? TRowOrder::BottomUp : TRowOrder::TopDown);
    }
    return rows;
}

void SourceRows::WantColumns(std::span<const std::int32_t> columns)
{
    rle_.emplace(bits_, bitCount_, width_, columns);
}

const std::uint8_t* SourceRows::Row(std::int64_t pictureRow)
{
    const std::int64_t memoryRow = MemoryRow(pictureRow);
    if (rle_)
        return rle_->Seek(memoryRow) ? rle_->Pixels() : nullptr;
    return bits_.data() + memoryRow * stride_;
}

TColor SourceRows::PackedColour(std::int64_t pictureRow, int x) const
{
    return packed_->Decode(packed_->Value(x, int(pictureRow)));
}

// A colour as a 32-bit pixel value: bytes blue, green, red, 0xFF.
constexpr std::uint32_t Opaque(TColor c)
{
    return 0xFF000000u | std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

void StoreValue(std::uint8_t* out, int i, std::uint32_t value)
{
    std::memcpy(out + 4 * std::ptrdiff_t(i), &value, 4);
}

struct ColumnRun {
    std::int32_t source; // a source column as the column table holds it
    std::int32_t count;  // neighbouring destination columns that show it
};

// Enlarging by a whole factor K repeats every source pixel K times: one
// lookup, K stores of a length the compiler knows.
template <int K, class Value>
void FillRuns(const std::vector<ColumnRun>& runs, Value value, std::uint8_t* out)
{
    for (const auto& run : runs) {
        const std::uint32_t v = value(run.source);
        for (int k = 0; k < K; ++k)
            StoreValue(out, k, v);
        out += 4 * K;
    }
}

// Any other scale: one lookup for every destination column.
template <class Value>
void FillColumns(const std::vector<std::int32_t>& columns, Value value, std::uint8_t* out)
{
    const std::size_t count = columns.size();
    for (std::size_t i = 0; i < count; ++i)
        StoreValue(out, int(i), value(columns[i]));
}

// Colour values (0xFFRRGGBB) to pixel values of a surface that is not 24 or
// 32 bits. Indexed surfaces search their table once per colour seen lately.
class ColourEncoder {
public:
    explicit ColourEncoder(const TPixelSurface& surface) : surface_(surface) { keys_.fill(0); }

    std::uint32_t operator()(std::uint32_t colour)
    {
        const std::size_t slot = (colour * 2654435761u) >> 22;
        if (keys_[slot] == colour)
            return values_[slot];
        const std::uint32_t value =
            surface_.Encode(RGB(std::uint8_t(colour >> 16), std::uint8_t(colour >> 8), std::uint8_t(colour)));
        keys_[slot] = colour;
        values_[slot] = value;
        return value;
    }

private:
    const TPixelSurface& surface_;
    std::array<std::uint32_t, 1024> keys_;   // colour values always have the top byte set: 0 is free
    std::array<std::uint32_t, 1024> values_{};
};

class Blit {
public:
    Blit(TPixelSurface& surface, SourceRows& source, const Axis& columns, const Axis& rows, std::uint32_t rop,
         TColor brush);
    // Indexed sources: the pixel value that each index draws.
    void BuildIndexTable(const BITMAPINFOHEADER& header, std::span<const RGBQUAD> colors);
    bool Run();

private:
    void BuildColumnTable();
    bool ProduceRow(std::int64_t pictureRow, std::uint8_t* out);
    void StoreRow(int y, const std::uint8_t* values);
    bool CanCopyRows() const { return RopCode(rop_) == kCopyCode && BitsPerPixel(surface_.Format()) >= 8; }
    // Writes value(source column) for every destination column.
    template <class Value> void Fill(Value value, std::uint8_t* out) const
    {
        switch (repeat_) {
        case 2: FillRuns<2>(runs_, value, out); return;
        case 3: FillRuns<3>(runs_, value, out); return;
        case 4: FillRuns<4>(runs_, value, out); return;
        default: FillColumns(sourceColumns_, value, out); return;
        }
    }

    TPixelSurface& surface_;
    SourceRows& source_;
    Axis columns_;
    Axis rows_;
    std::uint32_t rop_;
    std::uint32_t pattern_;
    std::vector<std::int32_t> sourceColumns_; // for each drawn column: source x (bytes for 24 bits;
                                              // for RLE, the place among the wanted columns)
    std::vector<std::int32_t> wanted_;        // RLE: the distinct source columns drawn, ascending
    std::vector<ColumnRun> runs_;
    int repeat_ = 0; // every run is this long (2 to 4), or 0
    std::array<std::uint32_t, 256> indexValues_{}; // indexed sources: pixel value of each index
    std::vector<std::uint8_t> line_;               // one row of pixel values, 4 bytes each
    std::optional<ColourEncoder> encoder_;         // colour sources on surfaces below 24 bits
};

Blit::Blit(TPixelSurface& surface, SourceRows& source, const Axis& columns, const Axis& rows, std::uint32_t rop,
           TColor brush)
    : surface_(surface), source_(source), columns_(columns), rows_(rows), rop_(rop), pattern_(surface.Encode(brush))
{
    BuildColumnTable();
    line_.resize(sourceColumns_.size() * 4);
    if (!source_.IsIndexed() && BitsPerPixel(surface_.Format()) < 24)
        encoder_.emplace(surface_);
}

void Blit::BuildColumnTable()
{
    const int scale = source_.Kind() == SourceKind::Bgr24 ? 3 : 1;
    sourceColumns_.resize(std::size_t(columns_.last - columns_.first));
    for (int x = columns_.first; x < columns_.last; ++x)
        sourceColumns_[std::size_t(x - columns_.first)] = std::int32_t(columns_.SourceOf(x) * scale);
    if (source_.Kind() == SourceKind::Rle4 || source_.Kind() == SourceKind::Rle8) {
        wanted_ = sourceColumns_;
        std::sort(wanted_.begin(), wanted_.end());
        wanted_.erase(std::unique(wanted_.begin(), wanted_.end()), wanted_.end());
        for (std::int32_t& column : sourceColumns_)
            column = std::int32_t(std::lower_bound(wanted_.begin(), wanted_.end(), column) - wanted_.begin());
        source_.WantColumns(wanted_);
    }
    // Stretching repeats each source pixel over neighbouring columns: one
    // lookup serves the whole run.
    for (const std::int32_t column : sourceColumns_) {
        if (!runs_.empty() && runs_.back().source == column)
            ++runs_.back().count;
        else
            runs_.push_back({column, 1});
    }
    const bool uniform = !runs_.empty() && std::all_of(runs_.begin(), runs_.end(), [&](const ColumnRun& run) {
        return run.count == runs_.front().count;
    });
    repeat_ = uniform && runs_.front().count >= 2 && runs_.front().count <= 4 ? runs_.front().count : 0;
}

void Blit::BuildIndexTable(const BITMAPINFOHEADER& header, std::span<const RGBQUAD> colors)
{
    const std::uint32_t count = DIBColorCount(header);
    const std::uint32_t black = surface_.Encode(clBlack);
    for (std::uint32_t i = 0; i < 256; ++i) {
        const bool valid = i < count && i < colors.size();
        indexValues_[i] = valid ? surface_.Encode(RGB(colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue)) : black;
    }
}

std::uint32_t LoadBgr(const std::uint8_t* p)
{
    return 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// Writes the values of one destination row (4 bytes each) to out; false when
// the source row cannot be had.
bool Blit::ProduceRow(std::int64_t pictureRow, std::uint8_t* out)
{
    const std::uint8_t* row = source_.Row(pictureRow);
    if (row == nullptr)
        return false;
    const auto& v = indexValues_;
    switch (source_.Kind()) {
    case SourceKind::Indexed1:
        Fill([&](int x) { return v[(row[x >> 3] >> (7 - (x & 7))) & 1]; }, out);
        return true;
    case SourceKind::Indexed4:
        Fill([&](int x) { return v[(x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4]; }, out);
        return true;
    case SourceKind::Indexed8:
    case SourceKind::Rle4:
    case SourceKind::Rle8:
        Fill([&](int x) { return v[row[x]]; }, out);
        return true;
    case SourceKind::Bgr24:
        if (source_.HasBytesBehind(row)) {
            // One four-byte load a pixel; the fourth byte belongs to the next pixel or row.
            Fill([&](int x) {
                std::uint32_t bgr;
                std::memcpy(&bgr, row + x, 4);
                return bgr | 0xFF000000u;
            }, out);
        } else {
            Fill([&](int x) { return LoadBgr(row + x); }, out);
        }
        return true;
    case SourceKind::Packed:
        Fill([&](int x) { return Opaque(source_.PackedColour(pictureRow, x)); }, out);
        return true;
    }
    return false;
}

// Stores a row of values at columns_.first.. of surface row y. Colour values
// of colour sources are first encoded for surfaces below 24 bits.
void Blit::StoreRow(int y, const std::uint8_t* values)
{
    const int count = int(sourceColumns_.size());
    const TSurfaceFormat format = surface_.Format();
    std::uint8_t* row = surface_.Row(y);
    for (int i = 0; i < count; ++i) {
        std::uint32_t value;
        std::memcpy(&value, values + 4 * std::ptrdiff_t(i), 4);
        if (encoder_)
            value = (*encoder_)(value);
        const int x = columns_.first + i;
        if (RopCode(rop_) != kCopyCode)
            value = ApplyRasterOperation(rop_, pattern_, value, surface_.Value(x, y));
        if (format == TSurfaceFormat::Indexed8)
            row[x] = std::uint8_t(value);
        else
            surface_.SetValue(x, y, value);
    }
}

bool Blit::Run()
{
    const bool copy = RopCode(rop_) == kCopyCode;
    const bool direct = copy && surface_.Format() == TSurfaceFormat::Bgrx32;
    const std::size_t rowBytes = sourceColumns_.size() * std::size_t(BitsPerPixel(surface_.Format()) / 8);
    // Walk the destination rows so that the source rows come in memory order:
    // RLE data can only be read forwards.
    const bool forwards = rows_.mirror == source_.BottomUp();
    const int count = rows_.last - rows_.first;
    std::int64_t previousSource = -1;
    int previousY = 0;
    for (int k = 0; k < count; ++k) {
        const int y = forwards ? rows_.first + k : rows_.last - 1 - k;
        const std::int64_t pictureRow = rows_.SourceOf(y);
        std::uint8_t* target = surface_.Row(y) + std::ptrdiff_t(columns_.first) * BitsPerPixel(surface_.Format()) / 8;
        if (pictureRow == previousSource && CanCopyRows()) {
            std::memcpy(target, surface_.Row(previousY) + (target - surface_.Row(y)), rowBytes);
        } else if (direct) {
            if (!ProduceRow(pictureRow, target))
                return false;
        } else {
            if (!ProduceRow(pictureRow, line_.data()))
                return false;
            StoreRow(y, line_.data());
        }
        previousSource = pictureRow;
        previousY = y;
    }
    return true;
}

} // namespace

std::uint32_t ApplyRasterOperation(std::uint32_t rop, std::uint32_t pattern, std::uint32_t source,
                                   std::uint32_t destination)
{
    const std::uint32_t code = RopCode(rop);
    std::uint32_t result = 0;
    for (std::uint32_t entry = 0; entry < 8; ++entry) {
        if ((code >> entry & 1) == 0)
            continue;
        const std::uint32_t p = (entry & 4) ? pattern : ~pattern;
        const std::uint32_t s = (entry & 2) ? source : ~source;
        const std::uint32_t d = (entry & 1) ? destination : ~destination;
        result |= p & s & d;
    }
    return result;
}

int StretchDIBits(TDeviceContext& dc, int x, int y, int width, int height, const BITMAPINFOHEADER& header,
                  std::span<const RGBQUAD> colors, std::span<const std::uint8_t> bits, std::uint32_t rop)
{
    TPixelSurface* surface = dc.Surface();
    auto source = SourceRows::Describe(header, colors, bits);
    if (surface == nullptr || !source || width == 0 || height == 0)
        return 0;
    const Axis columns = MakeAxis(x, width, source->Width(), surface->Width());
    const Axis rows = MakeAxis(y, height, source->Rows(), surface->Height());
    Blit blit(*surface, *source, columns, rows, rop, dc.BrushColor());
    if (source->IsIndexed())
        blit.BuildIndexTable(header, colors);
    return blit.Run() ? int(std::min<std::int64_t>(source->Rows(), INT32_MAX)) : 0;
}
