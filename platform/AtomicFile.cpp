#include "platform/AtomicFile.h"

#include "platform/Descriptor.h"
#include "platform/Exceptions.h"
#include "platform/SignalCleanup.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kMaxLinks = 40; // as many as the kernel follows in one path
constexpr int kNameAttempts = 100;
constexpr std::size_t kKeptNameBytes = 64;
constexpr std::string_view kTemporaryMark = ".vxr-";
constexpr std::string_view kTemporaryEnd = ".tmp";

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void RefuseTarget(const std::string& name, int error)
{
    throw EFCreateError(FileErrorMessage("create", name, error));
}

// The target of one link, relative to the link's folder.
std::string LinkTarget(const std::string& name, const std::string& link)
{
    std::string text(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
    if (length < 0 || length >= PATH_MAX)
        RefuseTarget(name, length < 0 ? errno : ENAMETOOLONG);
    text.resize(std::size_t(length));
    return !text.empty() && text.front() == '/' ? text : FolderOf(link) + "/" + text;
}

// The missing file that a chain of links ends in; the name itself when it is
// no link.
std::string FollowDanglingLinks(const std::string& name)
{
    std::string path = name;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        path = LinkTarget(name, path);
    }
    RefuseTarget(name, ELOOP);
}

[[noreturn]] void RefuseForeign(const std::string& name, const std::string& why)
{
    throw EFCreateError("Cannot create file \"" + name + "\". " + why +
                        ", and the program writes of its own accord only files its user owns; it is left as it is");
}

// A file the program writes of its own accord: nothing yet, or a regular file
// of the user's reached through links of the user's only. Whoever may put a
// link beside the program must not make it overwrite another user's file.
void RequireOwnFile(const std::string& name)
{
    const uid_t user = ::geteuid();
    std::string path = name;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            if (hop == 0)
                return; // a new file, or one the save itself refuses with the reason
            RefuseForeign(name, "It is a link to a file that does not exist");
        }
        const std::string owner = " (user " + std::to_string(info.st_uid) + ")";
        if (S_ISLNK(info.st_mode) && info.st_uid != user)
            RefuseForeign(name, "It is a link that another user made" + owner);
        if (!S_ISLNK(info.st_mode) && info.st_uid != user)
            RefuseForeign(name, (hop == 0 ? "It belongs to another user" : "It is a link to a file of another user") + owner);
        if (!S_ISLNK(info.st_mode) && !S_ISREG(info.st_mode))
            RefuseForeign(name, "It is not a regular file");
        if (!S_ISLNK(info.st_mode))
            return;
        path = LinkTarget(name, path);
    }
    RefuseTarget(name, ELOOP);
}

struct ResolvedTarget {
    std::string path; // the file itself: a regular file with its links followed
    bool exists = false;
    struct stat info {};
};

// What the name stands for. Anything but a regular file keeps the name as
// given: opening it follows every link, those of /proc included.
ResolvedTarget Resolve(const std::string& name)
{
    ResolvedTarget target{name};
    if (::stat(name.c_str(), &target.info) != 0) {
        if (errno != ENOENT)
            RefuseTarget(name, errno);
        target.path = FollowDanglingLinks(name);
        return target;
    }
    target.exists = true;
    struct stat link {};
    if (S_ISREG(target.info.st_mode) && ::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(name.c_str(), resolved) == nullptr)
            RefuseTarget(name, errno);
        target.path = resolved;
    }
    return target;
}

// 0 when the user may write the existing file, else the reason.
int WriteRefusal(const std::string& path, const struct stat& info)
{
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;
    // access(2) lets root write every file; the file's own mode still says
    // whether it is meant to be written.
    if (::geteuid() == 0 && (info.st_mode & S_IWUSR) == 0)
        return EACCES;
    return 0;
}

