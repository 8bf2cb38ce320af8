// Drawing through TQvDIB::Draw onto a 32-bit surface that stays allocated, as a
// window's image does between paints:
//   Draw24/Draw8   a 1024 x 1024 picture (24-bit, 8-bit) stretched to 2048 x 2048;
//                  bench/peers_draw.sh times Pillow's resize of the same pictures
//   DrawRle8       an RLE8 picture drawn as it is, against DecodeThenDraw8: the
//                  same picture decoded (PixelFormat 8 bits) and then drawn
//   Preview        a 48 x 48 16-colour character drawn at 96 x 96, directly and
//                  through the colour and black-and-white halftones
// The 1024 x 1024 pictures take every fourth pixel of bench/data/photo4k.bmp and
// photo8.bmp (made by bench/photos.sh); the script has Pillow do the same.
#include "BenchPhotos.h"

#include "platform/SurfaceCanvas.h"
#include "qvdib/QvDIB.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 1024;
constexpr int kStretched = 2048;

// Every fourth pixel of a 4096 x 4096 photograph, with its colour table.
void Decimate(const TQvDIB& photo, TQvDIB& out)
{
    TQvDIB source;
    source.Assign(&photo);
    out.SetBitCount(source.GetBitCount());
    out.SetWidth(kSide);
    out.SetHeight(kSide);
    if (source.GetPaletteSize() != 0)
        out.SetPaletteSize(source.GetPaletteSize());
    for (int i = 0; i < source.GetPaletteSize(); ++i)
        out.SetColors(i, source.GetColors(i));
    const int bytes = source.GetBitCount() / 8;
    for (int y = 0; y < kSide; ++y) {
        const std::uint8_t* in = source.GetScanLine(4 * y);
        std::uint8_t* row = out.GetScanLine(y);
        for (int x = 0; x < kSide; ++x)
            std::memcpy(row + x * bytes, in + 4 * x * bytes, std::size_t(bytes));
    }
}

const TQvDIB& Photo(const char* name)
{
    static TQvDIB photo24, photo8;
    TQvDIB& photo = std::string(name) == "photo4k.bmp" ? photo24 : photo8;
    if (photo.GetWidth() == 1) {
        TQvDIB full(false);
        full.LoadFromFile(BenchPhotoPath(name));
        Decimate(full, photo);
    }
    return photo;
}

// A picture with the runs that RLE is made for: the 8-bit photograph with each
// row's pixels taken in groups of 8.
const TQvDIB& Rle8Picture()
{
    static TQvDIB picture;
    if (picture.GetWidth() == 1) {
        picture.Assign(&Photo("photo8.bmp"));
        for (int y = 0; y < kSide; ++y) {
            std::uint8_t* row = picture.GetScanLine(y);
            for (int x = 0; x < kSide; ++x)
                row[x] = row[x / 8 * 8];
        }
        picture.SetPixelFormat(TQvPixelFormat::qvPf8BitRLE);
    }
    return picture;
}

// A 32-bit surface kept from one paint to the next.
struct Window {
    std::vector<std::uint32_t> pixels;
    TSurfaceCanvas canvas;
    explicit Window(int side)
        : pixels(std::size_t(side) * std::size_t(side)), canvas(pixels.data(), side, side, std::ptrdiff_t(side) * 4)
    {
    }
};

void BM_Draw(benchmark::State& state, const char* photo)
{
    TQvDIB dib;
    dib.Assign(&Photo(photo));
    Window window(kStretched);
    for (auto _ : state) {
        dib.Draw(window.canvas, TRect{0, 0, kStretched, kStretched});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kStretched * kStretched);
}

void BM_DrawRle8(benchmark::State& state)
{
    TQvDIB dib;
    dib.Assign(&Rle8Picture());
    Window window(kStretched);
    for (auto _ : state) {
        dib.Draw(window.canvas, TRect{0, 0, kStretched, kStretched});
        benchmark::ClobberMemory();
    }
}

void BM_DecodeThenDraw8(benchmark::State& state)
{
    Window window(kStretched);
    for (auto _ : state) {
        TQvDIB dib;
        dib.Assign(&Rle8Picture());
        dib.SetPixelFormat(TQvPixelFormat::qvPf8Bit);
        dib.Draw(window.canvas, TRect{0, 0, kStretched, kStretched});
        benchmark::ClobberMemory();
    }
}

// A 48 x 48 character of 16 colours, as the editor previews it.
void MakeCharacter(TQvDIB& dib)
{
    dib.SetBitCount(4);
    dib.SetWidth(48);
    dib.SetHeight(48);
    dib.SetPaletteSize(16);
    for (int i = 0; i < 16; ++i)
        dib.SetColors(i, RGB(std::uint8_t(i * 16), std::uint8_t(255 - i * 8), std::uint8_t(i * 5)));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 24; ++x)
            dib.GetScanLine(y)[x] = std::uint8_t(((x + y) % 16) << 4 | (x * y) % 16);
}

void BM_Preview(benchmark::State& state)
{
    TQvDIB dib;
    MakeCharacter(dib);
    dib.HalfToneMode = std::uint8_t(state.range(0));
    std::vector<std::uint32_t> pixels(96 * 96);
    for (auto _ : state) {
        // A paint wraps the window's image afresh each time.
        TSurfaceCanvas canvas(pixels.data(), 96, 96, 96 * 4);
        dib.Draw(canvas, TRect{0, 0, 96, 96});
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_Draw, Draw24, "photo4k.bmp")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Draw, Draw8, "photo8.bmp")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawRle8)->Name("DrawRle8")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeThenDraw8)->Name("DecodeThenDraw8")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Preview)->Name("Preview")->ArgName("halftone")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();
