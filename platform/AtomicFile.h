// Saving a file so that a failure, a full disk or an interrupted program never
// leaves it half-written, and so that saving never changes what the target is.
// Every file the programs write goes through here.
//
// What the target is decides how it is saved:
//
// - A regular file (or a new one) is replaced atomically. The bytes go to a
//   temporary file in the target's folder; only a complete file, flushed to
//   disk, takes the target's place by rename(2), and the folder is flushed
//   after. Until then, and after any failure, the previous file stays whole.
//   The new file keeps the old one's owner and group as far as the process
//   may set them (root keeps both; anyone else at most a group of their own)
//   and its permission bits; set-user and set-group-ID bits are kept only when
//   owner and group both were, so that a set-ID file never changes hands. A
//   new file gets 0666 less the umask. Extended attributes and ACLs are not
//   carried over.
// - A regular file with other hard links cannot be replaced: rename would
//   give only this name the new content. It is updated in place instead, and
//   so that a failed save cannot destroy it, in two steps: the new content is
//   first written whole to a temporary file and flushed, and the file's blocks
//   for the new size are reserved (fallocate(2) without changing the size);
//   only then is the content copied over the original, with the terminating
//   signals blocked, and the file cut to its new length. A failed write, a
//   full disk or a signal before the copy leaves the original untouched. The
//   old content is read into memory first, so that an error during the copy,
//   the cut or the flush puts it back; what remains is SIGKILL or a crash
//   during the copy, or a second error while putting it back (the refusal
//   then says so), which leave the file partly new. Owner, group and
//   permissions are untouched.
// - Anything else that exists (a FIFO, a character or block device, a pipe
//   reached through /dev/stdout) is opened and written straight into, as a
//   shell redirection would, and stays what it is. Bytes written before a
//   failure have then been delivered. Opening a FIFO waits for a reader.
// - A symbolic link is followed to the file it names, through any chain of
//   links; the link stays a link. A link to a file that does not exist yet
//   (dangling) creates that file.
//
// A file that exists and that the user may not write is refused with the
// system's reason ("Permission denied", "Read-only file system") unless the
// caller asks to replace it anyway. For anyone but root access(2) decides.
// Root may write every file, so for root the file's own mode decides: a file
// whose owner may not write it (0444, say) counts as read-only, as it does for
// its owner.
//
// A file the program writes of its own accord (its settings), rather than one
// the user named, is saved only when the user running the program owns it: a
// regular file of theirs, a new file, or a chain of links that they made
// ending in a regular file of theirs. Anything else (a link planted beside the
// program that points at another user's file, say) is refused with a reason
// and left as it is.
//
// The temporary file is anonymous wherever the file system allows it
// (O_TMPFILE): it has no name until it is complete, and a crash, SIGKILL
// included, leaves nothing behind. It is linked in under a short-lived
// temporary name and renamed over the target with the terminating signals
// blocked, since Linux cannot link a file over an existing name; only SIGKILL
// or a crash between those two calls could leave that complete copy beside the
// target. The old file is held open across them, so that the rename does not
// also free its blocks. Where O_TMPFILE is refused, a named temporary file is
// used instead: it is removed on every path out of this class, and SIGINT,
// SIGTERM or SIGHUP remove it before they end the process (SignalCleanup.h).
//
// A batch of replacements (the files of one export, a folder of converted
// pictures) is flushed together rather than file by file: two flushes per
// file, each waiting for the disk, cost more than writing small files does.
// What keeps each file whole on a crash is only the order of two facts: a
// file's content is on disk before its new name is. So the batch writes every
// temporary file (FlushTiming::Batch), gets all their content to the disk
// (FlushWritten), only then renames each over its target (Commit), and finally
// flushes each folder once (FlushFolders), which makes the renames durable. A
// crash before that last flush leaves each target either old or new, whole
// either way; a crash before the renames leaves every target old.
// FlushWritten on ext4 and XFS starts the writing of every file, then waits
// for each (sync_file_range(2)): their journal is one ordered log, so the
// folder's flush also commits the files' sizes and blocks, and the disk cache
// is flushed before that commit. Elsewhere it calls syncfs(2) once per file
// system, which also writes other programs' dirty files there: slower, as
// safe. Updates in place and writes into FIFOs or devices are flushed as they
// happen, batch or not.
//
// Temporary names are ".NAME.vxr-PID-NUMBER.tmp": at most 64 bytes of the
// target's name, the saving process's id and a random number, so any name the
// file system takes can be saved. The first save into a folder in a process
// removes the files of exactly that pattern that the user owns and whose
// process is no longer running: what a kill or crash left there before.
#pragma once

