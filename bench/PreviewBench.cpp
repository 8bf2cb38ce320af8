// A preview repaint: a 48 x 48 character picture drawn stretched to 96 x 96
// into the 32-bit image the window puts on screen.
#include "app/PictureRendering.h"
#include "qvdib/QvDIB.h"

#include <benchmark/benchmark.h>

namespace {

void MakeCharacter(TQvDIB& picture)
{
    picture.SetPixelFormat(TQvPixelFormat::qvPf4Bit);
    picture.SetPaletteSize(16);
    picture.SetWidth(48);
    picture.SetHeight(48);
    for (int i = 0; i < 16; ++i)
        picture.SetColors(i, RGB(std::uint8_t(i * 16), std::uint8_t(255 - i * 16), std::uint8_t(i * 8)));
    for (int y = 0; y < 48; ++y) {
        std::uint8_t* row = picture.GetScanLine(y);
        for (int x = 0; x < 24; ++x)
            row[x] = std::uint8_t(((x + y) % 16) << 4 | ((x * y) % 16));
    }
}

void PreviewRepaint48To96(benchmark::State& state)
{
    TQvDIB picture;
    MakeCharacter(picture);
    QImage shown(96, 96, QImage::Format_RGB32);
    for (auto _ : state) {
        PaintPicture(picture, shown);
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(PreviewRepaint48To96)->Unit(benchmark::kMicrosecond);

} // namespace
