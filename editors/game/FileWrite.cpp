#include "editors/game/FileWrite.h"

#include "editors/game/PathText.h"
#include "pictures/PixelLimit.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "qvdib/QvDIB.h"

#include <cstdint>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Bytes free for this user in the file system of the folder; nothing when it
// cannot be asked. Root may also use the blocks kept back for it.
std::optional<std::uint64_t> FreeBytes(const std::string& folder)
{
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0)
        return std::nullopt;
    const std::uint64_t blocks = ::geteuid() == 0 ? info.f_bfree : info.f_bavail;
    const std::uint64_t blockSize = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    if (blockSize != 0 && blocks > UINT64_MAX / blockSize)
        return UINT64_MAX;
    return blocks * blockSize;
}

} // namespace

std::vector<std::uint8_t> ReadFileHead(const std::string& name, std::size_t limit)
{
    TFileStream in(name, TFileMode::fmOpenRead);
    return ReadFileHead(in, limit);
}

std::vector<std::uint8_t> ReadFileHead(TStream& in, std::size_t limit)
{
    std::vector<std::uint8_t> bytes(limit);
    bytes.resize(in.Read(bytes.data(), limit));
    return bytes;
}

void ReplaceFile(const std::string& name, std::span<const std::uint8_t> bytes, AtomicFileOptions options)
{
    AtomicFile out(name, options);
    // A short write is remembered, and Commit then raises with its reason.
    out.Write(bytes.data(), bytes.size());
    out.Commit();
}

int WriteFileAtomically(const std::string& name, std::span<const std::uint8_t> bytes)
{
    try {
        ReplaceFile(name, bytes);
    } catch (const EWriteError&) {
        return -1;
    }
    return 0;
}

std::optional<std::string> TryReplaceFile(const std::string& name, std::span<const std::uint8_t> bytes,
                                          AtomicFileOptions options)
{
    try {
        ReplaceFile(name, bytes, options);
    } catch (const EStreamError& error) { // the temporary file, the bytes or the replacement failed
        return error.Message() + SpaceNote(name, bytes.size());
    }
    return std::nullopt;
}

std::vector<std::uint8_t> BitmapFileBytes(const TQvDIB& dib)
{
    TMemoryStream bytes;
    dib.SaveToStream(bytes);
    return bytes.Bytes();
}

std::string SpaceNote(const std::string& name, std::size_t size)
{
    const std::optional<std::uint64_t> free = FreeBytes(FolderOf(name));
    if (!free || *free >= size)
        return {};
    return "\r\nA save writes the whole new file (" + Grouped(std::int64_t(size)) +
           " bytes) beside the old one before it takes the old one's place; the disk has " +
           Grouped(std::int64_t(*free)) + " bytes free.";
}
