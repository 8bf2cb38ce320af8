// What vxr convert does to each kind of OUT, and with standard input and
// output: the same targets as AtomicFile's own tests, through the program.
#include "support/RunVxr.h"
#include "qvdib/QvDIB.h"
#include "support/CaseNames.h"
#include "support/FifoReader.h"
#include "support/FileSizeLimit.h"
#include "support/SmallFileSystem.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The three bytes every pre-made OUT holds before a run; refused and killed runs must leave
// exactly these bytes behind.
const Bytes kOld = {'o', 'l', 'd'};

// in.bmp: a 128 x 128 true-colour picture of 48 KiB from our writer, which
// vxr convert writes back byte for byte.
struct OutFixture {
    // Every name the cases make is relative to this folder, and each vxr run uses it as its
    // working directory.
    TempFolder folder;
    // The exact bytes of in.bmp as saved, header included; any run that succeeds must produce
    // these bytes at its target.
    Bytes in;
    // Only the fifo case sets this; its check compares Received() with in.
    std::unique_ptr<FifoReader> reader;
    // Only the full_file_system case sets this; its check calls Mounted() to pick which error text
    // to expect.
    std::unique_ptr<SmallFileSystem> small;
    // Set only when the small file system could not be mounted; the test resets it after the vxr
    // run and before the check.
    std::unique_ptr<FileSizeLimit> limit; // a full disk where no file system can be mounted

    // Each row is 3 * 128 = 384 bytes, so the pixel data is 128 * 384 = 49152 bytes, the 48 KiB.
    // Each byte is x * y + x / 7 truncated to eight bits; for example, x = 10 and y = 3 give 30 +
    // 1 = 31.
    OutFixture()
    {
        TQvDIB dib;
        dib.SetBitCount(24);
        dib.SetWidth(128);
        dib.SetHeight(128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 3 * 128; ++x)
                dib.GetScanLine(y)[x] = std::uint8_t(x * y + x / 7);
        // The file is saved first and then read back, so in holds the writer's own output byte for
        // byte.
        dib.SaveToFile(folder / "in.bmp");
        in = ReadWholeFile(folder / "in.bmp");
    }
    // Returns the folder's names without in.bmp. A check compares this list with the names it
    // expects, so a leftover temporary or a replaced link would make the comparison fail.
    std::vector<std::string> NamesBesideIn() const
    {
        std::vector<std::string> names = folder.Names();
        std::erase(names, "in.bmp");
        return names;
    }
};

// One kind of OUT. name labels the test, make builds the target in the fixture, flags are appended
// to the command, and check judges the run's Outcome.
struct OutCase {
    const char* name;
    // Makes OUT; its argument, or nothing when this system cannot make it.
    std::function<std::optional<std::string>(OutFixture&)> make;
    // Extra arguments placed after OUT; every entry leaves this empty except
    // read_only_file_forced.
    const char* flags;
    std::function<void(OutFixture&, const Outcome&)> check;
};

// Only a process with effective uid 0 may chown a file to another owner, so another_users_file is
// skipped for other users.
bool IsRoot()
{
    return ::geteuid() == 0;
}

// chmod runs after the write, so even a 0444 file gets its old bytes first, and the umask plays no
// part in the final mode.
std::optional<std::string> OldFile(OutFixture& f, const std::string& name, mode_t mode = 0644)
{
    WriteWholeFile(f.folder / name, kOld);
    ::chmod((f.folder / name).c_str(), mode);
    return name;
}