// A hidden name beside the target: ".NAME.vxr-PID-NUMBER.tmp". At most 64
// bytes of the target's name are kept, so that the temporary name fits
// wherever the target's does; the process id tells a later save whether its
// maker still runs.
std::string TemporaryName(const std::string& folder, const std::string& target)
{
    thread_local std::mt19937 random{std::random_device{}()};
    return folder + "/." + NameOf(target).substr(0, kKeptNameBytes) + std::string(kTemporaryMark) +
           std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000000u) + std::string(kTemporaryEnd);
}

// Digits only, no leading zero, at most maxDigits of them.
bool ParseNumber(std::string_view text, std::size_t maxDigits, long& value)
{
    if (text.empty() || text.size() > maxDigits || text.front() == '0')
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

struct DirectoryClose {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

// True when no process of that id runs (one of another user's still counts).
bool ProcessGone(long pid)
{
    return pid != ::getpid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Removes the temporary files in folder that a killed or crashed save of the
// user's left: exactly this class's names, regular files of the user's with
// no other link, whose process is gone. Anything else stays.
void RemoveDeadTemporaries(const std::string& folder)
{
    const std::unique_ptr<DIR, DirectoryClose> listing(::opendir(folder.c_str()));
    if (!listing)
        return;
    const int fd = ::dirfd(listing.get());
    while (const dirent* entry = ::readdir(listing.get())) {
        long pid = 0;
        struct stat info {};
        if (!IsTemporaryName(entry->d_name, pid) || ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1 && ProcessGone(pid))
            ::unlinkat(fd, entry->d_name, 0);
    }
}

// Sweeps each folder once per process: a batch saving thousands of files into
// one folder reads it once.
void SweepFolderOnce(const std::string& folder)
{
    static std::mutex mutex;
    static std::set<std::string> swept;
    const std::lock_guard lock(mutex);
    if (swept.insert(folder).second)
        RemoveDeadTemporaries(folder);
}

// An anonymous file is linked in through /proc, so it is only made where /proc is.
bool CanLinkAnonymousFiles()
{
    return ::access("/proc/self/fd", X_OK) == 0;
}

bool AnonymousFilesRefused(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Copies all of from (read from its start) into to at its position; 0 or errno.
int CopyContent(int from, int to)
{
    if (::lseek(from, 0, SEEK_SET) != 0 || ::lseek(to, 0, SEEK_SET) != 0)
        return errno;
    std::vector<char> buffer(std::size_t{1} << 18);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? errno : 0;
        int error = 0;
        if (WriteDescriptor(to, buffer.data(), std::size_t(got), error) != std::size_t(got))
            return error;
    }
}

// The whole content of fd, read from its start; the error when it cannot be read.
int ReadContent(int fd, std::int64_t size, std::vector<char>& content)
{
    content.resize(std::size_t(size));
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t got = ::pread(fd, content.data() + done, content.size() - done, off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? errno : EIO;
        done += std::size_t(got);
    }
    return 0;
}

// Puts content back as the whole of fd; true when it is all there again.
bool RestoreContent(int fd, const std::vector<char>& content)
{
    int error = 0;
    return ::lseek(fd, 0, SEEK_SET) == 0 &&
           WriteDescriptor(fd, content.data(), content.size(), error) == content.size() &&
           ::ftruncate(fd, off_t(content.size())) == 0 && ::fsync(fd) == 0;
}

// A rename or link is only durable once the folder itself is flushed. A folder
// that cannot be flushed (some file systems refuse) does not undo the save.
void FlushFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Whether the file system of fd commits metadata in one ordered journal, so
// that flushing a folder also makes durable the sizes and blocks of files
// written before (ext4, XFS): there the content of a batch only needs to be
// written, not flushed with its own journal commit (AtomicFile.h).
bool JournalsInOrder(int fd)
{
    constexpr long kExt4 = 0xEF53;
    constexpr long kXfs = 0x58465342;
    struct statfs info {};
    return ::fstatfs(fd, &info) == 0 && (long(info.f_type) == kExt4 || long(info.f_type) == kXfs);
}

constexpr unsigned kWriteAndWait = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;

} // namespace

bool IsTemporaryName(const std::string& name, long& pid)
{
    const std::string_view text(name);
    if (text.size() < 2 || text.front() != '.' || !text.ends_with(kTemporaryEnd))
        return false;
    const std::size_t mark = text.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark < 2 || mark - 1 > kKeptNameBytes)
        return false;
    const std::string_view numbers = text.substr(mark + kTemporaryMark.size(),
                                                 text.size() - kTemporaryEnd.size() - mark - kTemporaryMark.size());
    const std::size_t dash = numbers.find('-');
    long random = 0;
    return dash != std::string_view::npos && ParseNumber(numbers.substr(0, dash), 10, pid) && pid <= INT_MAX &&
           (numbers.substr(dash + 1) == "0" || ParseNumber(numbers.substr(dash + 1), 9, random));
}

AtomicFile::AtomicFile(const std::string& target, AtomicFileOptions options)
    : name_(target), flush_(options.flush), keepExisting_(options.existing == ExistingTarget::Keep)
{
    if (options.initiative == Initiative::Program)
        RequireOwnFile(target);
    struct stat any {};
    if (keepExisting_ && ::lstat(target.c_str(), &any) == 0)
        throw ETargetExists(FileErrorMessage("create", name_, EEXIST));
    ResolvedTarget resolved = Resolve(target);
    target_ = std::move(resolved.path);
    existed_ = resolved.exists;
    original_ = resolved.info;
    if (existed_ && !S_ISREG(original_.st_mode)) {
        strategy_ = Strategy::WriteInto;
        fd_ = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0)
            RefuseTarget(name_, errno);
        return;
    }
    if (existed_ && options.readOnly == ReadOnlyTarget::Refuse)
        if (const int refusal = WriteRefusal(target_, original_))
            RefuseTarget(name_, refusal);
    SweepFolderOnce(FolderOf(target_));
    if (existed_ && original_.st_nlink > 1) {
        strategy_ = Strategy::UpdateInPlace;
        // Read too, so that a failed copy can be undone; a file its user may
        // write but not read is updated without that.
        targetFd_ = ::open(target_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (targetFd_ < 0 && errno == EACCES)
            targetFd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (targetFd_ < 0)
            RefuseTarget(name_, errno);
    }
    try {
        OpenTemporary(options.temporary);
    } catch (...) {
        Discard();
        throw;
    }
}

AtomicFile::~AtomicFile()
{
    Discard();
}

void AtomicFile::OpenTemporary(TemporaryFile kind)
{
    const std::string folder = FolderOf(target_);
    if (kind == TemporaryFile::Anonymous && CanLinkAnonymousFiles()) {
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            return;
        if (!AnonymousFilesRefused(errno))
            RefuseTarget(name_, errno);
    }
    // The signal handler may run after the program changed its folder.
    std::error_code ignored;
    const std::string absolute = std::filesystem::absolute(folder, ignored).string();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string path = TemporaryName(absolute.empty() ? folder : absolute, target_);
        const BlockedSignals blocked; // no signal between creating and registering
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporary_ = path;
            signalSlot_ = RemoveOnSignal(path);
            return;
        }
        if (errno != EEXIST)
            RefuseTarget(name_, errno);
    }
    RefuseTarget(name_, EEXIST);
}

