#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "support/ExpectThrow.h"
#include "support/FileSizeLimit.h"
#include "support/FifoReader.h"
#include "support/SmallFileSystem.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kOld = {'o', 'l', 'd'};

void WriteAll(AtomicFile& file, const Bytes& bytes)
{
    file.WriteBuffer(bytes.data(), bytes.size());
}

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(AtomicFile, TargetChangesOnlyAtCommitAndNoTemporaryStays)
{
    TempFolder folder;
    const std::string target = folder / "UNIT.BIN";
    WriteWholeFile(target, kOld);
    const Bytes fresh(70000, 0x5A);
    {
        AtomicFile file(target);
        WriteAll(file, fresh);
        EXPECT_EQ(ReadWholeFile(target), kOld) << "not yet committed";
        file.Commit();
    }
    EXPECT_EQ(ReadWholeFile(target), fresh);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"UNIT.BIN"});
}

TEST(AtomicFile, AbandonedSaveLeavesTheOldFileAndRemovesItsTemporary)
{
    TempFolder folder;
    const std::string target = folder / "a.pal";
    WriteWholeFile(target, kOld);
    {
        AtomicFile file(target);
        WriteAll(file, Bytes(10, 1));
    } // an exception between writing and committing ends here
    EXPECT_EQ(ReadWholeFile(target), kOld);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.pal"});
}

TEST(AtomicFile, FailedWriteIsNeverCommitted)
{
    TempFolder folder;
    const std::string target = folder / "a.bmp";
    WriteWholeFile(target, kOld);
    AtomicFile file(target);
    {
        FileSizeLimit limit(50);
        const Bytes bytes(100, 7);
        EXPECT_EQ(file.Write(bytes.data(), bytes.size()), 50u);
        EXPECT_EQ(file.Write(bytes.data(), 1), 0u) << "no later write closes the hole";
    }
    EXPECT_THROW_MESSAGE(file.Commit(), EWriteError, "Cannot write file \"" + target + "\". File too large");
    EXPECT_EQ(ReadWholeFile(target), kOld);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.bmp"});

    // Through the whole-buffer write the library uses, the error names the file.
    AtomicFile again(target);
    FileSizeLimit limit(50);
    const Bytes bytes(100, 7);
    EXPECT_THROW_MESSAGE(again.WriteBuffer(bytes.data(), bytes.size()), EWriteError,
                         "Cannot write file \"" + target + "\". File too large");
}

TEST(AtomicFile, KeepsTheTargetsPermissionsAndGivesNewFilesTheUsualOnes)
{
    TempFolder folder;
    const std::string existing = folder / "kept.bmp";
    WriteWholeFile(existing, kOld);
    ::chmod(existing.c_str(), 0640);
    AtomicFile replace(existing);
    WriteAll(replace, Bytes(5, 1));
    replace.Commit();
    EXPECT_EQ(ModeOf(existing), 0640u);

    const mode_t mask = ::umask(0);
    ::umask(mask);
    const std::string created = folder / "new.bmp";
    AtomicFile make(created);
    make.Commit();
    EXPECT_EQ(ModeOf(created), 0666u & ~mask);
}

// A batch is flushed once for all its files, and only then committed: until
// each file's Commit its target is old; afterwards each is new, a replaced
// file keeps its mode, a file with another hard link is updated in place,
// and no temporary file stays.
TEST(AtomicFile, BatchFlushedOnceThenCommittedFileByFile)
{
    TempFolder folder;
    const std::string replaced = folder / "UNIT-00-0.bmp";
    const std::string linked = folder / "UNIT-00-0.pal";
    const std::string created = folder / "UNIT-01-0.bmp";
    WriteWholeFile(replaced, kOld);
    ::chmod(replaced.c_str(), 0640);
    WriteWholeFile(linked, kOld);
    ASSERT_EQ(::link(linked.c_str(), (folder / "other-name.pal").c_str()), 0);
    const std::vector<std::string> targets{replaced, linked, created};
    std::vector<std::unique_ptr<AtomicFile>> files;
    std::vector<AtomicFile*> batch;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        files.push_back(std::make_unique<AtomicFile>(targets[i], AtomicFileOptions{.flush = FlushTiming::Batch}));
        WriteAll(*files.back(), Bytes(4000 + i, std::uint8_t(i + 1)));
        batch.push_back(files.back().get());
    }
    AtomicFile::FlushWritten(batch);
    EXPECT_EQ(ReadWholeFile(replaced), kOld) << "flushed, not yet committed";
    for (AtomicFile* file : batch)
        file->Commit();
    AtomicFile::FlushFolders(batch);
    for (std::size_t i = 0; i < targets.size(); ++i)
        EXPECT_EQ(ReadWholeFile(targets[i]), Bytes(4000 + i, std::uint8_t(i + 1))) << targets[i];
    EXPECT_EQ(ReadWholeFile(folder / "other-name.pal"), ReadWholeFile(linked));
    EXPECT_EQ(ModeOf(replaced), 0640u);
    EXPECT_EQ(folder.Names().size(), 4u);
}

