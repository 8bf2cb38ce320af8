/*
 * Implements the streams over three kinds of storage. TStream builds its size, remaining bytes and
 * whole-buffer transfers only from the virtual Read, Write and Seek. The descriptor helpers do the
 * retrying, error capture and seeking that THandleStream forwards to. TFileStream opens its
 * descriptor before its base is built. TMemoryStream keeps its bytes and position in a vector and
 * an index.
 */
#include "platform/Stream.h"

#include "platform/Descriptor.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::int64_t TStream::Size()
{
    // The position is saved and put back after seeking to the end, so Size leaves it unchanged. On
    // a descriptor that cannot seek, such as a pipe, SeekDescriptor raises instead.
    const std::int64_t here = Position();
    const std::int64_t end = Seek(0, TSeekOrigin::soEnd);
    Seek(here, TSeekOrigin::soBeginning);
    return end;
}

std::int64_t TStream::Remaining()
{
    // A memory stream may be positioned past its end: size 10 and position 15 give 0, not -5.
    return std::max<std::int64_t>(0, Size() - Position());
}

void TStream::ReadBuffer(void* buffer, std::size_t count)
{
    // A zero count never calls Read and never raises, even on a stream that has ended.
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::size_t count)
{
    if (count != 0 && Write(buffer, count) != count)
        throw EWriteError(WriteErrorMessage());
}

std::string TStream::WriteErrorMessage() const
{
    return "Stream write error";
}

std::string FileErrorMessage(const char* operation, const std::string& fileName, int error)
{
    return std::string("Cannot ") + operation + " file \"" + fileName + "\". " + std::strerror(error);
}

std::size_t ReadDescriptor(int fd, void* buffer, std::size_t count, const std::string& name)
{
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, out + done, count - done);
        // An interrupted read is retried. End of file leaves the result short, and ReadBuffer
        // turns that into EReadError.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EReadError(FileErrorMessage("read", name, errno));
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return done;
}

std::size_t WriteDescriptor(int fd, const void* buffer, std::size_t count, int& error)
{
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(fd, in + done, count - done);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that takes 0 bytes sets no errno and would loop forever, so it stops with ENOSPC
        // as the reason.
        if (put <= 0) {
            error = put < 0 ? errno : ENOSPC;
            break;
        }
        done += std::size_t(put);
    }
    return done;
}

std::int64_t SeekDescriptor(int fd, std::int64_t offset, TSeekOrigin origin)
{
    const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                     : origin == TSeekOrigin::soCurrent   ? SEEK_CUR
                                                          : SEEK_END;
    // A negative descriptor is refused without calling lseek, and EBADF is reported.
    const off_t position = fd < 0 ? -1 : ::lseek(fd, off_t(offset), whence);
    if (position < 0)
        throw EStreamError(std::string("Stream seek error. ") + std::strerror(fd < 0 ? EBADF : errno));
    return std::int64_t(position);
}

std::size_t THandleStream::Read(void* buffer, std::size_t count)
{
    return ReadDescriptor(fd_, buffer, count, name_);
}

std::size_t THandleStream::Write(const void* buffer, std::size_t count)
{
    return WriteDescriptor(fd_, buffer, count, writeError_);
}

std::int64_t THandleStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    return SeekDescriptor(fd_, offset, origin);
}

std::string THandleStream::WriteErrorMessage() const
{
    // EIO stands in when no failed write recorded a reason.
    return FileErrorMessage("write", name_, writeError_ != 0 ? writeError_ : EIO);
}

namespace {

const char* KindOfFile(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "no regular file";
}

// O_NONBLOCK lets open() return at once even on a FIFO without a writer;
// fstat then judges the very file that would be read. A regular file never
// makes a read wait, so the flag is cleared again for the reads.
int OpenRegularFile(const std::string& fileName)
{
    // O_NOCTTY keeps a terminal named here from becoming the process's controlling terminal.
    TDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.Valid())
        throw EFOpenError(FileErrorMessage("open", fileName, errno));
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0)
        throw EFOpenError(FileErrorMessage("open", fileName, errno));
    if (!S_ISREG(info.st_mode))
        throw EFOpenError("Cannot open file \"" + fileName + "\". It is " + KindOfFile(info.st_mode) + ", not a file");
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw EFOpenError(FileErrorMessage("open", fileName, errno));
    return fd.Release();
}

int OpenFile(const std::string& fileName, TFileMode mode)
{
    if (mode == TFileMode::fmOpenRegular)
        return OpenRegularFile(fileName);
    if (mode == TFileMode::fmOpenRead) {
        const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw EFOpenError(FileErrorMessage("open", fileName, errno));
        return fd;
    }
    // Every mode other than the two read modes creates or truncates the file. The 0666 permissions
    // are narrowed by the umask.
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw EFCreateError(FileErrorMessage("create", fileName, errno));
    return fd;
}

} // namespace

// OpenFile runs before THandleStream is built. A failed open therefore throws before a stream
// exists, and the destructor never closes an invalid descriptor.
TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : THandleStream(OpenFile(fileName, mode), fileName)
{
}

TFileStream::~TFileStream()
{
    ::close(Handle());
}

std::size_t TMemoryStream::Read(void* buffer, std::size_t count)
{
    if (position_ >= data_.size())
        return 0;
    // Reads stop at the end: size 10, position 7 and count 5 copy 3 bytes.
    const std::size_t n = std::min(count, data_.size() - position_);
    std::memcpy(buffer, data_.data() + position_, n);
    position_ += n;
    return n;
}

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count)
{
    if (count == 0)
        return 0;
    // Writing past the end grows the vector, and the gap is zero-filled. Seeking to 20 in 10 bytes
    // and writing 2 gives 22 bytes, with bytes 10 to 19 zero.
    if (data_.size() < position_ + count)
        data_.resize(position_ + count);
    std::memcpy(data_.data() + position_, buffer, count);
    position_ += count;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    const std::int64_t base = origin == TSeekOrigin::soBeginning ? 0
                            : origin == TSeekOrigin::soCurrent   ? std::int64_t(position_)
                                                                 : std::int64_t(data_.size());
    const std::int64_t target = base + offset;
    if (target < 0)
        throw EStreamError("Stream seek error. Negative position");
    // The position is not capped at the size. Read then returns 0 until a write fills the gap.
    position_ = std::size_t(target);
    return target;
}

void TMemoryStream::LoadFromStream(TStream& source)
{
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    std::vector<std::uint8_t> bytes;
    for (;;) {
        const std::size_t had = bytes.size();
        // Each round grows by 1 MiB and trims to what arrived. A short piece ends the loop: 2.5
        // MiB arrives as 1, 1 and 0.5 MiB. ReadDescriptor fills a whole piece unless the file
        // ends.
        bytes.resize(had + kPiece);
        const std::size_t got = source.Read(bytes.data() + had, kPiece);
        bytes.resize(had + got);
        if (got < kPiece)
            break;
    }
    data_ = std::move(bytes);
    position_ = 0;
}
