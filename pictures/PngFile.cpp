#include "pictures/PngFile.h"

#include "pictures/AdoptPicture.h"
#include "pictures/PngRows.h"
#include "platform/Stream.h"
#include "qvdib/QvDIB.h"

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t kSignature[kPngSignatureSize] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr const char* kLoad = "LoadPngFromStream";
constexpr const char* kSave = "SavePngToStream";
constexpr std::size_t kStreamBufferSize = std::size_t(64) << 10;
// Chunks beside the pixel data (text, colour profiles) are held in memory while
// a file is read; one of them, and all together, may take this much at most.
// The pixel data is streamed and has no such limit.
constexpr std::size_t kChunkLimit = std::size_t(64) << 20;
// zlib level of written files. With adaptive filtering, level 4 writes a
// 4096 x 4096 photograph more than twice as fast as Pillow's default level 6,
// about 8 % larger; levels 1 to 3 are slower than 4 on photographs and larger.
constexpr int kCompressionLevel = 4;

struct ContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

Context NewContext(int flags)
{
    Context ctx(spng_ctx_new(flags));
    if (!ctx)
        throw EOutOfMemory(std::string(kOutOfMemoryMessage));
    return ctx;
}

// Exceptions must not travel through libspng, which is C: a stream's exception
// is kept here while libspng unwinds with an error code, and raised again after.
class StreamError {
public:
    template <class Work> int Guard(Work work) noexcept
    {
        try {
            return work();
        } catch (...) {
            error_ = std::current_exception();
            return SPNG_IO_ERROR;
        }
    }
    // Raises the stream's own error when that is what stopped libspng.
    [[noreturn]] void Raise(const char* operation, int error) const
    {
        if (error_)
            std::rethrow_exception(error_);
        throw EPngError(std::string(operation) + ": " + spng_strerror(error));
    }
    void Check(const char* operation, int error) const
    {
        if (error != 0)
            Raise(operation, error);
    }

private:
    std::exception_ptr error_;
};

// The stream read through a buffer: libspng asks for a few bytes at a time.
class StreamReader : public StreamError {
public:
    explicit StreamReader(TStream& stream) : stream_(stream), buffer_(kStreamBufferSize) {}

    static int Read(spng_ctx*, void* user, void* dest, std::size_t length)
    {
        auto* self = static_cast<StreamReader*>(user);
        return self->Guard([&] { return self->Fill(static_cast<std::uint8_t*>(dest), length); });
    }

    // Refuses a stream that does not begin as a PNG file, before libspng reads
    // on; a file shorter than the signature but agreeing with it is left for
    // libspng to call cut short.
    void RequireSignature(const char* operation)
    {
        while (end_ < kPngSignatureSize) {
            const std::size_t got = stream_.Read(buffer_.data() + end_, buffer_.size() - end_);
            if (got == 0)
                break;
            end_ += got;
        }
        const std::size_t compared = std::min(end_, kPngSignatureSize);
        if (!std::equal(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(compared), std::begin(kSignature)))
            Raise(operation, SPNG_ESIGNATURE);
    }

private:
    int Fill(std::uint8_t* dest, std::size_t length)
    {
        while (length > 0) {
            if (begin_ == end_) {
                begin_ = 0;
                end_ = stream_.Read(buffer_.data(), buffer_.size());
                if (end_ == 0)
                    return SPNG_IO_EOF;
            }
            const std::size_t part = std::min(length, end_ - begin_);
            std::memcpy(dest, buffer_.data() + begin_, part);
            begin_ += part;
            dest += part;
            length -= part;
        }
        return 0;
    }

    TStream& stream_;
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

// The stream written through a buffer, for the same reason.
class StreamWriter : public StreamError {
public:
    explicit StreamWriter(TStream& stream) : stream_(stream) { buffer_.reserve(kStreamBufferSize); }

