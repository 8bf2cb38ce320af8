// A command whose target cannot be written refuses before it writes anything,
// and every refusal names its file and the system's reason in words.
#include "platform/BitmapInfo.h"
#include "qvdib/BmpFile.h"
#include "support/CaseNames.h"
#include "support/RunVxr.h"
#include "support/Sanitizer.h"

#include <gtest/gtest.h>

namespace {

struct TargetCase {
    const char* name;
    const char* setup; // shell commands run in the folder after vxr demo
    const char* arguments;
    const char* message;          // the whole of standard error
    std::vector<const char*> kept; // files that must still hold "old"
};

const TargetCase kTargets[] = {
    {"export_second_target_a_folder", "echo old >x.bmp && mkdir x.pal",
     "export UNIT.BIN --char 1A --palette 1 --bmp x.bmp --pal x.pal",
     "vxr: Cannot create file \"x.pal\". Is a directory\n", {"x.bmp"}},
    {"export_second_target_read_only", "echo old >x.bmp && echo old >x.pal && chmod 444 x.pal",
     "export UNIT.BIN --char 1A --palette 1 --bmp x.bmp --pal x.pal",
     "vxr: x.pal: The file is read-only.\n", {"x.bmp", "x.pal"}},
    {"export_first_target_a_link_loop", "ln -s x.bmp x.bmp && echo old >x.pal",
     "export UNIT.BIN --char 1A --palette 1 --bmp x.bmp --pal x.pal",
     "vxr: x.bmp: Failed to retrieve file information. (Too many levels of symbolic links)\n", {"x.pal"}},
    {"wldface4_over_a_link_loop", "ln -s W4.BIN W4.BIN", "wldface4 WLDFACE.BIN W4.BIN",
     "vxr: W4.BIN: Failed to retrieve file information. (Too many levels of symbolic links)\n", {}},
    {"export_all_below_a_file", "echo old >taken", "export-all UNIT.BIN taken/faces",
     "vxr: Cannot create folder \"taken/faces\". Not a directory\n", {"taken"}},
    {"demo_below_a_file", "echo old >taken", "demo taken/demo",
     "vxr: Cannot create folder \"taken/demo\". Not a directory\n", {"taken"}},
};

class TargetRefusals : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetRefusals, RefuseBeforeWritingAndSayWhy)
{
    const TargetCase& c = GetParam();
    TempFolder folder;
    ASSERT_EQ(Vxr(folder, "demo .").exitCode, 0);
    ASSERT_EQ(std::system(("cd '" + folder.Path().string() + "' && " + c.setup).c_str()), 0);
    const Outcome run = Vxr(folder, c.arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, c.message);
    for (const char* name : c.kept)
        EXPECT_EQ(Text(folder / name), "old\n") << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TargetRefusals, ::testing::ValuesIn(kTargets), ByName());

// A header wrong in two ways is refused for the first fault the reader finds
// in it, not for the size it declares.
TEST(TargetRefusals, AnInvalidBitCountComesBeforeThePixelLimit)
{
    TempFolder folder;
    for (const std::int32_t side : {4, 100000}) {
        BmpFile bad;
        bad.width = side;
        bad.height = side;
        bad.bitCount = 3;
        WriteWholeFile(folder / "bad.bmp", bad.Bytes());
        const Outcome run = Vxr(folder, "info bad.bmp");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "vxr: bad.bmp: TQvInternalDIB.LoadFromStream: Invalid BitCout\n") << side;
    }
}

// Picture memory that the system will not give is told as a failure of the
// file being made, with the reason, not as the library's bare text.
TEST(TargetRefusals, PictureMemoryRefusedNamesTheFileAndWhy)
{
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
    TempFolder folder;
    ASSERT_EQ(Vxr(folder, "demo .").exitCode, 0);
    ASSERT_EQ(Vxr(folder, "export UNIT.BIN --char 1A --palette 1 --bmp face.bmp").exitCode, 0);
    const std::string limit = "ulimit -v 400000";
    const Outcome render = Vxr(folder, "render face.bmp big.bmp --size 15000x15000", limit);
    EXPECT_EQ(render.exitCode, 1);
    EXPECT_EQ(render.err, "vxr: big.bmp: GetMemory: Cannot Make View of File Map (Cannot allocate memory)\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "big.bmp"));
    const Outcome sheet = Vxr(folder, "sheet UNIT.BIN sheet.bmp --scale 8", "ulimit -v 60000");
    EXPECT_EQ(sheet.exitCode, 1);
    EXPECT_TRUE(sheet.err.starts_with("vxr: sheet.bmp: ")) << sheet.err;
    EXPECT_NE(sheet.err.find("(Cannot allocate memory)"), std::string::npos) << sheet.err;
}

} // namespace