TEST(AtomicFile, SavingThroughALinkReplacesTheFileItNames)
{
    TempFolder folder;
    const std::string real = folder / "real.bmp";
    const std::string link = folder / "link.bmp";
    WriteWholeFile(real, kOld);
    std::filesystem::create_symlink(real, link);
    AtomicFile file(link);
    WriteAll(file, Bytes(4, 9));
    file.Commit();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(real), Bytes(4, 9));
}

TEST(AtomicFile, FolderThatDoesNotExistRaisesTheCreateError)
{
    EXPECT_THROW_MESSAGE(AtomicFile("/nonexistent/x.bmp"), EFCreateError,
                         "Cannot create file \"/nonexistent/x.bmp\". No such file or directory");
}

namespace {

// 48 KiB that show any misplaced byte: more than a small file system has left.
const Bytes kNew = [] {
    Bytes bytes(48 * 1024);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 13 + i / 251);
    return bytes;
}();

// Where one case keeps what it made.
struct Fixture {
    TempFolder folder;
    std::unique_ptr<FifoReader> reader;
    std::unique_ptr<SmallFileSystem> small;
    std::unique_ptr<FileSizeLimit> limit; // a full disk where no file system can be mounted
    int pipe[2] = {-1, -1};
    ~Fixture()
    {
        ::close(pipe[0]);
        ::close(pipe[1]);
    }

    // Makes folder/small a file system with free bytes left after its old file
    // of oldSize bytes; returns that file's path. Where none can be mounted,
    // writes beyond 24 KiB fail instead.
    std::string FullDisk(std::size_t oldSize, std::size_t free)
    {
        const std::string target = folder / "small/a.bmp";
        std::filesystem::create_directory(folder / "small");
        small = std::make_unique<SmallFileSystem>(folder / "small", oldSize + free);
        WriteWholeFile(target, Bytes(oldSize, 'o'));
        if (!small->Mounted())
            limit = std::make_unique<FileSizeLimit>(24 * 1024);
        return target;
    }
    // The reason a full disk gives.
    std::string FullDiskReason() const { return small->Mounted() ? "No space left on device" : "File too large"; }
};

// A file of the old content in the fixture's folder; its path.
std::optional<std::string> OldFile(Fixture& f, const std::string& name, mode_t mode = 0644)
{
    WriteWholeFile(f.folder / name, kOld);
    ::chmod((f.folder / name).c_str(), mode);
    return f.folder / name;
}

struct TargetCase {
    const char* name;
    // Makes the target; the name to save to, or nothing when this system cannot make it.
    std::function<std::optional<std::string>(Fixture&)> make;
    // What the save must have done: error is the message it raised, empty when it succeeded.
    std::function<void(Fixture&, const std::string& target, const std::string& error)> check;
    ReadOnlyTarget readOnly = ReadOnlyTarget::Refuse;
};

std::string Save(const std::string& target, AtomicFileOptions options)
{
    try {
        AtomicFile file(target, options);
        file.WriteBuffer(kNew.data(), kNew.size());
        file.Commit();
    } catch (const EStreamError& e) {
        return e.what();
    }
    return "";
}

