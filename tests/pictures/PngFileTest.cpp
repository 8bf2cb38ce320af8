// PNG files: every colour type and bit depth read into a DIB exactly (checked
// against the samples written and against Pillow's decoding), our files read
// back identically and by Pillow with the same indices and palette, and bad
// files refused without touching the picture.
#include "pictures/PngFile.h"
#include "platform/Stream.h"
#include "qvdib/QvDIB.h"
#include "support/DIBPixels.h"
#include "support/ExpectThrow.h"
#include "support/Peers.h"
#include "support/PngEncoder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <utility>

namespace {

using Bytes = std::vector<std::uint8_t>;

TPngLoadResult LoadPng(const Bytes& bytes, TQvDIB& dib)
{
    TMemoryStream stream(bytes);
    return LoadPngFromStream(stream, dib);
}

Bytes SavePng(const TQvDIB& dib)
{
    TMemoryStream stream;
    SavePngToStream(dib, stream);
    return stream.Bytes();
}

struct ReadCase {
    const char* name;
    int colorType;
    int depth;
    bool trns;    // a tRNS chunk (colour types without an alpha channel)
    int bitCount; // of the DIB that holds the picture
};

std::uint32_t Levels(const ReadCase& c)
{
    // Indexed pictures use fewer entries than the depth allows, to show that
    // the palette keeps its own size.
    if (c.colorType == 3)
        return std::min(1u << c.depth, 200u) - (c.depth == 2 ? 1 : 0);
    return std::uint32_t(1) << c.depth;
}

// Samples that walk each channel's range; alpha takes 0 and full on a quarter
// of the pixels each.
PngPicture MakePicture(const ReadCase& c, bool interlaced, std::uint32_t width = 11, std::uint32_t height = 9)
{
    PngPicture p;
    p.width = width;
    p.height = height;
    p.depth = c.depth;
    p.colorType = c.colorType;
    p.interlaced = interlaced;
    const std::uint32_t levels = Levels(c);
    const bool alpha = c.colorType == 4 || c.colorType == 6;
    for (std::uint32_t y = 0; y < p.height; ++y)
        for (std::uint32_t x = 0; x < p.width; ++x)
            for (int ch = 0; ch < p.Channels(); ++ch) {
                std::uint32_t v = (x * 4099 + y * 30011 + std::uint32_t(ch) * 12347 + x * y * 77) % levels;
                if (alpha && ch == p.Channels() - 1 && (x + y) % 4 < 2)
                    v = (x + y) % 4 == 0 ? levels - 1 : 0;
                p.samples.push_back(std::uint16_t(v));
            }
    if (c.colorType == 3)
        for (std::uint32_t i = 0; i < levels; ++i)
            p.plte.push_back({std::uint8_t(i * 41), std::uint8_t(255 - i * 7), std::uint8_t(i * i)});
    if (c.trns && c.colorType == 3)
        p.trns = {0, 255, 128, 255, 7}; // the first five entries
    else if (c.trns)
        for (int ch = 0; ch < p.Channels(); ++ch)
            PutBigEndian(p.trns, p.Sample(3, 2, ch), 2);
    return p;
}

// Alpha of a pixel as a fraction of full, from its alpha sample or tRNS.
double Alpha(const PngPicture& p, std::uint32_t x, std::uint32_t y)
{
    const double max = double((1u << p.depth) - 1);
    if (p.colorType == 4 || p.colorType == 6)
        return p.Sample(x, y, p.Channels() - 1) / max;
    if (p.trns.empty())
        return 1;
    if (p.colorType == 3) {
        const std::size_t index = p.Sample(x, y, 0);
        return index < p.trns.size() ? p.trns[index] / 255.0 : 1;
    }
    for (int ch = 0; ch < p.Channels(); ++ch)
        if (p.Sample(x, y, ch) != (p.trns[std::size_t(2 * ch)] << 8 | p.trns[std::size_t(2 * ch + 1)]))
            return 1;
    return 0;
}

// What the picture should look like in a DIB: each colour scaled to 8 bits and
// multiplied by its alpha (onto black), rounded; an indexed PNG's entries keep
// their colours whatever their alpha.
Bytes ExpectedPixels(const PngPicture& p, std::int64_t& nonOpaque)
{
    const double max = double((1u << p.depth) - 1);
    Bytes rgb;
    nonOpaque = 0;
    for (std::uint32_t y = 0; y < p.height; ++y)
        for (std::uint32_t x = 0; x < p.width; ++x) {
            const double alpha = p.colorType == 3 ? 1 : Alpha(p, x, y);
            nonOpaque += alpha < 1;
            for (int ch = 0; ch < 3; ++ch) {
                const double value = p.colorType == 3 ? p.plte[p.Sample(x, y, 0)][std::size_t(ch)]
                                                      : p.Sample(x, y, p.colorType >= 2 && p.colorType != 4 ? ch : 0) * 255 / max;
                rgb.push_back(std::uint8_t(std::lround(value * alpha)));
            }
        }
    return rgb;
}

// Pillow's RGBA decoding without its alpha, as our reader keeps an indexed
// PNG's colours.
Bytes WithoutAlpha(const Bytes& rgba)
{
    Bytes rgb;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        rgb.insert(rgb.end(), rgba.begin() + std::ptrdiff_t(i), rgba.begin() + std::ptrdiff_t(i + 3));
    return rgb;
}

// Pillow's RGBA decoding put onto black, as our reader puts alpha.
Bytes OnBlack(const Bytes& rgba)
{
    Bytes rgb;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        for (std::size_t ch = 0; ch < 3; ++ch)
            rgb.push_back(std::uint8_t((rgba[i + ch] * rgba[i + 3] + 127) / 255));
    return rgb;
}

class PngRead : public ::testing::TestWithParam<ReadCase> {};
class PngReadByPillow : public ::testing::TestWithParam<ReadCase> {};

} // namespace