    static int Write(spng_ctx*, void* user, void* source, std::size_t length)
    {
        auto* self = static_cast<StreamWriter*>(user);
        return self->Guard([&] { return self->Append(static_cast<const std::uint8_t*>(source), length); });
    }
    void Flush()
    {
        stream_.WriteBuffer(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

private:
    int Append(const std::uint8_t* source, std::size_t length)
    {
        if (buffer_.size() + length > kStreamBufferSize)
            Flush();
        if (length >= kStreamBufferSize)
            stream_.WriteBuffer(source, length);
        else
            buffer_.insert(buffer_.end(), source, source + length);
        return 0;
    }

    TStream& stream_;
    std::vector<std::uint8_t> buffer_;
};

// The chunks before the pixel data that decide how the picture is held.
struct Chunks {
    spng_ihdr ihdr{};
    spng_plte plte{};
    spng_trns trns{};
    bool hasTrns = false;
};

// A decoder over the reader. Every chunk's checksum is checked, so the one
// inside the compressed pixel data (Adler-32) is not computed a second time.
Context NewDecoder(StreamReader& reader, const char* operation)
{
    reader.RequireSignature(operation);
    Context ctx = NewContext(SPNG_CTX_IGNORE_ADLER32);
    reader.Check(operation, spng_set_png_stream(ctx.get(), StreamReader::Read, &reader));
    reader.Check(operation, spng_set_chunk_limits(ctx.get(), kChunkLimit, kChunkLimit));
    return ctx;
}

Chunks ReadChunks(spng_ctx* ctx, const StreamReader& reader, const char* operation)
{
    Chunks chunks;
    reader.Check(operation, spng_get_ihdr(ctx, &chunks.ihdr));
    const int plte = spng_get_plte(ctx, &chunks.plte);
    if (plte != SPNG_ECHUNKAVAIL)
        reader.Check(operation, plte);
    const int trns = spng_get_trns(ctx, &chunks.trns);
    if (trns != SPNG_ECHUNKAVAIL)
        reader.Check(operation, trns);
    chunks.hasTrns = trns == 0;
    if (chunks.ihdr.color_type == SPNG_COLOR_TYPE_INDEXED && chunks.plte.n_entries == 0)
        reader.Raise(operation, SPNG_ENOPLTE);
    return chunks;
}

[[noreturn]] void RefuseSize(const spng_ihdr& ihdr)
{
    throw EPngError(std::string(kLoad) + ": the picture is too large to hold (" + std::to_string(ihdr.width) +
                    " x " + std::to_string(ihdr.height) + " pixels)");
}

// Bytes of one decoded row as stored, and of the whole picture, checked before
// anything is allocated: the header may declare up to 2^31 - 1 pixels each way.
std::size_t StoredRowBytes(spng_ctx* ctx, const spng_ihdr& ihdr, int bitCount)
{
    if (!DIBImageSize(bitCount, ihdr.width, ihdr.height))
        RefuseSize(ihdr);
    std::size_t total = 0;
    if (spng_decoded_image_size(ctx, SPNG_FMT_PNG, &total) != 0 || total > std::size_t(kMaxBitsSize))
        RefuseSize(ihdr);
    return total / ihdr.height;
}

std::vector<std::uint8_t> NewBuffer(std::size_t size)
{
    try {
        return std::vector<std::uint8_t>(size);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(std::string(kOutOfMemoryMessage));
    }
}

struct FreeBlock {
    void operator()(std::uint8_t* block) const { std::free(block); }
};
using Block = std::unique_ptr<std::uint8_t[], FreeBlock>;

// Zeroed memory whose pages are taken only as they are written: a large block
// comes as fresh anonymous pages, which are zero already, so nothing fills it
// ahead of the decoder. A stream that ends early has then cost its own rows.
Block NewSparseBuffer(std::size_t size)
{
    Block block(static_cast<std::uint8_t*>(std::calloc(std::max<std::size_t>(size, 1), 1)));
    if (!block)
        throw EOutOfMemory(std::string(kOutOfMemoryMessage));
    return block;
}

// A blank DIB of the reader's depth and palette, bottom-up as BMP files are.
void Shape(TQvDIB& dib, const PngRowReader& rows, const spng_ihdr& ihdr)
{
    dib.SetBitCount(rows.BitCount());
    dib.SetWidth(int(ihdr.width));
    dib.SetHeight(int(ihdr.height));
    const std::vector<RGBQUAD>& palette = rows.Palette();
    if (palette.empty())
        return;
    dib.SetPaletteSize(int(palette.size()));
    for (std::size_t i = 0; i < palette.size(); ++i)
        dib.SetColors(int(i), RGB(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue));
}

// Decodes every row into dib. Interlaced files deliver each row in up to seven
// passes, so they are collected whole before conversion; others go row by row.
//
// The end is told by the row info, not by the last row's result: libspng
// answers 0 instead of SPNG_EOI for a last row that lies in a pass before the
// seventh (every interlaced picture one row high), while its row info says the
// end was reached all the same.
void DecodeRows(spng_ctx* ctx, const StreamReader& reader, const spng_ihdr& ihdr, std::size_t rowBytes,
                PngRowReader& rows, TQvDIB& dib, std::uint8_t* transparent)
{
    const auto convert = [&](const std::uint8_t* row, std::uint32_t y) {
        rows.Convert(row, dib.GetScanLine(int(y)));
        if (transparent != nullptr)
            rows.MarkTransparent(row, transparent + std::size_t(y) * ihdr.width);
    };
    const bool interlaced = ihdr.interlace_method != SPNG_INTERLACE_NONE;
    const Block stored = NewSparseBuffer(interlaced ? rowBytes * ihdr.height : rowBytes);
    reader.Check(kLoad, spng_decode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_DECODE_PROGRESSIVE));
    spng_row_info info{};
    int error = 0;
    while ((error = spng_get_row_info(ctx, &info)) == 0) {
        std::uint8_t* row = stored.get() + (interlaced ? info.row_num * rowBytes : 0);
        error = spng_decode_row(ctx, row, rowBytes);
        if (error != 0 && error != SPNG_EOI)
            break;
        if (!interlaced)
            convert(row, info.row_num);
    }
    if (error != SPNG_EOI)
        reader.Raise(kLoad, error);
    // The chunks after the pixel data, up to the end marker: a file cut short
    // there, or whose last checksum is wrong, is refused like any other.
    reader.Check(kLoad, spng_decode_chunks(ctx));
    for (std::uint32_t y = 0; interlaced && y < ihdr.height; ++y)
        convert(stored.get() + y * rowBytes, y);
}

// The palette written: the picture's entries, as many as the depth can index,
// and more when a pixel uses an index beyond them (from the colour table the
// library holds), so that every pixel names an entry as PNG requires.
spng_plte PaletteToWrite(const TQvDIBInfos& infos)
{
    const BITMAPINFOHEADER& h = infos.Header;
    const std::uint32_t depthEntries = 1u << h.biBitCount;
    std::uint32_t entries = std::min(h.biClrUsed, depthEntries);
    for (std::int64_t y = 0; entries < depthEntries && y < DIBRows(h); ++y) {
        const std::uint8_t* row = TopRow(infos, y);
        for (std::uint32_t x = 0; x < std::uint32_t(h.biWidth); ++x)
            entries = std::max(entries, IndexAt(row, x, h.biBitCount) + 1u);
    }
    spng_plte plte{};
    plte.n_entries = std::max(entries, 1u);
    for (std::uint32_t i = 0; i < plte.n_entries; ++i) {
        const RGBQUAD& c = infos.ColorTable[i];
        plte.entries[i] = spng_plte_entry{c.rgbRed, c.rgbGreen, c.rgbBlue, 255};
    }
    return plte;
}

Context NewEncoder(StreamWriter& writer, const TQvDIBInfos& infos)
{
    const BITMAPINFOHEADER& h = infos.Header;
    const bool indexed = h.biBitCount != 24;
    Context ctx = NewContext(SPNG_CTX_ENCODER);
    spng_ctx* c = ctx.get();
    writer.Check(kSave, spng_set_png_stream(c, StreamWriter::Write, &writer));
    writer.Check(kSave, spng_set_option(c, SPNG_IMG_COMPRESSION_LEVEL, kCompressionLevel));
    // Filters predict smooth colour; on palette indices they only cost time.
    writer.Check(kSave, spng_set_option(c, SPNG_FILTER_CHOICE, indexed ? SPNG_DISABLE_FILTERING : SPNG_FILTER_CHOICE_ALL));
    spng_ihdr ihdr{std::uint32_t(h.biWidth), std::uint32_t(DIBRows(h)), std::uint8_t(indexed ? h.biBitCount : 8),
                   std::uint8_t(indexed ? SPNG_COLOR_TYPE_INDEXED : SPNG_COLOR_TYPE_TRUECOLOR), 0, 0, 0};
    writer.Check(kSave, spng_set_ihdr(c, &ihdr));
    if (indexed) {
        spng_plte plte = PaletteToWrite(infos);
        writer.Check(kSave, spng_set_plte(c, &plte));
    }
    return ctx;
}

void WritePlainPicture(const TQvDIBInfos& infos, TStream& stream)
{
    const BITMAPINFOHEADER& h = infos.Header;
    StreamWriter writer(stream);
    const Context ctx = NewEncoder(writer, infos);
    const auto width = std::uint32_t(h.biWidth);
    const auto rowBytes = std::size_t((std::uint64_t(width) * h.biBitCount + 7) / 8);
    std::vector<std::uint8_t> row = NewBuffer(rowBytes);
    writer.Check(kSave, spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                                          SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));
    for (std::int64_t y = 0; y < DIBRows(h); ++y) {
        if (h.biBitCount == 24)
            SwapRedBlue(TopRow(infos, y), row.data(), width);
        else
            CopyPackedRow(TopRow(infos, y), row.data(), width, h.biBitCount);
        const int error = spng_encode_row(ctx.get(), row.data(), rowBytes);
        if (error != 0 && error != SPNG_EOI)
            writer.Raise(kSave, error);
    }
    writer.Flush();
}

} // namespace

