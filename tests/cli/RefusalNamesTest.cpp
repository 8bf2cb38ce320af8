// Every refusal names the file it is about: a picture whose pixels cannot be
// decoded blames that picture, whichever verb reads it and whatever it writes.
#include "platform/BitmapInfo.h"
#include "qvdib/BmpFile.h"
#include "support/CaseNames.h"
#include "support/RunVxr.h"

#include <gtest/gtest.h>

namespace {

// A 32 x 48 RLE8 picture of 16 colours (a WLDFACE.BIN character's size)
// whose only code is a run cut off after its count.
void WriteBadRle(const std::string& path)
{
    BmpFile bad;
    bad.width = 32;
    bad.height = 48;
    bad.compression = BI_RLE8;
    bad.clrUsed = 16;
    bad.table = std::vector<std::uint8_t>(16 * 4, 0);
    bad.pixels = {5};
    WriteWholeFile(path, bad.Bytes());
}

struct RefusalCase {
    const char* name;
    const char* arguments;
    const char* message; // what the refusal says after the name
};

// Drawing a damaged RLE picture skips what cannot be decoded, as the system
// draws one, so render refuses nothing here; import refuses the picture before
// it decodes it.
const RefusalCase kRefusals[] = {
    {"convert_to_png", "convert bad-rle.bmp out.png", "Bad RLE Data 4"},
    {"convert_to_24_bits", "convert bad-rle.bmp out.bmp --format 24", "Bad RLE Data 4"},
    {"convert_into_a_folder", "convert --output-dir out bad-rle.bmp --format 24", "Bad RLE Data 4"},
    {"convert_to_standard_output", "convert bad-rle.bmp - --format 24 >out.bmp", "Bad RLE Data 4"},
    {"info", "info bad-rle.bmp", "Bad RLE Data 4"},
    {"import", "import WLDFACE.BIN --char 0 --palette 1 --bmp bad-rle.bmp --output out.BIN", ""},
};

class RefusalNames : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalNames, ABadPictureIsBlamedAndNothingElse)
{
    TempFolder folder;
    ASSERT_EQ(Vxr(folder, "demo .").exitCode, 0);
    WriteBadRle(folder / "bad-rle.bmp");
    const Outcome run = Vxr(folder, GetParam().arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.starts_with("vxr: bad-rle.bmp: ")) << run.err;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("out"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusalNames, ::testing::ValuesIn(kRefusals), ByName());

} // namespace
