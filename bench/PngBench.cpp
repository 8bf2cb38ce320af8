// Reading and writing PNG files of the 4096 x 4096 photograph (bench/data,
// made by bench/photos.sh) in heap memory, as vxr does. The files read are our
// own PNG of the photograph (photo4k.png, written here) and Pillow's
// (photo4k-pillow.png, written by bench/peers_png.sh when present), so that
// bench/peers_png.sh can time Pillow on the very same files in the same run.
#include "BenchPhotos.h"

#include "pictures/PngFile.h"
#include "platform/Stream.h"
#include "qvdib/QvDIB.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

const TQvDIB& Photo()
{
    static const TQvDIB& photo = [] () -> const TQvDIB& {
        static TQvDIB dib(false);
        dib.LoadFromFile(BenchPhotoPath("photo4k.bmp"));
        return dib;
    }();
    return photo;
}

std::string DataPath(const char* name)
{
    return (BenchDataFolder() / name).string();
}

void SavePng(const TQvDIB& dib, const std::string& path)
{
    TFileStream out(path, TFileMode::fmCreate);
    SavePngToStream(dib, out);
}

// Our PNG of the photograph, written once per run.
const std::string& OurPng()
{
    static const std::string path = [] {
        const std::string file = DataPath("photo4k.png");
        SavePng(Photo(), file);
        return file;
    }();
    return path;
}

void ReadPng(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        TQvDIB dib(false);
        TFileStream in(path, TFileMode::fmOpenRead);
        LoadPngFromStream(in, dib);
        benchmark::DoNotOptimize(dib.Storage().DIBInfos.Bits);
    }
    state.counters["file_bytes"] = double(std::filesystem::file_size(path));
}

void BM_PngReadOurFile(benchmark::State& state)
{
    ReadPng(state, OurPng());
}
BENCHMARK(BM_PngReadOurFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_PngReadPillowFile(benchmark::State& state)
{
    const std::string path = DataPath("photo4k-pillow.png");
    if (!std::filesystem::exists(path)) {
        state.SkipWithError("photo4k-pillow.png is made by bench/peers_png.sh");
        return;
    }
    ReadPng(state, path);
}
BENCHMARK(BM_PngReadPillowFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_PngWrite(benchmark::State& state)
{
    const std::string path = DataPath("photo4k-out.png");
    for (auto _ : state)
        SavePng(Photo(), path);
    state.counters["file_bytes"] = double(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_PngWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