// A run counts as done when it exits with 0 and writes nothing to standard error; when the exit
// code is wrong, the error text is shown.
void ExpectDone(const Outcome& run)
{
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

// Each entry becomes one ConvertOut test, named through PrintTo and ByName.
const OutCase kOuts[] = {
    {"regular_file", [](OutFixture& f) { return OldFile(f, "out.bmp"); }, "",
     [](OutFixture& f, const Outcome& run) {
         ExpectDone(run);
         EXPECT_EQ(ReadWholeFile(f.folder / "out.bmp"), f.in);
         // A single name beside in.bmp shows the picture replaced out.bmp and no temporary file
         // was left.
         EXPECT_EQ(f.NamesBesideIn(), std::vector<std::string>{"out.bmp"});
     }},
    {"fifo",
     [](OutFixture& f) -> std::optional<std::string> {
         ::mkfifo((f.folder / "pipe").c_str(), 0644);
         // The reader is attached right after the FIFO is made; the check gets what vxr wrote from
         // reader->Received().
         f.reader = std::make_unique<FifoReader>(f.folder / "pipe");
         return "pipe";
     },
     "",
     [](OutFixture& f, const Outcome& run) {
         ExpectDone(run);
         EXPECT_EQ(f.reader->Received(), f.in) << "the reader gets the picture";
         // The name is still a FIFO, so vxr wrote through the pipe and did not put a regular file
         // in its place.
         EXPECT_TRUE(S_ISFIFO(StatOf(f.folder / "pipe").st_mode));
     }},
    {"character_device",
     [](OutFixture& f) -> std::optional<std::string> {
         // If mknod fails, the case returns nullopt and the test skips instead of failing.
         if (::mknod((f.folder / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
             return std::nullopt;
         return "null";
     },
     "",
     [](OutFixture& f, const Outcome& run) {
         // Only the file kind is checked, because what goes into the device cannot be read back.
         ExpectDone(run);
         EXPECT_TRUE(S_ISCHR(StatOf(f.folder / "null").st_mode)) << "a device stays a device";
     }},
    {"dangling_link",
     [](OutFixture& f) -> std::optional<std::string> {
         // made.bmp does not exist yet, so OUT is a link with nothing behind it. The check expects
         // the save to create made.bmp and keep the link.
         std::filesystem::create_symlink("made.bmp", f.folder / "link.bmp");
         return "link.bmp";
     },
     "",
     [](OutFixture& f, const Outcome& run) {
         ExpectDone(run);
         EXPECT_TRUE(std::filesystem::is_symlink(f.folder / "link.bmp"));
         EXPECT_EQ(ReadWholeFile(f.folder / "made.bmp"), f.in);
     }},
    {"link_chain",
     [](OutFixture& f) -> std::optional<std::string> {
         // Here a.bmp points at b.bmp by an absolute path, and b.bmp points at real.bmp by a
         // relative one; the picture must end up in real.bmp with both links intact.
         OldFile(f, "real.bmp");
         std::filesystem::create_symlink("real.bmp", f.folder / "b.bmp");
         std::filesystem::create_symlink(f.folder / "b.bmp", f.folder / "a.bmp");
         return "a.bmp";
     },
     "",
     [](OutFixture& f, const Outcome& run) {
         ExpectDone(run);
         EXPECT_TRUE(std::filesystem::is_symlink(f.folder / "a.bmp"));
         EXPECT_TRUE(std::filesystem::is_symlink(f.folder / "b.bmp"));
         EXPECT_EQ(ReadWholeFile(f.folder / "real.bmp"), f.in);
         EXPECT_EQ(f.NamesBesideIn(), (std::vector<std::string>{"a.bmp", "b.bmp", "real.bmp"}));
     }},
    {"hard_link",
     [](OutFixture& f) -> std::optional<std::string> {
         OldFile(f, "a.bmp");
         // a.bmp and b.bmp now share one file. If a new file were renamed over a.bmp, b.bmp would
         // still hold kOld, so reading b.bmp shows the save wrote into the shared file.
         std::filesystem::create_hard_link(f.folder / "a.bmp", f.folder / "b.bmp");
         return "a.bmp";
     },
     "",
     [](OutFixture& f, const Outcome& run) {
         ExpectDone(run);
         EXPECT_EQ(ReadWholeFile(f.folder / "b.bmp"), f.in) << "the other name shows the new picture";
         EXPECT_EQ(f.NamesBesideIn(), (std::vector<std::string>{"a.bmp", "b.bmp"}));
     }},
    {"read_only_file", [](OutFixture& f) { return OldFile(f, "ro.bmp", 0444); }, "",
     [](OutFixture& f, const Outcome& run) {
         // Without --force, a 0444 target is refused with exit code 1. The old bytes stay, and no
         // temporary file remains.
         EXPECT_EQ(run.exitCode, 1);
         EXPECT_EQ(run.err, "vxr: Cannot create file \"ro.bmp\". Permission denied\n");
         EXPECT_EQ(ReadWholeFile(f.folder / "ro.bmp"), kOld);
         EXPECT_EQ(f.NamesBesideIn(), std::vector<std::string>{"ro.bmp"});
     }},
    {"read_only_file_forced", [](OutFixture& f) { return OldFile(f, "ro.bmp", 0444); }, "--force",
     [](OutFixture& f, const Outcome& run) {
         ExpectDone(run);
         EXPECT_EQ(ReadWholeFile(f.folder / "ro.bmp"), f.in);
         // With --force, the picture is written and the mode afterwards is still 0444. The 07777
         // mask keeps only the permission bits and drops the file-type bits.
         EXPECT_EQ(StatOf(f.folder / "ro.bmp").st_mode & 07777, 0444u);
     }},
    {"another_users_file",
     [](OutFixture& f) -> std::optional<std::string> {
         if (!IsRoot())
             return std::nullopt;
         OldFile(f, "theirs.bmp", 0640);
         // If chown fails, the EXPECT marks the test failed, but the run still goes ahead.
         EXPECT_EQ(::chown((f.folder / "theirs.bmp").c_str(), 65534, 65534), 0);
         return "theirs.bmp";
     },
     "",
     [](OutFixture& f, const Outcome& run) {
         ExpectDone(run);
         const struct stat info = StatOf(f.folder / "theirs.bmp");
         EXPECT_EQ(info.st_uid, 65534u);
         EXPECT_EQ(info.st_gid, 65534u);
         // The owner, the group and the 0640 mode all survive the save.
         EXPECT_EQ(info.st_mode & 07777, 0640u) << "still readable by its owner";
     }},
    {"long_name", [](OutFixture& f) { return OldFile(f, std::string(245, 'n') + ".bmp"); }, "",
     [](OutFixture& f, const Outcome& run) {
         // The name is 245 + 4 = 249 bytes long, close to the usual 255-byte limit for a name. The
         // size of 1 shows the save still works and leaves nothing beside the file.
         ExpectDone(run);
         EXPECT_EQ(ReadWholeFile(f.folder / (std::string(245, 'n') + ".bmp")), f.in);
         EXPECT_EQ(f.NamesBesideIn().size(), 1u);
     }},
    {"full_file_system",
     [](OutFixture& f) -> std::optional<std::string> {
         std::filesystem::create_directory(f.folder / "small");
         // The old 40 KiB file plus the roughly 48 KiB picture come to about 88 KiB, more than the
         // 64 KiB this file system holds, so writing the picture beside it must fail.
         f.small = std::make_unique<SmallFileSystem>(f.folder / "small", 64 * 1024);
         WriteWholeFile(f.folder / "small/a.bmp", Bytes(40 * 1024, 'o'));
         if (!f.small->Mounted())
             f.limit = std::make_unique<FileSizeLimit>(24 * 1024); // vxr inherits it
         return "small/a.bmp";
     },
     "",
     [](OutFixture& f, const Outcome& run) {
         // The expected reason depends on which of the two ways of filling up was used.
         const std::string reason = f.small->Mounted() ? "No space left on device" : "File too large";
         EXPECT_EQ(run.exitCode, 1);
         EXPECT_EQ(run.err, "vxr: Cannot write file \"small/a.bmp\". " + reason + "\n");
         EXPECT_EQ(ReadWholeFile(f.folder / "small/a.bmp"), Bytes(40 * 1024, 'o'));
         // The old contents are whole and the small folder holds only a.bmp, so the failed save
         // left no temporary file.
         EXPECT_EQ(TempFolder::NamesIn(f.folder / "small"), std::vector<std::string>{"a.bmp"});
     }},
    {"standard_output", [](OutFixture&) -> std::optional<std::string> { return "-"; }, "",
     [](OutFixture& f, const Outcome& run) {
         ExpectDone(run);
         // With "-" as OUT, the picture arrives on standard output byte for byte.
         EXPECT_EQ(run.out, std::string(f.in.begin(), f.in.end()));
     }},
};

// Google Test uses this overload to print a parameter, so messages show the case name instead of
// the struct's raw bytes.
void PrintTo(const OutCase& out, std::ostream* stream)
{
    *stream << out.name;
}

class ConvertOut : public ::testing::TestWithParam<OutCase> {};

} // namespace

TEST_P(ConvertOut, SavesAsTheTargetRequires)
{
    const OutCase& out = GetParam();
    OutFixture fixture;
    // make runs before the command; a nullopt skips the case because the target cannot be made
    // here.
    const std::optional<std::string> name = out.make(fixture);
    if (!name)
        GTEST_SKIP() << "this system cannot make the target";
    // OUT is single-quoted for the shell and flags are appended unquoted. The run happens in
    // fixture.folder, so relative names resolve there.
    const Outcome run = Vxr(fixture.folder, "convert in.bmp '" + *name + "' " + out.flags);
    // Dropping the limit before the check means only the vxr run is bound by it.
    fixture.limit.reset();
    out.check(fixture, run);
}

INSTANTIATE_TEST_SUITE_P(Targets, ConvertOut, ::testing::ValuesIn(kOuts),
                         ByName());

TEST(VxrStandardStreams, DashReadsStandardInputWhole)
{
    OutFixture f;
    // "-" as IN reads the whole picture from standard input, which the shell fills from in.bmp.
    ExpectDone(Vxr(f.folder, "convert - out.bmp < in.bmp"));
    EXPECT_EQ(ReadWholeFile(f.folder / "out.bmp"), f.in);
    // With "- -", IN comes from standard input and OUT goes to standard output; the bytes written
    // are then parsed back as a DIB to confirm they are 4-bit.
    const Outcome piped = Vxr(f.folder, "convert - - --format 4 < in.bmp");
    ExpectDone(piped);
    TMemoryStream written(std::span(reinterpret_cast<const std::uint8_t*>(piped.out.data()), piped.out.size()));
    TQvDIB dib;
    dib.LoadFromStream(written);
    EXPECT_EQ(dib.GetPixelFormat(), TQvPixelFormat::qvPf4Bit);

    // The shell opens "." as standard input. Reading it fails as a directory, and vxr reports the
    // stream as "standard input".
    const Outcome folder = Vxr(f.folder, "convert - out.bmp < .");
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_EQ(folder.err, "vxr: Cannot read file \"standard input\". Is a directory\n");
}

// A picture sent to a terminal would only garble it.
TEST(VxrStandardStreams, RefusesATerminalAsStandardOutput)
{
    OutFixture f;
    // grantpt and unlockpt make the slave side, named by ptsname, openable; that slave becomes
    // vxr's standard output.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0)
        GTEST_SKIP() << "no pseudo-terminal";
    const std::string command = "cd '" + f.folder.Path().string() + "' && '" + VxrPath() + "' convert in.bmp - >'" +
                                ::ptsname(terminal) + "' 2>.err";
    // std::system returns a wait status, so it is unpacked with WIFEXITED and WEXITSTATUS.
    const int status = std::system(command.c_str());
    ::close(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ(Text(f.folder / ".err"),
              "vxr: Cannot write file \"standard output\". It is a terminal; redirect it to a file or a pipe\n");
}

// vxr opens OUT before it reads IN, so a kill while it waits for its input
// catches it with the save under way: it must leave no temporary file and the
// old file whole. Given its input, the same run replaces the file.
TEST(VxrStandardStreams, KilledWhileReadingLeavesNoTemporaryAndTheOldFileWhole)
{
    const std::string& vxr = VxrPath();
    // SIGKILL cannot be caught. The final 0 sends no signal and delivers the input instead,
    // showing the same setup succeeds.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL, 0}) {
        SCOPED_TRACE(signal);
        OutFixture f;
        OldFile(f, "UNIT.bmp");
        int input[2];
        ASSERT_EQ(::pipe(input), 0);
        const pid_t child = ::fork();
        // In the child, the pipe's read end becomes standard input and its copy of the write end
        // is closed. Only the parent then holds the write end, so vxr sees end of input when the
        // parent closes it.
        if (child == 0) {
            ::dup2(input[0], STDIN_FILENO);
            ::close(input[1]);
            const std::string out = f.folder / "UNIT.bmp";
            ::execl(vxr.c_str(), "vxr", "convert", "-", out.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(input[0]);
        // Wait until vxr holds a file in the folder: its temporary.
        const std::string prefix = f.folder.Path().string() + "/";
        // Each entry in /proc/<pid>/fd is a link to an open file, and the lambda returns true once
        // one points inside the folder. The error_code keeps a descriptor that closes mid-scan
        // from throwing.
        const auto holdsFile = [&] {
            for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(child) + "/fd")) {
                std::error_code ignored;
                if (std::filesystem::read_symlink(fd.path(), ignored).string().starts_with(prefix))
                    return true;
            }
            return false;
        };
        // Polls at most 1000 times, 10 ms apart, so about 10 s; the test carries on even if no
        // file was seen.
        for (int wait = 0; wait < 1000 && !holdsFile(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (signal != 0) {
            ::kill(child, signal);
        } else {
            // With SIGPIPE ignored, a write to a pipe nobody reads returns an error instead of
            // killing the test process; the old handler is restored afterwards.
            const auto previous = std::signal(SIGPIPE, SIG_IGN); // a vxr that has gone fails the test, not kills it
            EXPECT_EQ(::write(input[1], f.in.data(), f.in.size()), ssize_t(f.in.size()));
            std::signal(SIGPIPE, previous);
        }
        ::close(input[1]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (signal != 0) {
            // A killed run must end by that same signal and leave the old bytes whole.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
            EXPECT_EQ(ReadWholeFile(f.folder / "UNIT.bmp"), kOld);
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_EQ(ReadWholeFile(f.folder / "UNIT.bmp"), f.in);
        }
        // In every case UNIT.bmp is the only name beside in.bmp, so no temporary file survives,
        // whether the run was killed or completed.
        EXPECT_EQ(f.NamesBesideIn(), std::vector<std::string>{"UNIT.bmp"});
    }
}
