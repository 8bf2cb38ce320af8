// Colour and black-and-white halftones of a 4096 x 4096 photograph, the pass
// that a halftone drawing of a large image runs. bench/peers_halftone.sh times
// Pillow's Floyd-Steinberg on the same file beside it.
#include "qvdib/DIBStorage.h"
#include "qvdib/HalfTone.h"

#include "BenchPhotos.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

template <class T>
T ReadAt(const std::vector<char>& file, std::size_t offset)
{
    T value{};
    if (offset + sizeof value > file.size())
        throw std::runtime_error("short BMP file");
    std::memcpy(&value, file.data() + offset, sizeof value);
    return value;
}

// Reads the uncompressed 24-bit BMP that ImageMagick wrote, as the source record
// of a conversion. Only what this one file needs: the library's reader is not
// what is measured here.
void LoadPhoto(OwnedDIBInfos& photo)
{
    const std::string path = BenchPhotoPath("photo4k.bmp");
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto offset = ReadAt<std::uint32_t>(file, 10);
    const auto header = ReadAt<BITMAPINFOHEADER>(file, 14);
    const auto size = DIBImageSize(header.biBitCount, header.biWidth, header.biHeight);
    if (header.biBitCount != 24 || header.biCompression != BI_RGB || !size || offset + *size > file.size())
        throw std::runtime_error("unexpected BMP layout in " + path);
    PixelBuffer memory(*size, false);
    std::memcpy(memory.Bits(), file.data() + offset, std::size_t(*size));
    memory.MoveInto(*photo);
    photo->Header = header;
    photo->Header.biClrUsed = 0;
}

template <void (*Convert)(const TQvDIBInfos&, TQvDIBInfos&, bool)>
void BM_Photo(benchmark::State& state)
{
    const bool useFMO = state.range(0) != 0;
    OwnedDIBInfos photo(false);
    LoadPhoto(photo);
    for (auto _ : state) {
        OwnedDIBInfos result(useFMO);
        Convert(photo.Get(), *result, useFMO);
        benchmark::DoNotOptimize(result->Bits);
    }
    const auto pixels = std::int64_t(photo->Header.biWidth) * photo->Header.biHeight;
    state.SetItemsProcessed(state.iterations() * pixels);
}

// The weighted error (12 x (level - v)) that a component value v leaves, for
// v in -256 .. 512, with the nearest level of the halftone cube. The values
// only feed the chain below; its time does not depend on them.
template <std::size_t Levels>
std::vector<int> WeightedErrors(const std::array<std::uint8_t, Levels>& levels)
{
    std::vector<int> table;
    for (int v = -256; v <= 512; ++v) {
        int nearest = levels[0];
        for (const int level : levels)
            if (std::abs(level - v) < std::abs(nearest - v))
                nearest = level;
        table.push_back(12 * (nearest - v));
    }
    return table;
}

// The bare chain of the colour halftone on the same photograph: per pixel
// and component only what one pixel's error must wait for from the one
// before it (add the error from above, divide by 32 toward zero, subtract
// from the wanted value, look the next error up), in the same serpentine
// order. The error from above is read from a row of zeros; no palette index
// is made or stored. The halftone's own time against this is how close it
// comes to the limit of its chain.
void BM_Chain(benchmark::State& state)
{
    OwnedDIBInfos photo(false);
    LoadPhoto(photo);
    const std::vector<int> tables[3] = {WeightedErrors(HalfToneBlueLevels), WeightedErrors(HalfToneGreenLevels),
                                        WeightedErrors(HalfToneRedLevels)};
    const int width = photo->Header.biWidth;
    const std::int64_t rows = DIBRows(photo->Header);
    const std::int64_t stride = DIBStride(24, width);
    const std::vector<int> above(std::size_t(width) * 3, 0);
    benchmark::DoNotOptimize(above.data());
    for (auto _ : state) {
        int sink = 0;
        for (std::int64_t y = 0; y < rows; ++y) {
            const std::uint8_t* row = photo->Bits + y * stride;
            int run[3] = {0, 0, 0};
            for (int n = 0; n < width; ++n) {
                const int x = y % 2 == 0 ? n : width - 1 - n;
                for (int c = 0; c < 3; ++c)
                    run[c] = tables[c][std::size_t(row[3 * x + c] - (above[std::size_t(3 * x + c)] + run[c]) / 32 + 256)];
            }
            sink += run[0] + run[1] + run[2];
        }
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * width * rows);
}

} // namespace

BENCHMARK(BM_Chain)->Name("HalfToneChain/photo4k")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Photo<ConvertToHalfTone>)->Name("HalfTone/photo4k")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Photo<ConvertToHalfToneBW>)->Name("HalfToneBW/photo4k")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