bool IsRoot()
{
    return ::geteuid() == 0;
}

const TargetCase kTargets[] = {
    {"regular_file",
     [](Fixture& f) { return OldFile(f, "a.bmp"); },
     [](Fixture& f, const std::string& target, const std::string& error) {
         EXPECT_EQ(error, "");
         EXPECT_EQ(ReadWholeFile(target), kNew);
         EXPECT_EQ(f.folder.Names(), std::vector<std::string>{"a.bmp"});
     }},
    {"fifo",
     [](Fixture& f) -> std::optional<std::string> {
         ::mkfifo((f.folder / "pipe").c_str(), 0644);
         f.reader = std::make_unique<FifoReader>(f.folder / "pipe");
         return f.folder / "pipe";
     },
     [](Fixture& f, const std::string& target, const std::string& error) {
         EXPECT_EQ(error, "");
         EXPECT_EQ(f.reader->Received(), kNew) << "the reader gets the bytes";
         EXPECT_TRUE(S_ISFIFO(StatOf(target).st_mode));
         EXPECT_EQ(f.folder.Names(), std::vector<std::string>{"pipe"});
     }},
    {"pipe_through_proc",
     [](Fixture& f) -> std::optional<std::string> {
         if (::pipe(f.pipe) != 0)
             return std::nullopt;
         ::fcntl(f.pipe[1], F_SETPIPE_SZ, 1 << 20); // the whole save fits before anyone reads
         return "/proc/self/fd/" + std::to_string(f.pipe[1]);
     },
     [](Fixture& f, const std::string&, const std::string& error) {
         EXPECT_EQ(error, "");
         ::close(std::exchange(f.pipe[1], -1));
         TMemoryStream received;
         THandleStream in(f.pipe[0], "pipe");
         received.LoadFromStream(in);
         EXPECT_EQ(received.Bytes(), kNew);
     }},
    {"character_device",
     [](Fixture& f) -> std::optional<std::string> {
         if (::mknod((f.folder / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
             return std::nullopt;
         return f.folder / "null";
     },
     [](Fixture& f, const std::string& target, const std::string& error) {
         EXPECT_EQ(error, "");
         EXPECT_TRUE(S_ISCHR(StatOf(target).st_mode));
         EXPECT_EQ(StatOf(target).st_rdev, makedev(1, 3));
         EXPECT_EQ(f.folder.Names(), std::vector<std::string>{"null"});
     }},
    {"dangling_link",
     [](Fixture& f) -> std::optional<std::string> {
         std::filesystem::create_symlink("made.bmp", f.folder / "link.bmp");
         return f.folder / "link.bmp";
     },
     [](Fixture& f, const std::string& target, const std::string& error) {
         EXPECT_EQ(error, "");
         EXPECT_TRUE(std::filesystem::is_symlink(target));
         EXPECT_EQ(ReadWholeFile(f.folder / "made.bmp"), kNew);
         EXPECT_EQ(f.folder.Names(), (std::vector<std::string>{"link.bmp", "made.bmp"}));
     }},
    {"link_chain",
     [](Fixture& f) -> std::optional<std::string> {
         WriteWholeFile(f.folder / "real.bmp", kOld);
         std::filesystem::create_symlink(f.folder / "real.bmp", f.folder / "b.bmp");
         std::filesystem::create_symlink("b.bmp", f.folder / "a.bmp");
         return f.folder / "a.bmp";
     },
     [](Fixture& f, const std::string&, const std::string& error) {
         EXPECT_EQ(error, "");
         EXPECT_TRUE(std::filesystem::is_symlink(f.folder / "a.bmp"));
         EXPECT_TRUE(std::filesystem::is_symlink(f.folder / "b.bmp"));
         EXPECT_EQ(ReadWholeFile(f.folder / "real.bmp"), kNew);
         EXPECT_EQ(f.folder.Names(), (std::vector<std::string>{"a.bmp", "b.bmp", "real.bmp"}));
     }},
    {"hard_link",
     [](Fixture& f) -> std::optional<std::string> {
         WriteWholeFile(f.folder / "a.bmp", kOld);
         std::filesystem::create_hard_link(f.folder / "a.bmp", f.folder / "b.bmp");
         return f.folder / "a.bmp";
     },
     [](Fixture& f, const std::string& target, const std::string& error) {
         EXPECT_EQ(error, "");
         EXPECT_EQ(ReadWholeFile(f.folder / "b.bmp"), kNew) << "every name sees the new content";
         EXPECT_EQ(StatOf(target).st_ino, StatOf(f.folder / "b.bmp").st_ino);
         EXPECT_EQ(f.folder.Names(), (std::vector<std::string>{"a.bmp", "b.bmp"}));
     }},
    {"read_only_file",
     [](Fixture& f) { return OldFile(f, "a.bmp", 0444); },
     [](Fixture& f, const std::string& target, const std::string& error) {
         EXPECT_EQ(error, "Cannot create file \"" + target + "\". Permission denied");
         EXPECT_EQ(ReadWholeFile(target), kOld);
         EXPECT_EQ(f.folder.Names(), std::vector<std::string>{"a.bmp"});
     }},
    {"read_only_file_replaced_when_asked",
     [](Fixture& f) { return OldFile(f, "a.bmp", 0444); },
     [](Fixture& f, const std::string& target, const std::string& error) {
         EXPECT_EQ(error, "");
         EXPECT_EQ(ReadWholeFile(target), kNew);
         EXPECT_EQ(StatOf(target).st_mode & 07777, 0444u);
         EXPECT_EQ(f.folder.Names(), std::vector<std::string>{"a.bmp"});
     },
     ReadOnlyTarget::Replace},
    {"another_users_file",
     [](Fixture& f) -> std::optional<std::string> {
         if (!IsRoot())
             return std::nullopt;
         WriteWholeFile(f.folder / "a.bmp", kOld);
         EXPECT_EQ(::chown((f.folder / "a.bmp").c_str(), 65534, 65534), 0);
         ::chmod((f.folder / "a.bmp").c_str(), 02640);
         return f.folder / "a.bmp";
     },
     [](Fixture&, const std::string& target, const std::string& error) {
         EXPECT_EQ(error, "");
         EXPECT_EQ(ReadWholeFile(target), kNew);
         const struct stat info = StatOf(target);
         EXPECT_EQ(info.st_uid, 65534u);
         EXPECT_EQ(info.st_gid, 65534u);
         EXPECT_EQ(info.st_mode & 07777, 02640u) << "kept, set-group-ID included, as the owner was kept";
     }},
    {"long_name",
     [](Fixture& f) -> std::optional<std::string> {
         const std::string target = f.folder / (std::string(245, 'n') + ".bmp");
         WriteWholeFile(target, kOld);
         return target;
     },
     [](Fixture& f, const std::string& target, const std::string& error) {
         EXPECT_EQ(error, "");
         EXPECT_EQ(ReadWholeFile(target), kNew);
         EXPECT_EQ(f.folder.Names().size(), 1u);
     }},
    {"full_file_system",
     [](Fixture& f) -> std::optional<std::string> { return f.FullDisk(40 * 1024, 24 * 1024); },
     [](Fixture& f, const std::string& target, const std::string& error) {
         EXPECT_EQ(error, "Cannot write file \"" + target + "\". " + f.FullDiskReason());
         EXPECT_EQ(ReadWholeFile(target), Bytes(40 * 1024, 'o'));
         EXPECT_EQ(TempFolder::NamesIn(f.folder / "small"), std::vector<std::string>{"a.bmp"});
     }},
    {"full_file_system_hard_link",
     [](Fixture& f) -> std::optional<std::string> {
         // The new 48 KiB fit as a temporary file, but then the 40 KiB more the
         // file needs do not: the update must stop before it touches the file.
         const std::string target = f.FullDisk(8 * 1024, 56 * 1024);
         std::filesystem::create_hard_link(target, f.folder / "small/b.bmp");
         return target;
     },
     [](Fixture& f, const std::string& target, const std::string& error) {
         EXPECT_EQ(error, "Cannot write file \"" + target + "\". " + f.FullDiskReason());
         EXPECT_EQ(ReadWholeFile(f.folder / "small/b.bmp"), Bytes(8 * 1024, 'o'));
         EXPECT_EQ(TempFolder::NamesIn(f.folder / "small"), (std::vector<std::string>{"a.bmp", "b.bmp"}));
     }},
};

void PrintTo(const TargetCase& target, std::ostream* out)
{
    *out << target.name;
}

class AtomicFileTarget : public ::testing::TestWithParam<std::tuple<TargetCase, TemporaryFile>> {};

} // namespace

// Each kind of target, saved through an anonymous and through a named
// temporary file: a regular file is replaced, anything else is written into
// and stays what it is, links stay links, hard links keep sharing the file, a
// read-only file is refused unless the caller asks, the owner stays, any name
// can be saved, and a full disk names the file and its reason and leaves the
// old file whole with nothing beside it.
TEST_P(AtomicFileTarget, SavesAsTheTargetRequires)
{
    const auto& [target, temporary] = GetParam();
    Fixture fixture;
    const std::optional<std::string> name = target.make(fixture);
    if (!name)
        GTEST_SKIP() << "this system cannot make the target";
    const std::string error = Save(*name, {target.readOnly, temporary});
    target.check(fixture, *name, error);
}

INSTANTIATE_TEST_SUITE_P(Targets, AtomicFileTarget,
                         ::testing::Combine(::testing::ValuesIn(kTargets),
                                            ::testing::Values(TemporaryFile::Anonymous, TemporaryFile::Named)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) == TemporaryFile::Named ? "_named" : "_anonymous");
                         });

