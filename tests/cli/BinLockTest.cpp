// Two programs changing one game file: vxr import waits for the other and
// then changes the file as the other left it, so no change is lost.
#include "editors/palettes/RiffPalette.h"
#include "qvdib/QvDIB.h"
#include "support/RunVxr.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The demo files and a palette of 16 colours that are in the game's steps.
void MakeDemoAndRedPalette(const TempFolder& folder)
{
    ASSERT_EQ(Vxr(folder, "demo .").exitCode, 0);
    TQvDIB colours;
    colours.SetPixelFormat(TQvPixelFormat::qvPf4Bit);
    colours.SetPaletteSize(16);
    for (int i = 0; i < 16; ++i)
        colours.SetColors(i, RGB(i & 1 ? 255 : 0, i & 2 ? 255 : 0, i & 4 ? 255 : 0));
    WriteRiffPalette(folder / "red.pal", colours);
}

std::string Import(int character, const std::string& output = {})
{
    return "import WLDFACE.BIN --char " + std::to_string(character) + " --palette 1 --pal red.pal --quiet" +
           (output.empty() ? "" : " --output " + output);
}

// The file with both imports done one after the other.
Bytes BothImported(const TempFolder& folder)
{
    const Bytes demo = ReadWholeFile(folder / "WLDFACE.BIN");
    EXPECT_EQ(Vxr(folder, Import(1)).exitCode, 0);
    EXPECT_EQ(Vxr(folder, Import(2)).exitCode, 0);
    const Bytes both = ReadWholeFile(folder / "WLDFACE.BIN");
    WriteWholeFile(folder / "WLDFACE.BIN", demo);
    return both;
}

} // namespace

TEST(BinLock, TwoImportsAtOnceBothLand)
{
    TempFolder folder;
    MakeDemoAndRedPalette(folder);
    const Bytes demo = ReadWholeFile(folder / "WLDFACE.BIN");
    const Bytes both = BothImported(folder);
    const std::string vxr = "'" + VxrPath() + "' ";
    const std::string command = "cd '" + folder.Path().string() + "' && { " + vxr + Import(1) + " 2>one & p=$!; " +
                                vxr + Import(2) + " 2>two & q=$!; wait $p; a=$?; wait $q; exit $((a | $?)); }";
    for (int round = 0; round < 50; ++round) {
        WriteWholeFile(folder / "WLDFACE.BIN", demo);
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Text(folder / "one") << Text(folder / "two");
        ASSERT_TRUE(ReadWholeFile(folder / "WLDFACE.BIN") == both) << "a change was lost in round " << round;
    }
}

TEST(BinLock, AnImportWaitsSayingSoAndChangesTheFileAsTheOtherLeftIt)
{
    TempFolder folder;
    MakeDemoAndRedPalette(folder);
    const Bytes both = BothImported(folder);
    ASSERT_EQ(Vxr(folder, Import(1, "theirs.BIN")).exitCode, 0);

    // Another program holds the file while it makes its change.
    const int held = ::open((folder / "WLDFACE.BIN").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    Outcome waiting;
    std::thread import([&] { waiting = Vxr(folder, Import(2)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::string said = Text(folder / ".err");
    // Its change takes the file's place as a save does, then it lets go.
    std::filesystem::rename(folder / "theirs.BIN", folder / "WLDFACE.BIN");
    ::close(held);
    import.join();

    EXPECT_EQ(said, "vxr: waiting for WLDFACE.BIN, which another program is changing\n");
    EXPECT_EQ(waiting.exitCode, 0) << waiting.err;
    EXPECT_EQ(waiting.err, said);
    EXPECT_TRUE(ReadWholeFile(folder / "WLDFACE.BIN") == both) << "a change was lost";
}