void AtomicFile::Discard()
{
    if (targetFd_ >= 0)
        ::close(std::exchange(targetFd_, -1));
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) {
        const BlockedSignals blocked;
        ::unlink(temporary_.c_str());
        CancelRemoveOnSignal(std::exchange(signalSlot_, -1));
        temporary_.clear();
    }
}

std::size_t AtomicFile::Read(void*, std::size_t)
{
    return 0;
}

std::size_t AtomicFile::Write(const void* buffer, std::size_t count)
{
    if (fd_ < 0 || writeErrno_ != 0)
        return 0;
    return WriteDescriptor(fd_, buffer, count, writeErrno_);
}

std::int64_t AtomicFile::Seek(std::int64_t offset, TSeekOrigin origin)
{
    return SeekDescriptor(fd_, offset, origin);
}

std::string AtomicFile::WriteErrorMessage() const
{
    return FileErrorMessage("write", name_, writeErrno_ != 0 ? writeErrno_ : EBADF);
}

void AtomicFile::Fail(int error)
{
    Discard();
    throw EWriteError(FileErrorMessage("write", name_, error));
}

void AtomicFile::Fail(const std::string& reason)
{
    Discard();
    throw EWriteError("Cannot write file \"" + name_ + "\". " + reason);
}

void AtomicFile::Commit()
{
    if (committed_ || fd_ < 0)
        Fail("The file was already saved or discarded");
    if (writeErrno_ != 0)
        Fail(writeErrno_);
    switch (strategy_) {
    case Strategy::Replace: CommitReplacement(); break;
    case Strategy::UpdateInPlace: CommitInPlace(); break;
    case Strategy::WriteInto: CommitWriteInto(); break;
    }
    committed_ = true;
    Discard(); // closes what is left open; an in-place update's temporary goes
}