bool HasPngSignature(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= kPngSignatureSize && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

const char* PngColorTypeName(TPngColorType type)
{
    switch (type) {
    case TPngColorType::Grey: return "greyscale";
    case TPngColorType::RGB: return "RGB";
    case TPngColorType::Indexed: return "indexed";
    case TPngColorType::GreyAlpha: return "greyscale with alpha";
    case TPngColorType::RGBA: return "RGBA";
    }
    return "unknown";
}

TPngHeader ReadPngHeader(TStream& stream)
{
    StreamReader reader(stream);
    const Context ctx = NewDecoder(reader, "ReadPngHeader");
    const Chunks chunks = ReadChunks(ctx.get(), reader, "ReadPngHeader");
    TPngHeader header;
    header.Width = chunks.ihdr.width;
    header.Height = chunks.ihdr.height;
    header.BitDepth = chunks.ihdr.bit_depth;
    header.ColorType = TPngColorType(chunks.ihdr.color_type);
    header.Interlaced = chunks.ihdr.interlace_method != SPNG_INTERLACE_NONE;
    header.PaletteEntries = int(chunks.plte.n_entries);
    header.HasTransparency = chunks.hasTrns;
    return header;
}

TPngLoadResult LoadPngFromStream(TStream& stream, TQvDIB& dib, TTransparentPixels* transparent)
{
    StreamReader reader(stream);
    const Context ctx = NewDecoder(reader, kLoad);
    const Chunks chunks = ReadChunks(ctx.get(), reader, kLoad);
    PngRowReader rows(chunks.ihdr, chunks.plte, chunks.hasTrns ? &chunks.trns : nullptr);
    const std::size_t rowBytes = StoredRowBytes(ctx.get(), chunks.ihdr, rows.BitCount());

    TQvDIB loaded(dib.GetUseFMO());
    Shape(loaded, rows, chunks.ihdr);
    // As many flags as pixels, which the size checks above have bounded.
    std::vector<std::uint8_t> flags =
        transparent != nullptr ? NewBuffer(std::size_t(chunks.ihdr.width) * chunks.ihdr.height) : std::vector<std::uint8_t>{};
    DecodeRows(ctx.get(), reader, chunks.ihdr, rowBytes, rows, loaded, transparent != nullptr ? flags.data() : nullptr);

    AdoptPicture(dib, loaded);
    if (transparent != nullptr)
        *transparent = TTransparentPixels{int(chunks.ihdr.width), std::move(flags)};
    return TPngLoadResult{rows.NonOpaquePixels()};
}

TRgbaPixels LoadPngRgba(TStream& stream)
{
    StreamReader reader(stream);
    const Context ctx = NewDecoder(reader, kLoad);
    const Chunks chunks = ReadChunks(ctx.get(), reader, kLoad);
    // Four bytes a pixel, checked against the largest picture the library holds.
    std::size_t total = 0;
    if (!DIBImageSize(32, chunks.ihdr.width, chunks.ihdr.height) ||
        spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &total) != 0 || total > std::size_t(kMaxBitsSize))
        RefuseSize(chunks.ihdr);
    TRgbaPixels pixels{int(chunks.ihdr.width), int(chunks.ihdr.height), NewBuffer(total), {}};
    reader.Check(kLoad, spng_decode_image(ctx.get(), pixels.Rgba.data(), total, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS));
    return pixels;
}

void SavePngToStream(const TQvDIB& dib, TStream& stream)
{
    const std::uint32_t compression = dib.Storage().DIBInfos.Header.biCompression;
    if (compression == BI_RGB) {
        WritePlainPicture(dib.Storage().DIBInfos, stream);
        return;
    }
    if (compression != BI_RLE4 && compression != BI_RLE8)
        throw EPngError(std::string(kSave) + ": compression " + std::to_string(compression) +
                        " has no PNG form");
    TQvDIB decoded(dib.GetUseFMO());
    decoded.Assign(&dib);
    decoded.SetPixelFormat(compression == BI_RLE4 ? TQvPixelFormat::qvPf4Bit : TQvPixelFormat::qvPf8Bit);
    WritePlainPicture(decoded.Storage().DIBInfos, stream);
}
