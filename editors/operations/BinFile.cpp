/*
 * Reads and saves a game file for every front end, with ReadGameFile producing the TGameFile that
 * SaveGameFile later works from. A read opens only a regular file and reads at most one byte past
 * the largest game file. It takes the layout from the byte count and the stamp from the open
 * descriptor. A save over the file read takes the file's lock when the read holds none, then
 * checks the stamp for another program's change, runs the save guard, keeps the backup and
 * replaces the file. A missing answer returns as a question with nothing written, and a finished
 * save over the read file moves its bytes and stamp forward.
 */
#include "editors/operations/BinFile.h"

#include "editors/game/FileWrite.h"
#include "editors/game/PathText.h"
#include "editors/operations/FileRouting.h"
#include "editors/operations/SaveGuard.h"
#include "platform/Stream.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

constexpr int kSaveBackupFailed = -27; // the backup could not be kept, so the file was not saved
constexpr int kSaveFailed = -28;       // writing the file failed; it is as it was
// Every lock taken here is given this patience along with its onWait, which is how the one second
// of the header's promise is passed on.
constexpr auto kLockPatience = std::chrono::seconds(1);

// Lets an Output that reaches the read file through another path count as a save over it; any
// error, such as a target that does not exist yet, counts as another file.
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code unknown; // a file that does not exist yet is another file
    return std::filesystem::equivalent(a, b, unknown);
}

// Another program wrote or replaced the file since it was read or saved. A
// file gone from disk has nothing to lose.
bool ChangedSince(const TGameFile& file)
{
    const std::optional<TFileStamp> now = StampOfFile(file.Path);
    // A stamp missing on either side never counts as a change, so a file gone from disk or read
    // without a stamp is simply saved.
    return file.Stamp && now && *now != *file.Stamp;
}

// A result holding only the question, with Check left default, so the caller can ask and call
// again.
TGameFileSaved Asking(TSaveQuestion kind, const std::string& question)
{
    TGameFileSaved saved;
    saved.Asks = kind;
    saved.Question = question;
    return saved;
}

TGameFileSaved Refused(TCheck check, TSaveFailure failure = TSaveFailure::None)
{
    TGameFileSaved saved;
    saved.Check = std::move(check);
    saved.Failure = failure;
    return saved;
}

} // namespace

TGameFileRead ReadGameFile(const std::string& path, const std::function<void()>& onWait)
{
    TGameFileRead read;
    read.File.Path = path;
    // The lock is taken before the file is opened, so the bytes read and a later save stand under
    // one lock.
    if (onWait)
        read.File.Lock.emplace(path, kLockPatience, onWait);
    // Only a regular file is read: a FIFO or device would hold the program.
    TFileStream in(path, TFileMode::fmOpenRegular);
    // Reading one byte past the larger layout lets a longer file show as too long rather than as
    // an exact match.
    read.File.Bytes = ReadFileHead(in, BinReadLimit());
    read.File.Layout = LayoutForFileSize(std::int64_t(read.File.Bytes.size()));
    // The stamp comes from the open handle, so it describes the bytes just read even if the path
    // is replaced afterwards.
    read.File.Stamp = StampOfDescriptor(in.Handle());
    // A refused read still returns the bytes and stamp it got.
    if (read.File.Layout == nullptr)
        read.Check = RefusedCheck(kBinSizeIncorrect, FileSizeIncorrect(read.File.Bytes.size()));
    return read;
}

std::string ReplaceChangedQuestion(const std::string& path)
{
    return FileNameOf(path) + " was changed by another program since it was opened. Replace it?";
}

TGameFileSaved SaveGameFile(TGameFile& file, const TGameFileSave& request)
{
    // Output "/games/./UNIT.BIN" over a read "/games/UNIT.BIN" is still overRead, so it gets the
    // change check and backup.
    const bool overRead = request.Output.empty() || SameFile(request.Output, file.Path);
    const std::string& target = request.Output.empty() ? file.Path : request.Output;
    std::optional<TFileLock> lock; // a window's save waits for a vxr run that holds the file
    if (overRead && !file.Lock)
        lock.emplace(file.Path, kLockPatience, [] {});
    // A save to another output skips the change check, since the read file is not touched.
    if (overRead && ChangedSince(file)) {
        if (!request.Answers.ReplaceChanged)
            return Asking(TSaveQuestion::ReplaceChanged, ReplaceChangedQuestion(file.Path));
        if (!*request.Answers.ReplaceChanged)
            return Refused(DeclinedCheck(kSaveChangedDeclined, FileNameOf(file.Path) +
                                                                   " was changed by another program since it was "
                                                                   "opened; it was not replaced"));
    }
    std::string unanswered;
    // With no answer given, the guard is told No and the question is kept, so the next check turns
    // it into a question instead of a refusal.
    const TCheck guard = CheckSaveTarget(target, false, [&](const std::string& question) {
        if (request.Answers.MakeWritable)
            return *request.Answers.MakeWritable;
        unanswered = question;
        return false;
    });
    if (!unanswered.empty())
        return Asking(TSaveQuestion::MakeWritable, unanswered);
    if (!guard.Passed())
        return Refused(guard);
    TGameFileSaved saved;
    if (overRead) {
        try {
            // The backup is written before the file is replaced and compares the read bytes with
            // the new ones, so an unchanged save keeps none.
            saved.Backup = KeepBackup(file.Path, file.Bytes, request.Bytes, request.Backup);
        } catch (const EStreamError& error) {
            return Refused(RefusedCheck(kSaveBackupFailed, error.Message() + SpaceNote(file.Path, file.Bytes.size()) +
                                                               "\r\n" + FileNameOf(file.Path) +
                                                               " was not saved: a save that changes it first keeps "
                                                               "the file as it was in a backup."),
                           TSaveFailure::Backup);
        }
    }
    // TryReplaceFile returns text only on failure; the read file's bytes and stamp then stay as
    // they were.
    if (const std::optional<std::string> failure = TryReplaceFile(target, request.Bytes))
        return Refused(RefusedCheck(kSaveFailed, *failure), TSaveFailure::Write);
    if (overRead) {
        file.Bytes.assign(request.Bytes.begin(), request.Bytes.end());
        // The stamp is taken afresh from disk, so the next save's change check starts from the
        // file this save wrote.
        file.Stamp = StampOfFile(file.Path);
    }
    return saved;
}
