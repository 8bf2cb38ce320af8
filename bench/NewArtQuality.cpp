// New art reduced as "Import Picture (new palette)..." reduces it, for
// bench/peers_newart.sh: for each IN OUT pair, reads IN (BMP or PNG), reduces
// it with the default options, writes the result as the game shows it to OUT
// (a 4-bit PNG) and prints IN, the milliseconds from file to preview picture
// (the best of five) and the PSNR in dB.
#include "editors/art/NewArt.h"
#include "pictures/PictureFile.h"
#include "pictures/PixelLimit.h"
#include "platform/Exceptions.h"
#include "platform/Stream.h"
#include "qvdib/QvDIB.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

namespace {

double FileToPreviewMilliseconds(const std::string& in, TQvDIB& preview, TNewArt& art)
{
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        art = ReduceNewArt(ReadRgbaPictureFile(in, kDefaultMaxPixels), TNewArtOptions{});
        MakeNewArtPicture(art, preview);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        for (int i = 1; i + 1 < argc; i += 2) {
            TQvDIB preview(false);
            TNewArt art;
            const double ms = FileToPreviewMilliseconds(argv[i], preview, art);
            TFileStream out(argv[i + 1], TFileMode::fmCreate);
            WritePicture(preview, TPictureFormat::Png, out);
            std::printf("%s\t%.2f\t%.3f\n", argv[i], ms, art.Psnr.value_or(99.0));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "NewArtQuality: %s\n", e.what());
        return 1;
    }
    return 0;
}