namespace {

enum class Stage { Opened, HalfWritten, Written, Committed };

// Runs a save in a child process that the signal ends at the stage.
int KilledSave(const std::string& target, TemporaryFile temporary, Stage stage, int signal)
{
    const pid_t child = ::fork();
    if (child == 0) {
        AtomicFile file(target, {ReadOnlyTarget::Refuse, temporary});
        if (stage >= Stage::HalfWritten)
            file.WriteBuffer(kNew.data(), kNew.size() / 2);
        if (stage >= Stage::Written)
            file.WriteBuffer(kNew.data() + kNew.size() / 2, kNew.size() - kNew.size() / 2);
        if (stage == Stage::Committed)
            file.Commit();
        ::raise(signal);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

} // namespace

// Ctrl-C, SIGTERM, SIGHUP or kill -9 at any stage of a save leave no temporary
// file, and the old file whole until the save was committed. A named temporary
// file cannot outlive SIGKILL, which is why it is only the fallback.
TEST(AtomicFile, SaveKilledAtAnyStageLeavesNoTemporaryAndTheOldFileWhole)
{
    for (const bool linked : {false, true})
        for (const TemporaryFile temporary : {TemporaryFile::Anonymous, TemporaryFile::Named})
            for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL})
                for (const Stage stage : {Stage::Opened, Stage::HalfWritten, Stage::Written, Stage::Committed}) {
                    if (temporary == TemporaryFile::Named && signal == SIGKILL && stage != Stage::Committed)
                        continue;
                    SCOPED_TRACE(testing::Message() << "linked " << linked << ", named " << (temporary == TemporaryFile::Named)
                                                    << ", signal " << signal << ", stage " << int(stage));
                    TempFolder folder;
                    const std::string target = folder / "UNIT.BIN";
                    WriteWholeFile(target, kOld);
                    std::vector<std::string> names = {"UNIT.BIN"};
                    if (linked) {
                        std::filesystem::create_hard_link(target, folder / "link.bin");
                        names.push_back("link.bin");
                    }
                    EXPECT_EQ(KilledSave(target, temporary, stage, signal), signal);
                    EXPECT_EQ(folder.Names(), names);
                    EXPECT_EQ(ReadWholeFile(target), stage == Stage::Committed ? kNew : kOld);
                }
}