TEST_P(PngRead, HoldsEverySampleAsStoredWithAlphaOnBlack)
{
    const ReadCase& c = GetParam();
    const PngPicture picture = MakePicture(c, false);
    TQvDIB dib;
    const TPngLoadResult result = LoadPng(picture.Bytes(), dib);

    std::int64_t nonOpaque = 0;
    EXPECT_EQ(OurPixels(dib), ExpectedPixels(picture, nonOpaque));
    EXPECT_EQ(result.NonOpaquePixels, nonOpaque);
    EXPECT_EQ(dib.GetBitCount(), c.bitCount);
    EXPECT_EQ(dib.GetWidth(), 11);
    EXPECT_EQ(dib.GetHeight(), 9);
    EXPECT_GT(dib.Storage().DIBInfos.Header.biHeight, 0) << "held bottom-up, as BMP files are";
    if (c.colorType == 3) {
        EXPECT_EQ(OurIndices(dib), Bytes(picture.samples.begin(), picture.samples.end()));
        EXPECT_EQ(dib.GetPaletteSize(), int(picture.plte.size()));
    }

    TMemoryStream stream(picture.Bytes());
    const TPngHeader header = ReadPngHeader(stream);
    EXPECT_EQ(header.Width, 11u);
    EXPECT_EQ(header.BitDepth, c.depth);
    EXPECT_EQ(int(header.ColorType), c.colorType);
    EXPECT_EQ(header.PaletteEntries, int(picture.plte.size()));
    EXPECT_EQ(header.HasTransparency, c.trns);
    EXPECT_FALSE(header.Interlaced);
}