// The temporary file complete as it will take the target's place: its owner
// and mode and, when saved on its own, its content flushed.
void AtomicFile::FinishReplacement()
{
    if (finished_)
        return;
    if (existed_)
        KeepOwnerAndMode();
    if (flush_ == FlushTiming::EachFile && ::fsync(fd_) != 0)
        Fail(errno);
    finished_ = true;
}

void AtomicFile::CommitReplacement()
{
    FinishReplacement();
    {
        // The old file opened without access while the new one takes its
        // name: the rename then only drops a name, and the old file's blocks
        // are freed when this closes, after the rename rather than inside it.
        const TDescriptor old(::open(target_.c_str(), O_PATH | O_CLOEXEC));
        const BlockedSignals blocked; // the file is linked in whole or not at all
        if (keepExisting_) {
            CreateOnly();
        } else if (temporary_.empty()) {
            LinkIn();
        } else {
            if (::rename(temporary_.c_str(), target_.c_str()) != 0)
                Fail(errno);
            temporary_.clear();
            CancelRemoveOnSignal(std::exchange(signalSlot_, -1));
        }
    }
    if (flush_ == FlushTiming::EachFile)
        FlushFolder(FolderOf(target_));
}

void AtomicFile::FlushWritten(const std::vector<AtomicFile*>& batch)
{
    std::vector<AtomicFile*> replacements;
    for (AtomicFile* file : batch)
        if (file->strategy_ == Strategy::Replace && file->fd_ >= 0) {
            file->FinishReplacement();
            replacements.push_back(file);
        }
    // Every file's writing started before any is waited for: the disk then
    // takes them as one stream.
    std::vector<AtomicFile*> others;
    for (AtomicFile* file : replacements)
        if (!JournalsInOrder(file->fd_) || ::sync_file_range(file->fd_, 0, 0, SYNC_FILE_RANGE_WRITE) != 0)
            others.push_back(file);
    for (AtomicFile* file : replacements)
        if (std::find(others.begin(), others.end(), file) == others.end() &&
            ::sync_file_range(file->fd_, 0, 0, kWriteAndWait) != 0)
            file->Fail(errno);
    std::set<dev_t> flushed;
    for (AtomicFile* file : others) {
        struct stat info {};
        if (::fstat(file->fd_, &info) != 0)
            file->Fail(errno);
        if (flushed.insert(info.st_dev).second && ::syncfs(file->fd_) != 0)
            file->Fail(errno);
    }
}

void AtomicFile::FlushFolders(const std::vector<AtomicFile*>& batch)
{
    std::set<std::string> folders;
    for (const AtomicFile* file : batch)
        if (file->strategy_ == Strategy::Replace && file->committed_)
            folders.insert(FolderOf(file->target_));
    for (const std::string& folder : folders)
        FlushFolder(folder);
}

