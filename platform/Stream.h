// Byte streams of the graphics framework: an abstract stream with whole-buffer
// reads and writes that fail loudly, a file stream and a memory stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
    virtual ~TStream() = default;

    // Reads or writes up to count bytes and says how many moved.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
    // Moves the position and returns the new one.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
    virtual std::int64_t Size();

    std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(std::int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
    // Bytes between the position and the end; 0 when the position is past the end.
    std::int64_t Remaining();

    // Whole-buffer transfers: EReadError "Stream read error" when the stream
    // ends early; EWriteError when it takes fewer bytes than given, with
    // WriteErrorMessage() as its text.
    void ReadBuffer(void* buffer, std::size_t count);
    void WriteBuffer(const void* buffer, std::size_t count);

protected:
    // "Stream write error"; streams over files name the file and the reason.
    virtual std::string WriteErrorMessage() const;
};

// The messages of failed file operations: the file's name and the system's
// reason, as "Cannot write file "name". No space left on device".
std::string FileErrorMessage(const char* operation, const std::string& fileName, int error);

// Descriptor transfers shared by the file-backed streams.
// Reads until count bytes arrived or the file ended; returns the bytes read.
// A failure raises EReadError "Cannot read file "name". reason".
std::size_t ReadDescriptor(int fd, void* buffer, std::size_t count, const std::string& name);
// Writes until count bytes are written or the system refuses; on a short write
// error is set to the reason (ENOSPC when none was given).
std::size_t WriteDescriptor(int fd, const void* buffer, std::size_t count, int& error);
// Moves the position; EStreamError "Stream seek error. reason" on failure.
std::int64_t SeekDescriptor(int fd, std::int64_t offset, TSeekOrigin origin);

// A stream over a descriptor that the caller owns, such as standard input or
// output; name is what error messages call it. Reads that fail raise (see
// ReadDescriptor); a write that fails comes back short, and WriteBuffer then
// raises EWriteError "Cannot write file "name". reason".
class THandleStream : public TStream {
public:
    THandleStream(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    int Handle() const { return fd_; }
    const std::string& FileName() const { return name_; }

protected:
    std::string WriteErrorMessage() const override;

private:
    int fd_;
    std::string name_;
    int writeError_ = 0; // errno of the last short write
};

// fmOpenRegular reads a file the user named without ever waiting on it: a
// FIFO without a writer would hold open() until one comes, a terminal or
// device holds read(). Anything but a regular file (a FIFO, a device, a
// folder, a socket) is refused before a byte is read.
enum class TFileMode { fmOpenRead, fmCreate, fmOpenRegular };

// A file opened for reading or created (truncated) for writing. The descriptor
// is closed by the destructor.
class TFileStream final : public THandleStream {
public:
    // EFOpenError "Cannot open file "name". reason" or
    // EFCreateError "Cannot create file "name". reason"; for fmOpenRegular
    // EFOpenError "Cannot open file "name". It is a FIFO, not a file" and the
    // like.
    TFileStream(const std::string& fileName, TFileMode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;
};

// A growable block of memory with a position, as the framework's memory stream.
class TMemoryStream final : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::span<const std::uint8_t> bytes) : data_(bytes.begin(), bytes.end()) {}

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t Size() override { return std::int64_t(data_.size()); }

    const std::vector<std::uint8_t>& Bytes() const { return data_; }
    // Replaces the content with everything source holds from its position to
    // its end, read in pieces: standard input, pipes and devices can neither
    // say their size nor seek. The position becomes 0.
    void LoadFromStream(TStream& source);

private:
    std::vector<std::uint8_t> data_;
    std::size_t position_ = 0;
};
