// The true-colour reductions on a 4096 x 4096 photograph, with the PSNR of
// each result against its source as a counter. bench/peers_reduce.sh times
// Pillow's quantizers on the same file in the same run.
#include "platform/Stream.h"
#include "qvdib/DIBStorage.h"
#include "qvdib/ReduceFast.h"
#include "qvdib/ReduceHigh.h"

#include "BenchPhotos.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Reduction = void (*)(const TQvDIBInfos&, TQvDIBInfos&, bool, const TQvProgressProc&);

// The lambda runs only on the first call, so the photograph is read from disk once per run and
// never inside a timed loop; every benchmark here shares the one picture it returns.
const TQvInternalDIB& Photo()
{
    static const auto photo = [] {
        return LoadBenchPhoto("photo4k.bmp", false);
    }();
    return *photo;
}

// Peak signal-to-noise ratio of the reduced image against the 24-bit source.
double Psnr(const TQvDIBInfos& source, const TQvDIBInfos& reduced)
{
    // Both pictures are walked with the source's width and row count, each row at its own stride.
    // Source rows are 24-bit blue, green, red; reduced rows hold one 8-bit index, or two 4-bit
    // indices per byte with the high nibble first, so x = 5 reads the low nibble of byte 2.
    const std::int64_t width = source.Header.biWidth;
    const std::int64_t rows = DIBRows(source.Header);
    const int bits = reduced.Header.biBitCount;
    double squares = 0;
    for (std::int64_t y = 0; y < rows; ++y) {
        const std::uint8_t* in = source.Bits + y * DIBStride(24, width);
        const std::uint8_t* out = reduced.Bits + y * DIBStride(bits, width);
        for (std::int64_t x = 0; x < width; ++x) {
            const int index = bits == 8 ? out[x] : (x % 2 == 0 ? out[x / 2] >> 4 : out[x / 2] & 0x0F);
            const RGBQUAD& c = reduced.ColorTable[index];
            const double db = in[3 * x] - c.rgbBlue, dg = in[3 * x + 1] - c.rgbGreen, dr = in[3 * x + 2] - c.rgbRed;
            squares += db * db + dg * dg + dr * dr;
        }
    }
    // The mean is taken over every channel of every pixel, 3 x 4096 x 4096 values for the
    // photograph. A reduction with no error gives a mean of 0, and so an infinite result.
    const double mse = squares / double(3 * width * rows);
    return 10 * std::log10(255.0 * 255.0 / mse);
}

// Each timed pass builds its result from scratch. One more, untimed run after the loop supplies
// the PSNR and colour counters, so measuring quality never adds to the time.
void RunReduction(benchmark::State& state, Reduction reduction)
{
    const TQvDIBInfos& source = Photo().DIBInfos;
    for (auto _ : state) {
        OwnedDIBInfos result(true);
        reduction(source, *result, true, {});
        benchmark::DoNotOptimize(result->Bits);
    }
    OwnedDIBInfos result(true);
    reduction(source, *result, true, {});
    state.counters["PSNR_dB"] = Psnr(source, result.Get());
    state.counters["colors"] = result->Header.biClrUsed;
    // Items are source pixels, so the reported rate is pixels per second: 16,777,216 per pass for
    // the photograph.
    state.SetItemsProcessed(state.iterations() * source.Header.biWidth * DIBRows(source.Header));
}

// The memory floor of a two-pass reduction of the photograph to 8 bits: its
// pixels read twice and an 8-bit picture written once, on one thread.
void TwoPassFloor(benchmark::State& state)
{
    const TQvDIBInfos& source = Photo().DIBInfos;
    // Only whole 8-byte words are read, and any remainder bytes are left out. memcpy reads each
    // word whatever its alignment.
    const std::size_t words = std::size_t(source.BitsSize) / sizeof(std::uint64_t);
    std::vector<std::uint8_t> output(std::size_t(DIBStride(8, source.Header.biWidth) * DIBRows(source.Header)), 1);
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            std::uint64_t sum = 0;
            for (std::size_t i = 0; i < words; ++i) {
                std::uint64_t word;
                std::memcpy(&word, source.Bits + i * sizeof word, sizeof word);
                sum += word;
            }
            benchmark::DoNotOptimize(sum);
        }
        // The fill value follows the iteration count, kept within 0 to 127, so each pass stores
        // fresh bytes; ClobberMemory then forces the write to happen.
        std::memset(output.data(), int(state.iterations() & 0x7F), output.size());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(TwoPassFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RunReduction, Fast8, ConvertTrueColorTo8BitRGBLow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RunReduction, Fast4, ConvertTrueColorTo4BitRGBLow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RunReduction, High8, ConvertTrueColorTo8BitRGBHigh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RunReduction, High4, ConvertTrueColorTo4BitRGBHigh)->Unit(benchmark::kMillisecond)->UseRealTime();