#include "platform/Exceptions.h"
#include "platform/Stream.h"

#include <string>
#include <vector>
#include <sys/stat.h>

// What a save does with an existing file that the user may not write.
enum class ReadOnlyTarget { Refuse, Replace };
// The temporary file of a replacement: anonymous where the file system allows
// it, or always named (what is used where it does not; tests ask for it).
enum class TemporaryFile { Anonymous, Named };
// Who chose the target: the user (a save dialog, a command's OUT), whose links
// are followed wherever they lead, or the program itself (its settings), which
// writes only its user's own files.
enum class Initiative { User, Program };

// When a replacement is flushed to disk: by Commit itself (the new file before
// the rename, the folder after it), or for a whole batch at once through
// FlushWritten and FlushFolders (see above).
enum class FlushTiming { EachFile, Batch };

// Whether a save may take the place of a file already at the name, or only
// create it: a backup that must never replace an older one is created only,
// and a file that appears at the name while it is written wins.
enum class ExistingTarget { Replace, Keep };

struct AtomicFileOptions {
    ReadOnlyTarget readOnly = ReadOnlyTarget::Refuse;
    TemporaryFile temporary = TemporaryFile::Anonymous;
    Initiative initiative = Initiative::User;
    FlushTiming flush = FlushTiming::EachFile;
    ExistingTarget existing = ExistingTarget::Replace;
};

// With ExistingTarget::Keep: something stands at the name already, or came
// there before the save was complete; nothing was changed.
VXR_DECLARE_EXCEPTION(ETargetExists, EFCreateError);

// True when name is one of this class's temporary names (".NAME.vxr-PID-NUMBER.tmp");
// pid is then the id of the process that made it.
bool IsTemporaryName(const std::string& name, long& pid);

class AtomicFile final : public TStream {
public:
    // Looks at the target, refuses it if need be and opens where the bytes go.
    // EFCreateError "Cannot create file "target". reason" when the target is
    // refused or the folder or target cannot be opened.
    explicit AtomicFile(const std::string& target, AtomicFileOptions options = {});
    // Discards the save unless Commit succeeded: the temporary file is removed
    // and the target is as it was (bytes written into a FIFO or device stay
    // delivered).
    ~AtomicFile() override;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Write-only: reads give nothing.
    std::size_t Read(void* buffer, std::size_t count) override;
    // A short write is remembered; such a file is never committed.
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

    // Completes the save as described above. On failure the save is discarded
    // and EWriteError "Cannot write file "target". reason" is raised.
    void Commit();

    // The file the save changes: the target with its links followed.
    const std::string& Target() const { return target_; }

    // For a batch saved with FlushTiming::Batch: every file written, none yet
    // committed. Gives each replacement its owner and mode and gets their
    // content to the disk (see above). EWriteError naming the first file whose
    // owner, mode or content fails; committing then could lose content.
    static void FlushWritten(const std::vector<AtomicFile*>& batch);
    // After the files of a batch are committed: makes their renames durable,
    // one flush per folder. A folder that cannot be flushed is not an error,
    // as for a single save.
    static void FlushFolders(const std::vector<AtomicFile*>& batch);

protected:
    std::string WriteErrorMessage() const override;

private:
    enum class Strategy { Replace, UpdateInPlace, WriteInto };

    void OpenTemporary(TemporaryFile kind);
    void CommitReplacement();
    void CreateOnly();
    void FinishReplacement();
    void CommitInPlace();
    void CommitWriteInto();
    void KeepOwnerAndMode();
    void LinkIn();
    void Discard();
    [[noreturn]] void Fail(int error);
    [[noreturn]] void Fail(const std::string& reason);

    std::string name_;   // as the caller gave it: what messages say
    std::string target_; // the file itself, links followed
    Strategy strategy_ = Strategy::Replace;
    struct stat original_ {}; // the target as it was, when it existed
    bool existed_ = false;
    int fd_ = -1;       // where the bytes go: the temporary file, or the target (WriteInto)
    int targetFd_ = -1; // UpdateInPlace: the target, opened for writing
    std::string temporary_; // the named temporary file, if one was needed
    int signalSlot_ = -1;   // its registration for removal on a signal
    int writeErrno_ = 0;    // errno of the first failed write; 0 while every byte arrived
    FlushTiming flush_ = FlushTiming::EachFile;
    bool keepExisting_ = false; // create only (ExistingTarget::Keep)
    bool finished_ = false; // owner, mode (and, one by one, the flush) done
    bool committed_ = false;
};