// The named fallback catches only signals that would end the process, and only
// while its file exists; a handler of the program's own stays in place.
TEST(AtomicFile, NamedTemporaryCatchesOnlyDefaultSignalsAndOnlyWhileItExists)
{
    const auto handlerOf = [](int signal) {
        struct sigaction current {};
        ::sigaction(signal, nullptr, &current);
        return current.sa_handler;
    };
    const auto own = +[](int) {};
    const auto previousHup = std::signal(SIGHUP, own);
    TempFolder folder;
    {
        AtomicFile file(folder / "a.bmp", {ReadOnlyTarget::Refuse, TemporaryFile::Named});
        EXPECT_NE(handlerOf(SIGINT), SIG_DFL);
        EXPECT_EQ(handlerOf(SIGHUP), own);
    }
    EXPECT_EQ(handlerOf(SIGINT), SIG_DFL);
    EXPECT_EQ(handlerOf(SIGTERM), SIG_DFL);
    EXPECT_EQ(handlerOf(SIGHUP), own);
    std::signal(SIGHUP, previousHup);
}

// The same rules for a user without root's rights: their own read-only file is
// refused with the system's reason unless they ask, and replacing it keeps it
// theirs. Run in a child that becomes user 65534; it needs root to get there.
TEST(AtomicFile, OwnReadOnlyFileOfAnOrdinaryUser)
{
    if (!IsRoot())
        GTEST_SKIP() << "only root can become another user";
    TempFolder folder;
    ::chmod(folder.Path().c_str(), 0777);
    const std::string target = folder / "mine.bmp";
    WriteWholeFile(target, kOld);
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    ::chmod(target.c_str(), 0444);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const bool refused = Save(target, {}) == "Cannot create file \"" + target + "\". Permission denied";
        const bool replaced = Save(target, {ReadOnlyTarget::Replace, TemporaryFile::Anonymous}).empty();
        ::_exit(refused && replaced ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(ReadWholeFile(target), kNew);
    const struct stat info = StatOf(target);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
}

namespace {

constexpr uid_t kNobody = 65534;

// One target of a save the program makes of its own accord, as user nobody:
// how it is made (by root) and what the save does.
struct OwnFileCase {
    const char* name;
    std::function<void(const TempFolder&)> make; // makes "a.ini" and what it leads to
    Initiative initiative;
    const char* refusal; // part of the reason; nullptr: the save goes through
};

void MakeFile(const std::string& path, uid_t owner)
{
    WriteWholeFile(path, kOld);
    ::chown(path.c_str(), owner, owner);
    ::chmod(path.c_str(), 0666); // writable for anyone: only ownership may stop the save
}

void MakeLink(const std::string& target, const std::string& link, uid_t owner)
{
    std::filesystem::create_symlink(target, link);
    ::lchown(link.c_str(), owner, owner);
}

const OwnFileCase kOwnFileCases[] = {
    {"own_file", [](const TempFolder& f) { MakeFile(f / "a.ini", kNobody); }, Initiative::Program, nullptr},
    {"new_file", [](const TempFolder&) {}, Initiative::Program, nullptr},
    {"own_link_to_own_file",
     [](const TempFolder& f) {
         MakeFile(f / "real.ini", kNobody);
         MakeLink(f / "real.ini", f / "a.ini", kNobody);
     },
     Initiative::Program, nullptr},
    {"own_link_to_roots_file",
     [](const TempFolder& f) {
         MakeFile(f / "shadow", 0);
         MakeLink(f / "shadow", f / "a.ini", kNobody);
     },
     Initiative::Program, "It is a link to a file of another user (user 0)"},
    {"roots_link_to_own_file",
     [](const TempFolder& f) {
         MakeFile(f / "real.ini", kNobody);
         MakeLink(f / "real.ini", f / "a.ini", 0);
     },
     Initiative::Program, "It is a link that another user made (user 0)"},
    {"roots_file", [](const TempFolder& f) { MakeFile(f / "a.ini", 0); }, Initiative::Program,
     "It belongs to another user (user 0)"},
    {"own_link_to_nothing", [](const TempFolder& f) { MakeLink(f / "missing", f / "a.ini", kNobody); },
     Initiative::Program, "It is a link to a file that does not exist"},
    {"user_named_link_to_roots_file",
     [](const TempFolder& f) {
         MakeFile(f / "shadow", 0);
         MakeLink(f / "shadow", f / "a.ini", kNobody);
     },
     Initiative::User, nullptr},
};

} // namespace

// A file the program writes of its own accord is written only when its user
// owns it and every link on the way; a file the user named follows links as
// always. Run as user nobody against root's files; it needs root to get there.
TEST(AtomicFile, OwnInitiativeSavesOnlyTheUsersOwnFiles)
{
    if (!IsRoot())
        GTEST_SKIP() << "only root can become another user";
    for (const OwnFileCase& c : kOwnFileCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ::chmod(folder.Path().c_str(), 0777);
        c.make(folder);
        const std::vector<std::string> before = folder.Names();
        const std::string target = folder / "a.ini";
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(2);
            const std::string error = Save(target, {ReadOnlyTarget::Refuse, TemporaryFile::Anonymous, c.initiative});
            const bool expected = c.refusal == nullptr ? error.empty()
                                                       : error.starts_with("Cannot create file \"" + target + "\". " +
                                                                           c.refusal);
            ::_exit(expected ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        if (c.refusal != nullptr) {
            EXPECT_EQ(folder.Names(), before);
            for (const std::string& name : before) {
                if (std::filesystem::is_regular_file(folder / name)) {
                    EXPECT_EQ(ReadWholeFile(folder / name), kOld) << name;
                }
            }
        } else {
            EXPECT_EQ(ReadWholeFile(target), kNew);
        }
    }
}

// Saves killed while writing (a batch ended by kill -9, with the named
// temporary files that survive it) leave their temporaries; the next save into
// the folder removes exactly those. Names that only resemble the pattern, a
// temporary of a running process, and anything but a lone regular file of the
// user's stay.
TEST(AtomicFile, NextSaveRemovesOnlyTheDeadTemporariesOfKilledSaves)
{
    TempFolder folder;
    const pid_t batch = ::fork();
    if (batch == 0) { // a batch with three saves under way when it is killed
        std::vector<std::unique_ptr<AtomicFile>> saves;
        for (const char* name : {"WLDFACE-12-0.pal", "WLDFACE-12-0.bmp", "UNIT-1A-0.bmp"}) {
            saves.push_back(std::make_unique<AtomicFile>(folder / name, AtomicFileOptions{ReadOnlyTarget::Refuse, TemporaryFile::Named}));
            WriteAll(*saves.back(), kNew);
        }
        ::raise(SIGKILL);
    }
    ::waitpid(batch, nullptr, 0);
    ASSERT_EQ(folder.Names().size(), 3u) << "each killed save left its temporary";
    const pid_t dead = [] {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    const std::string p = std::to_string(dead);
    std::vector<std::string> kept = {
        ".a.bmp.vxr-1-5.tmp",                   // its process (init) runs
        ".a.bmp.vxr-" + p + "-5.tmp.bak",       // more after the pattern
        "a.bmp.vxr-" + p + "-5.tmp",            // not hidden
        ".a.bmp.vxr-0" + p + "-5.tmp",          // not a process id as written
        ".a.bmp.vxr-" + p + "-x.tmp",           // no number
        ".vxr-" + p + "-5.tmp",                 // no target name
        ".a.bmp." + p + ".tmp",                 // another program's pattern
        "." + std::string(65, 'n') + ".vxr-" + p + "-5.tmp", // a longer name than is kept
        ".folder.vxr-" + p + "-5.tmp",          // a folder
        ".link.vxr-" + p + "-5.tmp",            // a link
        ".linked.vxr-" + p + "-5.tmp", "linked", // a file with a second name
        "d.bmp"};
    for (const std::string& name : kept) {
        if (name.starts_with(".folder"))
            std::filesystem::create_directory(folder / name);
        else if (name.starts_with(".link."))
            std::filesystem::create_symlink("d.bmp", folder / name);
        else if (name == "linked")
            std::filesystem::create_hard_link(folder / (".linked.vxr-" + p + "-5.tmp"), folder / name);
        else
            WriteWholeFile(folder / name, kOld);
    }
    EXPECT_EQ(Save(folder / "d.bmp", {}), "");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(folder.Names(), kept);
}
