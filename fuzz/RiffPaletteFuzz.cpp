// Untrusted palette files through the RIFF palette reader. A file is either
// taken, and then the first 16 colours are the file's entries, or refused
// with code -1, one of the refusal texts, and the colours left as they were.
// Anything else escaping is a finding.
#include "editors/palettes/RiffPalette.h"
#include "qvdib/QvDIB.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool IsRefusalText(const std::string& text)
{
    return text == "\r\nInvalid file size." || text == "\r\nNot a RIFF standard PAL file" ||
           text == "\r\nPalette has <16 colors";
}

// One in-memory file for every input, named through /proc so that the reader
// opens it by name as it opens the user's file.
class MemoryFile {
public:
    MemoryFile() : fd_(::memfd_create("palette", MFD_CLOEXEC)), name_("/proc/self/fd/" + std::to_string(fd_)) {}
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& Hold(const std::uint8_t* data, std::size_t size)
    {
        Require(::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, data, size, 0) == ssize_t(size));
        return name_;
    }

private:
    int fd_;
    std::string name_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1024) // the reader looks at the first 88 bytes only
        return 0;
    static MemoryFile file;
    const std::string& name = file.Hold(data, size);
    TQvDIB dib;
    dib.SetBitCount(4);
    for (int i = 0; i < 16; ++i)
        dib.SetColors(i, RGB(std::uint8_t(i), 0x5A, std::uint8_t(255 - i)));
    const TCheck check = ReadRiffPalette(dib, name);
    if (!check.Passed()) {
        Require(check.Code == -1 && !check.Declined && IsRefusalText(check.Text));
        for (int i = 0; i < 16; ++i)
            Require(dib.GetColors(i) == RGB(std::uint8_t(i), 0x5A, std::uint8_t(255 - i)));
        return 0;
    }
    Require(check.Text.empty() && size >= kRiffPaletteFileSize);
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t* entry = data + 24 + 4 * i;
        Require(dib.GetColors(i) == RGB(entry[0], entry[1], entry[2]));
    }
    return 0;
}