TEST_P(PngRead, InterlacedFilesGiveTheSamePicture)
{
    TQvDIB plain;
    TQvDIB interlaced;
    LoadPng(MakePicture(GetParam(), false).Bytes(), plain);
    const TPngLoadResult result = LoadPng(MakePicture(GetParam(), true).Bytes(), interlaced);
    EXPECT_EQ(interlaced.GetBitCount(), plain.GetBitCount());
    EXPECT_EQ(OurPixels(interlaced), OurPixels(plain));
    if (plain.GetBitCount() != 24) {
        EXPECT_EQ(OurIndices(interlaced), OurIndices(plain));
    }
    std::int64_t nonOpaque = 0;
    ExpectedPixels(MakePicture(GetParam(), true), nonOpaque);
    EXPECT_EQ(result.NonOpaquePixels, nonOpaque);
    TMemoryStream stream(MakePicture(GetParam(), true).Bytes());
    EXPECT_TRUE(ReadPngHeader(stream).Interlaced);
}

TEST_P(PngReadByPillow, PillowDecodesTheSameColours)
{
    const ReadCase& c = GetParam();
    TempFolder folder;
    const PngPicture picture = MakePicture(c, false);
    WriteWholeFile(folder / "p.png", picture.Bytes());
    const auto peer = DecodeWithPillow(folder / "p.png", "RGBA");
    ASSERT_TRUE(peer);
    TQvDIB dib;
    LoadPng(picture.Bytes(), dib);
    EXPECT_EQ(OurPixels(dib), c.colorType == 3 ? WithoutAlpha(peer->rgb) : OnBlack(peer->rgb));
}

// The pixels a caller may give a meaning of their own: alpha 0, an entry or
// grey level tRNS makes fully transparent, or the tRNS colour.
TEST_P(PngRead, NamesEveryFullyTransparentPixel)
{
    for (bool interlaced : {false, true}) {
        const PngPicture picture = MakePicture(GetParam(), interlaced);
        TMemoryStream stream(picture.Bytes());
        TQvDIB dib;
        TTransparentPixels transparent;
        LoadPngFromStream(stream, dib, &transparent);
        ASSERT_EQ(transparent.Flags.size(), std::size_t(picture.width * picture.height));
        for (std::uint32_t y = 0; y < picture.height; ++y)
            for (std::uint32_t x = 0; x < picture.width; ++x)
                ASSERT_EQ(transparent.At(int(x), int(y)), Alpha(picture, x, y) == 0) << x << ", " << y;
    }
}

