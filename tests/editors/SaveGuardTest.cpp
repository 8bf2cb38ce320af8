// The save guard: which files it lets a command write, what it asks, and the
// only change it ever makes (the owner's write permission).
#include "editors/operations/SaveGuard.h"
#include "editors/page/RefusalBoxes.h"
#include "support/CaseNames.h"
#include "support/ScriptedWindowPort.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Box texts carry a "warning:" or "error:" prefix before the words shown.
constexpr const char* kOverwrite = "warning:File already exists.\r\nOverwrite?";
const std::string kReadOnly = std::string("warning:") + kReadOnlyQuestion;

struct GuardCase {
    const char* name;
    int mode; // the file's permissions; 0: no file; -1: a loop of links; -2: a file nobody may chmod; -3: a folder
    bool askOverwrite;
    std::deque<bool> answers;
    int result;
    std::vector<std::string> boxes; // "{path}" stands for the target's path
    int modeAfter; // 0: not looked at
};

// Lets GoogleTest print a case by its name in failure messages.
void PrintTo(const GuardCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaveGuard : public ::testing::TestWithParam<GuardCase> {};

// The path the case runs on, made as the case says.
std::string MakeTarget(const TempFolder& folder, int mode)
{
    const std::string path = folder / "target.bin";
    if (mode == -1) {
        // target.bin and loop-b point at each other, so looking up the target fails with too many
        // levels of symbolic links.
        EXPECT_EQ(::symlink("loop-b", (folder / "target.bin").c_str()), 0);
        EXPECT_EQ(::symlink("target.bin", (folder / "loop-b").c_str()), 0);
    } else if (mode == -3) {
        EXPECT_EQ(::mkdir(path.c_str(), 0755), 0);
    } else if (mode == -2) {
        return "/proc/self/status"; // the kernel refuses to change its permissions, even for root
    } else if (mode > 0) {
        // chmod after the write sets exactly the case's mode, whatever the process umask is.
        WriteWholeFile(path, {1, 2, 3});
        ::chmod(path.c_str(), mode_t(mode));
    }
    return path;
}

} // namespace

TEST_P(SaveGuard, AsksAndAnswersAsTheTableSays)
{
    const GuardCase& c = GetParam();
    TempFolder folder;
    const std::string path = MakeTarget(folder, c.mode);
    ScriptedBoxes port;
    port.answers = c.answers;

    // AskInBoxes answers each question from port.answers in order, and ShowRefusal adds the error
    // box for a refused check, as the window would.
    const TCheck check = CheckSaveTarget(path, c.askOverwrite, AskInBoxes(port));
    ShowRefusal(port, check); // as the window does
    EXPECT_EQ(check.Code, c.result);
    std::vector<std::string> boxes = c.boxes;
    // "{path}" is six characters long and is replaced by the real target, which in the /proc case
    // lies outside the folder.
    for (std::string& box : boxes)
        if (const std::size_t at = box.find("{path}"); at != std::string::npos)
            box.replace(at, 6, path);
    EXPECT_EQ(port.events, boxes);
    EXPECT_TRUE(port.answers.empty()) << "a scripted answer was not asked for";
    if (c.modeAfter != 0) {
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // Masking with 07777 keeps the permission, set-id and sticky bits and drops the file type.
        EXPECT_EQ(int(info.st_mode & 07777), c.modeAfter);
    }
    if (c.mode > 0) {
        EXPECT_EQ(ReadWholeFile(path), (std::vector<std::uint8_t>{1, 2, 3})) << "the guard never writes";
    }
}

// 0404 becoming 0604 shows that an accepted read-only question adds only the owner's write bit
// 0200. A folder is refused before any question even when an overwrite question would be asked,
// while a link loop gets the overwrite question first and is refused after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveGuard,
    ::testing::Values(
        GuardCase{"no_file", 0, true, {}, 0, {}, 0},
        GuardCase{"writable_save_file", 0644, false, {}, 0, {}, 0644},
        GuardCase{"writable_overwrite_ok", 0644, true, {true}, 0, {kOverwrite}, 0644},
        GuardCase{"writable_overwrite_cancel", 0644, true, {false}, kSaveTargetDeclined, {kOverwrite}, 0644},
        GuardCase{"read_only_two_questions_ok", 0444, true, {true, true}, 0, {kOverwrite, kReadOnly}, 0644},
        GuardCase{"read_only_cancel_keeps_it", 0444, true, {true, false}, kSaveTargetReadOnlyKept,
                  {kOverwrite, kReadOnly}, 0444},
        GuardCase{"ok_adds_only_the_owner_write_bit", 0404, false, {true}, 0, {kReadOnly}, 0604},
        GuardCase{"unreadable_information_says_why", -1, false, {}, kSaveTargetUnreadable,
                  {"error:\r\nFailed to retrieve file information.\r\nToo many levels of symbolic links"}, 0},
        GuardCase{"link_loop_asks_to_overwrite_first", -1, true, {true}, kSaveTargetUnreadable,
                  {kOverwrite, "error:\r\nFailed to retrieve file information.\r\nToo many levels of symbolic links"}, 0},
        GuardCase{"folder_refused_without_a_question", -3, true, {}, kSaveTargetFolder,
                  {"error:\r\nCannot create file \"{path}\". Is a directory"}, 0},
        GuardCase{"permission_change_fails_says_why", -2, false, {true}, kSaveTargetPermissionFailed,
                  {kReadOnly, "error:\r\nFailed to change file attributes.\r\nOperation not permitted"}, 0}),
    ByName());
