// A game file read and saved as every front end does it: a save waits for the
// lock another program holds, and a file changed by another program since it
// was read is replaced only when the caller answers so; the question is a
// value, asked before anything changes.
#include "editors/game/DemoFiles.h"
#include "editors/game/UnitLayout.h"
#include "editors/operations/BinFile.h"
#include "platform/FileLock.h"
#include "support/PageFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using GameBytes = std::vector<std::uint8_t>;

GameBytes Changed(GameBytes bytes, std::uint8_t value)
{
    bytes[100] = value;
    return bytes;
}

} // namespace

// While vxr holds the file (from before its read until its save), the
// window's save waits and then saves over what vxr left, keeping the backup.
TEST(BinFile, AWindowSaveWaitsForTheLockVxrHolds)
{
    PageFixture f;
    const std::string path = f.WriteBin(TPage::UNIT);
    f.Open(TPage::UNIT, path);
    f.MakeUnsavedChange(TPage::UNIT);
    std::optional<TFileLock> held(std::in_place, path, std::chrono::seconds(1), [] {});
    const auto start = std::chrono::steady_clock::now();
    std::thread release([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        held.reset();
    });
    f.editors.SaveFile(TPage::UNIT);
    const auto waited = std::chrono::steady_clock::now() - start;
    release.join();
    EXPECT_GE(waited, std::chrono::milliseconds(250)) << "the save did not wait for the lock";
    EXPECT_EQ(f.port.status, "BIN file (UNIT.BIN) saved");
}

// A read for a change holds the file, so a program that honours the lock
// cannot change it meanwhile; one that does not still can, and that change is
// never replaced without an answer: no answer returns the question and
// changes nothing, No declines, Yes saves over it.
TEST(BinFile, AFileChangedSinceTheReadIsReplacedOnlyWhenTheAnswerIsYes)
{
    TempFolder folder;
    const std::string path = folder / "UNIT.BIN";
    const GameBytes demo = MakeDemoFile(kUnitLayout);
    WriteWholeFile(path, demo);
    TGameFileRead read = ReadGameFile(path, [] {});
    ASSERT_TRUE(read.Check.Passed());
    ASSERT_TRUE(read.File.Lock.has_value());
    const GameBytes others = Changed(demo, 0x11);
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // a new modification time
    WriteWholeFile(path, others);                               // a program that takes no lock
    const GameBytes mine = Changed(demo, 0x22);

    TGameFileSave request{mine, {}, TBackupMode::Original, {}};
    const TGameFileSaved asked = SaveGameFile(read.File, request);
    EXPECT_EQ(asked.Asks, TSaveQuestion::ReplaceChanged);
    EXPECT_EQ(asked.Question, "UNIT.BIN was changed by another program since it was opened. Replace it?");
    EXPECT_EQ(ReadWholeFile(path), others);
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));

    request.Answers.ReplaceChanged = false;
    const TGameFileSaved declined = SaveGameFile(read.File, request);
    EXPECT_TRUE(declined.Check.Declined);
    EXPECT_EQ(declined.Check.Code, kSaveChangedDeclined);
    EXPECT_EQ(ReadWholeFile(path), others);

    request.Answers.ReplaceChanged = true;
    const TGameFileSaved saved = SaveGameFile(read.File, request);
    EXPECT_TRUE(saved.Check.Passed());
    EXPECT_EQ(ReadWholeFile(path), mine);
    EXPECT_EQ(ReadWholeFile(path + ".bak"), demo) << "the backup holds the file as it was read";
    EXPECT_EQ(read.File.Bytes, mine) << "the next save starts from what this one wrote";
}

// A read-only target is a question too; the file read is refused at its size.
TEST(BinFile, ReadOnlyIsAQuestionAndAWrongSizeARefusal)
{
    TempFolder folder;
    const std::string path = folder / "UNIT.BIN";
    WriteWholeFile(path, MakeDemoFile(kUnitLayout));
    TGameFileRead read = ReadGameFile(path);
    const std::string output = folder / "OUT.BIN";
    WriteWholeFile(output, {1, 2, 3});
    ::chmod(output.c_str(), 0444);
    const GameBytes mine = Changed(read.File.Bytes, 0x33);
    const TGameFileSaved asked = SaveGameFile(read.File, {mine, output, TBackupMode::Original, {}});
    EXPECT_EQ(asked.Asks, TSaveQuestion::MakeWritable);
    EXPECT_EQ(ReadWholeFile(output), (GameBytes{1, 2, 3}));
    const TGameFileSaved saved = SaveGameFile(read.File, {mine, output, TBackupMode::Original, {{}, true}});
    EXPECT_TRUE(saved.Check.Passed());
    EXPECT_EQ(ReadWholeFile(output), mine);
    EXPECT_FALSE(std::filesystem::exists(path + ".bak")) << "a save to another file keeps no backup of the one read";

    WriteWholeFile(path, {1, 2, 3});
    const TGameFileRead wrong = ReadGameFile(path);
    EXPECT_EQ(wrong.Check.Code, kBinSizeIncorrect);
    EXPECT_EQ(wrong.File.Layout, nullptr);
}
