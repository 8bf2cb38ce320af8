// Writes the seed corpora that our own writers make: BMP files of every pixel
// format from the library's writer, palette files from the RIFF palette
// writer, and the records of pictures the library made for the targets that
// take records. Usage: vxr_fuzz_seeds CORPUS_FOLDER (normally fuzz/corpus).
#include "editors/palettes/RiffPalette.h"
#include "qvdib/QvDIB.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

void WriteSeed(const fs::path& folder, const std::string& name, const Bytes& bytes)
{
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// 37 x 5 pixels in colour bands, with a few pixels that differ, so that
// every format has runs, literals, odd row ends and more than two colours.
void MakeBands(TQvDIB& dib, bool topDown)
{
    static const std::uint8_t kBands[6][3] = {{0, 0, 0}, {255, 255, 255}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {40, 90, 160}};
    dib.SetBitCount(24);
    dib.SetWidth(37);
    dib.SetHeight(topDown ? -5 : 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) {
            const std::uint8_t* c = kBands[(x / 6 + (x == 7 && y == 2 ? 1 : 0)) % 6];
            std::copy_n(c, 3, dib.GetScanLine(y) + 3 * x);
        }
}

Bytes Saved(const TQvDIB& dib)
{
    TMemoryStream stream;
    dib.SaveToStream(stream);
    return stream.Bytes();
}

// A record as FuzzRecord.h reads it: shape, width, height, the table entries
// the depth indexes, then the pixel block.
Bytes Record(const TQvDIB& dib)
{
    const TQvDIBInfos& d = dib.Storage().DIBInfos;
    const std::uint16_t bits = d.Header.biBitCount;
    const std::uint8_t bitCode = bits == 1 ? 0 : bits == 4 ? 1 : bits == 8 ? 2 : 3;
    Bytes out = {std::uint8_t(bitCode | (d.Header.biHeight < 0 ? 0x40 : 0)), std::uint8_t(d.Header.biWidth - 1),
                 std::uint8_t(DIBRows(d.Header))};
    const auto* table = reinterpret_cast<const std::uint8_t*>(d.ColorTable);
    out.insert(out.end(), table, table + (bits <= 8 ? std::size_t(4) << bits : 0));
    out.insert(out.end(), d.Bits, d.Bits + d.BitsSize);
    return out;
}

void WriteBmpAndRecordSeeds(const fs::path& corpus)
{
    const struct {
        const char* name;
        TQvPixelFormat format;
    } formats[] = {
        {"1", TQvPixelFormat::qvPf1Bit},       {"4", TQvPixelFormat::qvPf4Bit},
        {"4rle", TQvPixelFormat::qvPf4BitRLE}, {"8", TQvPixelFormat::qvPf8Bit},
        {"8rle", TQvPixelFormat::qvPf8BitRLE}, {"24", TQvPixelFormat::qvPf24Bit},
        {"halftone", TQvPixelFormat::qvPfHalfTone}, {"halftone-bw", TQvPixelFormat::qvPfHalfToneBW},
    };
    for (const bool topDown : {false, true}) {
        for (const auto& f : formats) {
            TQvDIB dib(false);
            MakeBands(dib, topDown);
            dib.MonoColor = RGB(255, 0, 0);
            dib.SetPixelFormat(f.format);
            const std::string stem = std::string("written-") + f.name + (topDown ? "-top-down" : "");
            WriteSeed(corpus / "BmpReaderFuzz", stem + ".bmp", Saved(dib));
            if (dib.Storage().DIBInfos.Header.biCompression != BI_RGB)
                continue;
            Bytes record = Record(dib);
            record.insert(record.begin(), std::uint8_t(topDown)); // shareable memory for the top-down ones
            WriteSeed(corpus / "ExpandFuzz", stem, record);
            record.insert(record.begin(), {255, 0, 0}); // the mask colour: red, which the bands hold
            WriteSeed(corpus / "MaskFuzz", stem, record);
        }
    }
}

void WritePaletteSeeds(const fs::path& corpus)
{
    fs::create_directories(corpus / "RiffPaletteFuzz");
    TQvDIB dib;
    MakeBands(dib, false);
    dib.SetPixelFormat(TQvPixelFormat::qvPf4Bit);
    WriteRiffPalette((corpus / "RiffPaletteFuzz" / "written-bands.pal").string(), dib);
    for (int i = 0; i < 16; ++i)
        dib.SetColors(i, RGB(std::uint8_t(17 * i), std::uint8_t(255 - 17 * i), std::uint8_t(i)));
    WriteRiffPalette((corpus / "RiffPaletteFuzz" / "written-ramp.pal").string(), dib);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vxr_fuzz_seeds CORPUS_FOLDER\n");
        return 2;
    }
    WriteBmpAndRecordSeeds(argv[1]);
    WritePaletteSeeds(argv[1]);
    return 0;
}
