// Pictures that declare far more than they hold: a few bytes of file must cost
// a few megabytes of memory and a fraction of a second, however large the
// picture they announce. Each case runs the built vxr and measures its peak
// memory.
#include "support/CaseNames.h"
#include "support/PngEncoder.h"
#include "support/RunVxr.h"
#include "support/Sanitizer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// 64 MiB, in kilobytes, the unit Linux uses for ru_maxrss.
constexpr long kMemoryLimitKilobytes = 64 * 1024;
constexpr double kTimeLimitSeconds = 1.0;

// A vxr built with AddressSanitizer starts at some 70 MB: it is judged by its
// answers alone.
constexpr bool kMeasured = !kUnderAddressSanitizer;

// What one child run of vxr left behind: exit code -1 unless it exited normally, its whole
// standard error, its peak resident memory and the wall time from fork to reaping.
struct Measured {
    int exitCode = -1;
    std::string err;
    long peakKilobytes = 0;
    double seconds = 0;
};

// Runs vxr with the arguments inside folder as its own child, so that its
// resource use is its own.
Measured MeasuredVxr(const TempFolder& folder, const std::vector<std::string>& arguments)
{
    const std::string errPath = folder / ".err";
    // The clock starts before fork, so the time includes starting the process and loading the
    // program.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    // In the child: standard error goes to the file and standard output is discarded, and any
    // failure to set this up exits with 127, which can never pass as the expected 1.
    if (child == 0) {
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = ::open("/dev/null", O_WRONLY);
        if (::chdir(folder.Path().c_str()) != 0 || err < 0 || null < 0 || ::dup2(err, 2) < 0 || ::dup2(null, 1) < 0)
            ::_exit(127);
        // argv[0] is also the path execv runs; the const_casts only satisfy execv's signature.
        std::vector<char*> argv{const_cast<char*>(VxrPath().c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // wait4 reports the usage of this child alone, so the memory of the test process itself is not
    // counted.
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    Measured measured;
    measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child killed by a signal yields -1, so a crash never looks like a refusal.
    measured.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    measured.peakKilobytes = usage.ru_maxrss;
    measured.err = Text(errPath);
    return measured;
}

// A PNG of the size declared whose pixel data ends after a hundred bytes.
Bytes ShortPng(std::uint32_t side, int depth, bool interlaced)
{
    // IHDR holds width and height big-endian, the bit depth, colour type 2 (RGB), compression 0,
    // filter 0 and the interlace flag.
    Bytes png = PngSignature();
    Bytes ihdr;
    PutBigEndian(ihdr, side);
    PutBigEndian(ihdr, side);
    ihdr.insert(ihdr.end(), {std::uint8_t(depth), 2, 0, 0, std::uint8_t(interlaced ? 1 : 0)});
    PutChunk(png, "IHDR", ihdr);
    // At 16384 x 16384 with depth 8, one filtered row alone is 1 + 16384 × 3 = 49,153 bytes, so
    // 100 bytes of zeros cannot fill even the first row.
    Bytes zeros(100, 0);
    // compressBound is the largest output compress can produce; the buffer is cut to the real
    // length afterwards.
    Bytes idat(compressBound(uLong(zeros.size())));
    uLongf length = uLongf(idat.size());
    ::compress(idat.data(), &length, zeros.data(), uLong(zeros.size()));
    idat.resize(length);
    PutChunk(png, "IDAT", idat);
    PutChunk(png, "IEND", {});
    return png;
}

// Writes the lowest byte first, so 40 with 4 bytes becomes 28 00 00 00.
void PutLittleEndian(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

// A 16-colour RLE4 BMP of side x side pixels in about 500 bytes: ninety runs,
// then the end of the picture, the rest of which is colour 0.
Bytes RleBmp(std::uint32_t side)
{
    Bytes pixels;
    // Each run is 255 pixels alternating colours 1 and 2, followed by 0 0, an end-of-line escape,
    // so ninety rows start with a run.
    for (int run = 0; run < 90; ++run)
        pixels.insert(pixels.end(), {255, 0x12, 0, 0});
    // 0 1 is the end-of-bitmap escape.
    pixels.insert(pixels.end(), {0, 1});
    // 14-byte file header, 40-byte info header and 16 palette entries of 4 bytes each.
    const std::uint32_t offset = 14 + 40 + 64;
    Bytes bmp = {'B', 'M'};
    // File size: 118 + 90 × 4 + 2 = 480 bytes.
    PutLittleEndian(bmp, offset + std::uint32_t(pixels.size()), 4);
    PutLittleEndian(bmp, 0, 4);
    PutLittleEndian(bmp, offset, 4);
    // Header size, width and height; a positive height stores the rows bottom-up.
    for (const std::uint32_t field : {40u, side, side})
        PutLittleEndian(bmp, field, 4);
    PutLittleEndian(bmp, 1, 2);
    PutLittleEndian(bmp, 4, 2);
    // Compression 2 is RLE4, then the pixel data size, 2835 pixels per metre both ways, 16 colours
    // used and 0 important.
    for (const std::uint32_t field : {2u, std::uint32_t(pixels.size()), 2835u, 2835u, 16u, 0u})
        PutLittleEndian(bmp, field, 4);
    // Grey palette in blue, green, red, reserved order, from 0 up to 240.
    for (std::uint8_t i = 0; i < 16; ++i)
        bmp.insert(bmp.end(), {std::uint8_t(i * 16), std::uint8_t(i * 16), std::uint8_t(i * 16), 0});
    bmp.insert(bmp.end(), pixels.begin(), pixels.end());
    return bmp;
}

struct BombCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string err; // standard error, whole
};

// Google Test prints a failing parameter with this, so it shows the case name rather than the raw
// bytes of the struct.
void PrintTo(const BombCase& c, std::ostream* out)
{
    *out << c.name;
}

// Standard error expected when vxr gives up on a short pixel stream; only the file name differs
// between the two PNGs.
const std::string kShortPng = "vxr: bomb.png: LoadPngFromStream: IDAT stream too short\n";
const std::string kShortInterlaced = "vxr: interlaced.png: LoadPngFromStream: IDAT stream too short\n";

// Sizes arrive as already formatted text, with the digits grouped as vxr prints them.
std::string OverLimit(const std::string& file, const std::string& size, const std::string& pixels, const std::string& limit)
{
    return "vxr: " + file + ": the picture is " + size + " = " + pixels + " pixels, more than the limit of " + limit +
           " (--max-pixels N changes it)\n";
}

// 16384² is 268,435,456 pixels, exactly the default limit, so the RLE case needs its own lower
// limit to be refused; 32768 × 32768 × 3 bytes is 3,221,225,472, beyond 2 GiB even once the pixel
// limit is raised.
const BombCase kBombs[] = {
    {"import_checks_the_size_first", {"import", "UNIT.BIN", "--char", "0", "--palette", "1", "--bmp", "bomb.png"},
     "vxr: bomb.png: Bitmap has wrong resolution. (the picture is 16384 x 16384 pixels, the character 24 x 40)\n"},
    {"import_interlaced", {"import", "UNIT.BIN", "--char", "0", "--palette", "1", "--bmp", "interlaced.png"},
     "vxr: interlaced.png: Bitmap has wrong resolution. (the picture is 16384 x 16384 pixels, the character 24 x 40)\n"},
    {"info", {"info", "bomb.png"}, kShortPng},
    {"info_interlaced", {"info", "interlaced.png"}, kShortInterlaced},
    {"convert", {"convert", "bomb.png", "out.bmp"}, kShortPng},
    {"convert_interlaced", {"convert", "interlaced.png", "out.png"}, kShortInterlaced},
    {"render", {"render", "bomb.png", "out.bmp", "--size", "10x10"}, kShortPng},
    {"render_output_over_the_limit", {"render", "UNIT-00-0.bmp", "out.bmp", "--size", "32768x21000"},
     OverLimit("out.bmp", "32768 x 21000", "688,128,000", "268,435,456")},
    {"render_output_largest_size", {"render", "UNIT-00-0.bmp", "out.bmp", "--size", "32768x32768"},
     OverLimit("out.bmp", "32768 x 32768", "1,073,741,824", "268,435,456")},
    {"render_output_no_picture_can_hold",
     {"render", "UNIT-00-0.bmp", "out.bmp", "--size", "32768x32768", "--max-pixels", "2000000000"},
     "vxr: out.bmp: a 32768 x 32768 picture of 24 bits needs 3,221,225,472 bytes, more than the 2 GiB one picture "
     "can hold\n"},
    {"render_output_own_limit", {"render", "UNIT-00-0.bmp", "out.bmp", "--size", "2000x1000", "--max-pixels", "1000000"},
     OverLimit("out.bmp", "2000 x 1000", "2,000,000", "1,000,000")},
    {"convert_rle_own_limit", {"convert", "rle.bmp", "out.bmp", "--format", "24", "--max-pixels", "1000000"},
     OverLimit("rle.bmp", "16384 x 16384", "268,435,456", "1,000,000")},
};

class Bomb : public ::testing::TestWithParam<BombCase> {};

} // namespace

TEST_P(Bomb, IsRefusedWithinMegabytesAndMilliseconds)
{
    const BombCase& c = GetParam();
    TempFolder folder;
    WriteWholeFile(folder / "bomb.png", ShortPng(16384, 8, false));
    WriteWholeFile(folder / "interlaced.png", ShortPng(16384, 16, true));
    WriteWholeFile(folder / "rle.bmp", RleBmp(16384));
    // The setup must succeed, because the import cases read UNIT.BIN and later check it is
    // unchanged.
    ASSERT_EQ(Vxr(folder, "demo . -q && '" + VxrPath() + "' export UNIT.BIN --char 0 --palette 1").exitCode, 0);
    // A copy taken before the run, so a refused import can be shown to have left UNIT.BIN
    // untouched.
    const Bytes bin = ReadWholeFile(folder / "UNIT.BIN");
    const Measured run = MeasuredVxr(folder, c.arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, c.err);
    // Under AddressSanitizer only the exit code and the message are checked.
    if (kMeasured) {
        EXPECT_LT(run.peakKilobytes, kMemoryLimitKilobytes);
        EXPECT_LT(run.seconds, kTimeLimitSeconds);
    }
    // A refusal must leave no partial output picture behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "out.bmp") || std::filesystem::exists(folder / "out.png"));
    EXPECT_EQ(ReadWholeFile(folder / "UNIT.BIN"), bin);
}

// The fourth argument gives each generated test its name.
INSTANTIATE_TEST_SUITE_P(Cases, Bomb, ::testing::ValuesIn(kBombs), ByName());