namespace {

const ReadCase kReadCases[] = {
    {"grey1", 0, 1, false, 1},          {"grey2", 0, 2, false, 4},         {"grey2_trns", 0, 2, true, 4},
    {"grey4", 0, 4, false, 4},          {"grey8", 0, 8, false, 8},         {"grey8_trns", 0, 8, true, 8},
    {"grey16", 0, 16, false, 8},        {"grey16_trns", 0, 16, true, 8},   {"rgb8", 2, 8, false, 24},
    {"rgb8_trns", 2, 8, true, 24},      {"rgb16", 2, 16, false, 24},       {"rgb16_trns", 2, 16, true, 24},
    {"indexed1", 3, 1, false, 1},       {"indexed2", 3, 2, false, 4},      {"indexed4", 3, 4, false, 4},
    {"indexed4_trns", 3, 4, true, 4},   {"indexed8", 3, 8, false, 8},      {"grey_alpha8", 4, 8, false, 8},
    {"grey_alpha16", 4, 16, false, 8},  {"rgba8", 6, 8, false, 24},        {"rgba16", 6, 16, false, 24},
};

// The cases Pillow decodes exactly: it keeps the high byte of 16-bit samples
// (and clips 16-bit grey) instead of rounding, and compares the tRNS grey of
// 2- and 4-bit files with levels it has already scaled to 8 bits.
std::vector<ReadCase> CasesPillowDecodesExactly()
{
    std::vector<ReadCase> cases;
    for (const ReadCase& c : kReadCases)
        if (c.depth <= 8 && !(c.colorType == 0 && c.depth < 8 && c.trns))
            cases.push_back(c);
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<ReadCase>& param)
{
    return param.param.name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(ColourTypesAndDepths, PngRead, ::testing::ValuesIn(kReadCases), CaseName);
INSTANTIATE_TEST_SUITE_P(ColourTypesAndDepths, PngReadByPillow, ::testing::ValuesIn(CasesPillowDecodesExactly()),
                         CaseName);

namespace {

// Small pictures of every colour type and depth, interlaced and not, at every
// width and height below: with few pixels, whole passes of the interlacing are
// empty (one row high has rows in passes 1, 2, 4 and 6 at most; one pixel only
// in the first).
struct SmallCase {
    ReadCase format;
    bool interlaced;
};

constexpr std::uint32_t kSmallSides[] = {1, 2, 3, 5, 8, 9};

std::vector<SmallCase> SmallCases()
{
    std::vector<SmallCase> cases;
    for (const ReadCase& c : kReadCases)
        if (!c.trns)
            for (const bool interlaced : {false, true})
                cases.push_back({c, interlaced});
    return cases;
}

std::string SmallName(const SmallCase& c)
{
    return std::string(c.format.name) + (c.interlaced ? "_interlaced" : "");
}

void PrintTo(const SmallCase& c, std::ostream* out)
{
    *out << SmallName(c);
}

std::string SmallFile(const SmallCase& c, std::uint32_t width, std::uint32_t height)
{
    return SmallName(c) + "_" + std::to_string(width) + "x" + std::to_string(height);
}

// Pillow's decoding of every PNG in the folder, as RGBA beside it; 16-bit grey
// is scaled to 8 bits first, which Pillow's RGBA would clip.
const char* const kPillowDecodeAll =
    "import sys, glob; from PIL import Image\n"
    "for path in glob.glob(sys.argv[1] + \"/*.png\"):\n"
    "    im = Image.open(path)\n"
    "    if im.mode.startswith(\"I\"): im = im.point(lambda v: v / 256).convert(\"L\")\n"
    "    open(path[:-3] + \"rgba\", \"wb\").write(im.convert(\"RGBA\").tobytes())\n";

// The files of all cases are written once, and Pillow decodes them in one run.
class PngSmallPictures : public ::testing::TestWithParam<SmallCase> {
public:
    static void SetUpTestSuite()
    {
        folder_ = std::make_unique<TempFolder>();
        for (const SmallCase& c : SmallCases())
            for (const std::uint32_t width : kSmallSides)
                for (const std::uint32_t height : kSmallSides)
                    WriteWholeFile(*folder_ / (SmallFile(c, width, height) + ".png"),
                                   MakePicture(c.format, c.interlaced, width, height).Bytes());
        decoded_ = RunPillow(kPillowDecodeAll, folder_->Path().string()).has_value();
    }
    static void TearDownTestSuite() { folder_.reset(); }

protected:
    static inline std::unique_ptr<TempFolder> folder_;
    static inline bool decoded_ = false;
};

// The largest difference between two samples at the same place.
int LargestDifference(const Bytes& a, const Bytes& b)
{
    int largest = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

} // namespace

TEST_P(PngSmallPictures, EverySizeReadsAsPillowDecodesIt)
{
    ASSERT_TRUE(decoded_) << "Pillow decodes the files";
    const SmallCase& c = GetParam();
    // Pillow keeps the high byte of 16-bit samples where we round.
    const int tolerance = c.format.depth == 16 ? 1 : 0;
    for (const std::uint32_t width : kSmallSides)
        for (const std::uint32_t height : kSmallSides) {
            const std::string name = SmallFile(c, width, height);
            SCOPED_TRACE(name);
            TQvDIB dib;
            TPngLoadResult result;
            try {
                result = LoadPng(ReadWholeFile(*folder_ / (name + ".png")), dib);
            } catch (const Exception& e) {
                ADD_FAILURE() << e.Message();
                continue;
            }
            EXPECT_EQ(std::pair(dib.GetWidth(), dib.GetHeight()), std::pair(int(width), int(height)));
            const Bytes ours = OurPixels(dib);
            std::int64_t nonOpaque = 0;
            EXPECT_EQ(ours, ExpectedPixels(MakePicture(c.format, c.interlaced, width, height), nonOpaque));
            EXPECT_EQ(result.NonOpaquePixels, nonOpaque);
            const Bytes peer = OnBlack(ReadWholeFile(*folder_ / (name + ".rgba")));
            EXPECT_EQ(peer.size(), ours.size());
            EXPECT_LE(LargestDifference(ours, peer), tolerance);
        }
}

INSTANTIATE_TEST_SUITE_P(ColourTypesAndDepths, PngSmallPictures, ::testing::ValuesIn(SmallCases()),
                         [](const auto& param) { return SmallName(param.param); });

namespace {

struct WriteCase {
    const char* name;
    int bitCount;
    int paletteSize;
    int height; // negative: top-down
    TQvPixelFormat storedAs;
    int width = 45; // rows end inside a byte at every depth
};

// A picture whose indices stay within the palette, in runs that RLE can
// shorten.
void MakeDIB(TQvDIB& dib, const WriteCase& c)
{
    dib.SetBitCount(c.bitCount);
    dib.SetWidth(c.width);
    dib.SetHeight(c.height);
    if (c.bitCount != 24)
        dib.SetPaletteSize(c.paletteSize);
    for (int i = 0; i < dib.GetPaletteSize(); ++i)
        dib.SetColors(i, RGB(std::uint8_t(37 * i), std::uint8_t(255 - i), std::uint8_t(i * i)));
    for (int y = 0; y < dib.GetHeight(); ++y)
        for (int x = 0; x < c.width; ++x) {
            std::uint8_t* row = dib.GetScanLine(y);
            const int value = (3 * y + x / 9) % (c.bitCount == 24 ? 256 : c.paletteSize);
            if (c.bitCount == 24)
                row[3 * x] = std::uint8_t(value), row[3 * x + 1] = std::uint8_t(x * 19), row[3 * x + 2] = std::uint8_t(y * 23);
            else if (c.bitCount == 8)
                row[x] = std::uint8_t(value);
            else if (c.bitCount == 4)
                row[x / 2] = std::uint8_t(row[x / 2] | (x % 2 ? value : value << 4));
            else
                row[x / 8] = std::uint8_t(row[x / 8] | (value << (7 - x % 8)));
        }
    dib.SetPixelFormat(c.storedAs);
}

// Pillow's view of an indexed PNG: its mode, palette bytes and index bytes.
std::optional<std::string> PillowIndexed(const std::string& path)
{
    return RunPillow("import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                     "p = im.getpalette() or []; sys.stdout.write(f\"{im.mode} {len(p)}\\n\"); sys.stdout.flush(); "
                     "sys.stdout.buffer.write(bytes(p) + im.tobytes())",
                     path);
}

class PngWrite : public ::testing::TestWithParam<WriteCase> {};

} // namespace

TEST_P(PngWrite, ReadsBackAsTheSamePictureInUsAndInPillow)
{
    const WriteCase& c = GetParam();
    TQvDIB dib;
    MakeDIB(dib, c);
    TQvDIB plain; // what the file must hold: the picture with RLE decoded
    plain.Assign(&dib);
    if (c.bitCount != 24)
        plain.SetPixelFormat(c.bitCount == 1 ? TQvPixelFormat::qvPf1Bit
                             : c.bitCount == 4 ? TQvPixelFormat::qvPf4Bit : TQvPixelFormat::qvPf8Bit);
    const Bytes png = SavePng(dib);

    TQvDIB back;
    back.MonoColor = clRed;
    back.ConvertMode = 1;
    EXPECT_EQ(LoadPng(png, back).NonOpaquePixels, 0);
    EXPECT_EQ(back.GetBitCount(), c.bitCount);
    EXPECT_EQ(back.GetPaletteSize(), plain.GetPaletteSize());
    EXPECT_EQ(OurPixels(back), OurPixels(plain));
    EXPECT_EQ(back.MonoColor, clRed) << "the picture's settings stay";
    EXPECT_EQ(back.ConvertMode, 1);

    TempFolder folder;
    WriteWholeFile(folder / "ours.png", png);
    if (c.bitCount == 24) {
        const auto peer = DecodeWithPillow(folder / "ours.png");
        ASSERT_TRUE(peer);
        EXPECT_EQ(peer->rgb, OurPixels(plain));
        return;
    }
    const auto peer = PillowIndexed(folder / "ours.png");
    ASSERT_TRUE(peer);
    std::istringstream head(*peer);
    std::string mode;
    std::size_t paletteBytes = 0;
    head >> mode >> paletteBytes;
    EXPECT_EQ(mode, "P");
    ASSERT_EQ(paletteBytes, 3 * std::size_t(plain.GetPaletteSize()));
    const std::size_t start = peer->find('\n') + 1;
    Bytes palette;
    for (int i = 0; i < plain.GetPaletteSize(); ++i) {
        const TColor colour = plain.GetColors(i);
        palette.insert(palette.end(), {GetRValue(colour), GetGValue(colour), GetBValue(colour)});
    }
    EXPECT_EQ(Bytes(peer->begin() + std::ptrdiff_t(start), peer->begin() + std::ptrdiff_t(start + paletteBytes)), palette);
    EXPECT_EQ(Bytes(peer->begin() + std::ptrdiff_t(start + paletteBytes), peer->end()), OurIndices(plain));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PngWrite,
    ::testing::Values(WriteCase{"bits1", 1, 2, 5, TQvPixelFormat::qvPf1Bit},
                      WriteCase{"bits4", 4, 16, 5, TQvPixelFormat::qvPf4Bit},
                      WriteCase{"bits4_five_colours", 4, 5, -5, TQvPixelFormat::qvPf4Bit},
                      WriteCase{"bits4_rle", 4, 16, 6, TQvPixelFormat::qvPf4BitRLE},
                      WriteCase{"bits8", 8, 256, 5, TQvPixelFormat::qvPf8Bit},
                      WriteCase{"bits8_three_colours_top_down", 8, 3, -4, TQvPixelFormat::qvPf8Bit},
                      WriteCase{"bits8_rle", 8, 256, 6, TQvPixelFormat::qvPf8BitRLE},
                      WriteCase{"bits24", 24, 0, 5, TQvPixelFormat::qvPf24Bit},
                      WriteCase{"bits24_top_down", 24, 0, -3, TQvPixelFormat::qvPf24Bit},
                      WriteCase{"bits1_one_row", 1, 2, 1, TQvPixelFormat::qvPf1Bit},
                      WriteCase{"bits4_one_pixel", 4, 16, 1, TQvPixelFormat::qvPf4Bit, 1},
                      WriteCase{"bits8_rle_one_row", 8, 256, 1, TQvPixelFormat::qvPf8BitRLE},
                      WriteCase{"bits24_one_row", 24, 0, 1, TQvPixelFormat::qvPf24Bit},
                      WriteCase{"bits24_one_pixel_top_down", 24, 0, -1, TQvPixelFormat::qvPf24Bit, 1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PngWrite, IndicesBeyondThePaletteGetEntriesSoThatTheFileStaysValid)
{
    TQvDIB dib;
    dib.SetBitCount(4);
    dib.SetPaletteSize(3);
    dib.GetScanLine(0)[0] = 0x90; // index 9
    TQvDIB back;
    LoadPng(SavePng(dib), back);
    EXPECT_EQ(back.GetPaletteSize(), 10);
    EXPECT_EQ(OurIndices(back), Bytes{9});
}

namespace {

// Files Pillow writes in each of its modes (P with 2, 4, 16 and 256 colours
// gives indexed files of 1, 2, 4 and 8 bits), each 13 x 5.
const char* const kPillowFiles =
    "import sys, random; from PIL import Image; random.seed(11); d = sys.argv[1]\n"
    "def px(m, n): return [random.randrange(n) if n else tuple(random.randrange(256) for _ in m) for _ in range(65)]\n"
    "for name, mode, n, extra in [(\"m1\", \"1\", 2, {}), (\"l\", \"L\", 256, {}), (\"la\", \"LA\", 0, {}),\n"
    "    (\"rgb\", \"RGB\", 0, {}), (\"rgba\", \"RGBA\", 0, {}), (\"p2\", \"P\", 2, {}), (\"p4\", \"P\", 4, {}),\n"
    "    (\"p16\", \"P\", 16, {}), (\"p256\", \"P\", 256, {}), (\"ptrns\", \"P\", 16, {\"transparency\": 3}),\n"
    "    (\"ltrns\", \"L\", 256, {\"transparency\": 7}), (\"rgbtrns\", \"RGB\", 0, {\"transparency\": (1, 2, 3)})]:\n"
    "    im = Image.new(mode, (13, 5)); im.putdata(px(mode, n))\n"
    "    if mode == \"P\": im.putpalette([random.randrange(256) for _ in range(3 * n)])\n"
    "    if name == \"rgbtrns\": im.putpixel((2, 2), (1, 2, 3))\n"
    "    im.save(f\"{d}/{name}.png\", **extra)\n";

} // namespace

TEST(PngRead, PillowFilesHoldWhatPillowDecodes)
{
    TempFolder folder;
    ASSERT_TRUE(RunPillow(kPillowFiles, folder.Path().string()));
    const std::pair<const char*, int> files[] = {{"m1", 1},   {"l", 8},     {"la", 8},    {"rgb", 24},
                                                 {"rgba", 24}, {"p2", 1},    {"p4", 4},    {"p16", 4},
                                                 {"p256", 8}, {"ptrns", 4}, {"ltrns", 8}, {"rgbtrns", 24}};
    for (const auto& [name, bitCount] : files) {
        const std::string path = folder / (std::string(name) + ".png");
        TQvDIB dib;
        const TPngLoadResult result = LoadPng(ReadWholeFile(path), dib);
        EXPECT_EQ(dib.GetBitCount(), bitCount) << name;
        const auto peer = DecodeWithPillow(path, "RGBA");
        ASSERT_TRUE(peer) << name;
        const bool indexed = name[0] == 'p';
        std::int64_t nonOpaque = 0;
        for (std::size_t i = 3; i < peer->rgb.size() && !indexed; i += 4)
            nonOpaque += peer->rgb[i] != 255;
        EXPECT_EQ(OurPixels(dib), indexed ? WithoutAlpha(peer->rgb) : OnBlack(peer->rgb)) << name;
        EXPECT_EQ(result.NonOpaquePixels, nonOpaque) << name;
    }
}

namespace {

// A stream that takes nothing, as a full disk would.
class RefusingStream final : public TStream {
public:
    std::size_t Read(void*, std::size_t) override { return 0; }
    std::size_t Write(const void*, std::size_t) override { return 0; }
    std::int64_t Seek(std::int64_t, TSeekOrigin) override { return 0; }
};

Bytes WithChunks(const std::vector<std::pair<const char*, Bytes>>& chunks)
{
    Bytes out = PngSignature();
    for (const auto& [type, data] : chunks)
        PutChunk(out, type, data);
    return out;
}

// A picture that a failed load must leave exactly as it was.
struct Marked {
    TQvDIB dib;
    Marked()
    {
        dib.SetBitCount(4);
        dib.SetWidth(3);
        dib.SetColors(5, clLime);
        dib.GetScanLine(0)[1] = 0x50;
    }
    void ExpectUnchanged()
    {
        EXPECT_EQ(dib.GetBitCount(), 4);
        EXPECT_EQ(dib.GetWidth(), 3);
        EXPECT_EQ(OurIndices(dib), (Bytes{0, 0, 5}));
        EXPECT_EQ(dib.GetColors(5), clLime);
    }
};

} // namespace

TEST(PngRead, RefusesBadFilesAndLeavesThePictureAsItWas)
{
    const Bytes idat = Deflate(Bytes(2, 0));
    const struct {
        const char* name;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "LoadPngFromStream: end of stream"},
        {"bmp", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}, "LoadPngFromStream: invalid signature"},
        {"huge", WithChunks({{"IHDR", IhdrData(100000, 100000, 8, 2, false)}, {"IDAT", idat}, {"IEND", {}}}),
         "LoadPngFromStream: the picture is too large to hold (100000 x 100000 pixels)"},
        {"widest_grey", WithChunks({{"IHDR", IhdrData(0x7FFFFFFF, 1, 8, 0, false)}, {"IDAT", idat}, {"IEND", {}}}),
         "LoadPngFromStream: the picture is too large to hold (2147483647 x 1 pixels)"},
        {"widest_rgb", WithChunks({{"IHDR", IhdrData(0x7FFFFFFF, 1, 8, 2, false)}, {"IDAT", idat}, {"IEND", {}}}),
         "LoadPngFromStream: arithmetic overflow"},
        {"no_plte", WithChunks({{"IHDR", IhdrData(1, 1, 8, 3, false)}, {"IDAT", idat}, {"IEND", {}}}),
         "LoadPngFromStream: missing PLTE for indexed image"},
        {"no_idat", WithChunks({{"IHDR", IhdrData(1, 1, 8, 0, false)}, {"IEND", {}}}),
         "LoadPngFromStream: invalid chunk position"},
        {"zero_width", WithChunks({{"IHDR", IhdrData(0, 1, 8, 0, false)}, {"IDAT", idat}, {"IEND", {}}}),
         "LoadPngFromStream: invalid image width"},
        {"depth_3", WithChunks({{"IHDR", IhdrData(1, 1, 3, 0, false)}, {"IDAT", idat}, {"IEND", {}}}),
         "LoadPngFromStream: invalid bit depth"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Marked marked;
        EXPECT_THROW_MESSAGE(LoadPng(c.bytes, marked.dib), EPngError, c.message);
        marked.ExpectUnchanged();
    }
}

TEST(PngRead, DamagedOrCutOffFilesAreRefused)
{
    // Also an interlaced picture one row high, whose last row lies in an early
    // pass of the interlacing.
    for (const auto& [height, interlaced] : {std::pair(4u, false), std::pair(1u, true)}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        PngPicture picture;
        picture.width = 5;
        picture.height = height;
        picture.colorType = 2;
        picture.interlaced = interlaced;
        for (std::uint32_t i = 0; i < 15 * height; ++i)
            picture.samples.push_back(std::uint16_t(i * 4));
        const Bytes whole = picture.Bytes();
        // Every cut before the end marker: once the pixel data has arrived whole,
        // its checksum included, a missing end marker costs nothing.
        const std::size_t iend = whole.size() - 12;
        for (std::size_t length = 0; length < iend; ++length) {
            Marked marked;
            EXPECT_THROW(LoadPng(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(length)), marked.dib), EPngError)
                << "cut to " << length;
            marked.ExpectUnchanged();
        }
        // A changed byte fails the chunk's checksum, or in the pixel data perhaps
        // the decompression before it.
        for (std::size_t at : {std::size_t(20), std::size_t(45), iend - 6}) {
            Bytes damaged = whole;
            damaged[at] ^= 0x10;
            Marked marked;
            if (at == 20)
                EXPECT_THROW_MESSAGE(LoadPng(damaged, marked.dib), EPngError, "LoadPngFromStream: invalid chunk checksum");
            else
                EXPECT_THROW(LoadPng(damaged, marked.dib), EPngError) << "changed byte " << at;
            marked.ExpectUnchanged();
        }
    }
}

TEST(PngWrite, AStreamThatRefusesBytesRaisesItsOwnError)
{
    TQvDIB dib;
    RefusingStream full;
    EXPECT_THROW_MESSAGE(SavePngToStream(dib, full), EWriteError, "Stream write error");
}

TEST(PngFile, SignatureTellsPngFromBmp)
{
    EXPECT_TRUE(HasPngSignature(PngSignature()));
    EXPECT_FALSE(HasPngSignature(Bytes{'B', 'M', 0, 0, 0, 0, 0, 0}));
    const Bytes signature = PngSignature();
    EXPECT_FALSE(HasPngSignature(Bytes(signature.begin(), signature.end() - 1)));
}
