/*
 * Reads the first bytes of a file and writes whole files through AtomicFile, whose Commit puts the
 * new bytes in place. The bitmap helpers serialise a picture into memory before that write.
 */
#include "editors/FileWrite.h"

#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "qvdib/QvDIB.h"

std::vector<std::uint8_t> ReadFileHead(const std::string& name, std::size_t limit)
{
    TFileStream in(name, TFileMode::fmOpenRead);
    return ReadFileHead(in, limit);
}

std::vector<std::uint8_t> ReadFileHead(TStream& in, std::size_t limit)
{
    std::vector<std::uint8_t> bytes(limit);
    // Shrinking to what Read returned means a file shorter than limit yields only its bytes.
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

std::vector<std::uint8_t> BitmapFileBytes(const TQvDIB& dib)
{
    TMemoryStream bytes;
    dib.SaveToStream(bytes);
    return bytes.Bytes();
}

int WriteBitmapFile(const std::string& name, const TQvDIB& dib)
{
    return WriteFileAtomically(name, BitmapFileBytes(dib));
}