// Links the finished anonymous file in. A new target takes it directly; an
// existing one cannot be linked over, so it is linked under a temporary name
// and renamed over the target.
void AtomicFile::LinkIn()
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (!existed_ && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string temporary = TemporaryName(FolderOf(target_), target_);
        // Nothing between these two calls: a kill between them is what could
        // leave the temporary name behind.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            Fail(errno);
        }
        if (::rename(temporary.c_str(), target_.c_str()) == 0)
            return;
        const int error = errno;
        ::unlink(temporary.c_str());
        Fail(error);
    }
    Fail(EEXIST);
}

// Gives the finished file its name only while nothing stands there: link(2)
// and renameat2's RENAME_NOREPLACE both refuse an existing name atomically.
void AtomicFile::CreateOnly()
{
    int error = 0;
    if (temporary_.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) != 0)
            error = errno;
    } else {
#ifdef RENAME_NOREPLACE
        if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) != 0)
            error = errno;
#else // a C library without renameat2 links instead, which refuses an existing name too
        error = EINVAL;
#endif
        // A file system without RENAME_NOREPLACE still links without replacing.
        if (error == EINVAL && ::link(temporary_.c_str(), target_.c_str()) == 0)
            error = 0, ::unlink(temporary_.c_str());
        if (error == 0) {
            temporary_.clear();
            CancelRemoveOnSignal(std::exchange(signalSlot_, -1));
        }
    }
    if (error == EEXIST) {
        Discard();
        throw ETargetExists(FileErrorMessage("create", name_, EEXIST));
    }
    if (error != 0)
        Fail(error);
}

// Owner and group as far as the process may set them: root keeps both, anyone
// else at most a group of their own. Changing the owner clears the set-ID
// bits; they come back only when the file kept both owner and group.
void AtomicFile::KeepOwnerAndMode()
{
    mode_t mode = original_.st_mode & 07777;
    if (::fchown(fd_, original_.st_uid, original_.st_gid) != 0) {
        [[maybe_unused]] const int groupKept = ::fchown(fd_, uid_t(-1), original_.st_gid);
        mode &= ~mode_t(S_ISUID | S_ISGID);
    }
    if (::fchmod(fd_, mode) != 0)
        Fail(errno);
}

void AtomicFile::CommitInPlace()
{
    struct stat written {};
    if (::fstat(fd_, &written) != 0 || ::fsync(fd_) != 0)
        Fail(errno);
    // The blocks of the new size are taken before the file is touched, so a
    // full disk is found while the old content is still whole.
    if (written.st_size > 0 && ::fallocate(targetFd_, FALLOC_FL_KEEP_SIZE, 0, written.st_size) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        Fail(errno);
    // The old content is kept aside, so that a copy that fails halfway is
    // undone rather than leaving the file partly new.
    struct stat now {};
    std::vector<char> old;
    if (::fstat(targetFd_, &now) != 0)
        Fail(errno);
    const bool readable = (::fcntl(targetFd_, F_GETFL) & O_ACCMODE) == O_RDWR;
    if (const int error = readable ? ReadContent(targetFd_, now.st_size, old) : 0)
        Fail(error);
    int error = 0;
    {
        const BlockedSignals blocked; // no Ctrl-C halfway through the copy
        error = CopyContent(fd_, targetFd_);
        if (error == 0 && ::ftruncate(targetFd_, written.st_size) != 0)
            error = errno;
    }
    if (error == 0 && ::fsync(targetFd_) != 0)
        error = errno;
    if (error == 0)
        return;
    if (!readable)
        Fail(std::string(std::strerror(error)) + "; the file cannot be read to put its old content back, so it may be partly new");
    if (!RestoreContent(targetFd_, old))
        Fail(std::string(std::strerror(error)) + "; putting the old content back failed too, so the file may be partly new");
    Fail(error);
}

void AtomicFile::CommitWriteInto()
{
    if (::close(std::exchange(fd_, -1)) != 0)
        Fail(errno);
}
