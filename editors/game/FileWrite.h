// Reading a game file whole, and writing every file the editors produce so
// that a failed or interrupted save never destroys the file it replaces.
#pragma once

#include "platform/AtomicFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TQvDIB;

// At most limit bytes from the start of the file; fewer when it is shorter.
// EFOpenError when the file cannot be opened.
std::vector<std::uint8_t> ReadFileHead(const std::string& name, std::size_t limit);
// The same from the stream's position.
std::vector<std::uint8_t> ReadFileHead(TStream& in, std::size_t limit);

// Writes through a temporary file that replaces the target only once every
// byte is on disk, keeping the target's permissions; until then, and after
// any failure, the previous file stays whole. EFCreateError when the
// temporary file cannot be made, EWriteError (with the reason) when the bytes
// or the replacement fail. options say what becomes of a read-only target.
void ReplaceFile(const std::string& name, std::span<const std::uint8_t> bytes, AtomicFileOptions options = {});
// The same: 0 when the file was replaced, -1 when writing it failed.
// EFCreateError is still raised.
int WriteFileAtomically(const std::string& name, std::span<const std::uint8_t> bytes);
// The same, saying why a save failed instead of raising: nothing when the
// file was replaced, else the system's reason ("Cannot write file "name". No
// space left on device"), and when the disk lacks room for the whole new
// file, which a replacement writes beside the old one, how much it needs.
std::optional<std::string> TryReplaceFile(const std::string& name, std::span<const std::uint8_t> bytes,
                                          AtomicFileOptions options = {});

// When the disk at name has less room than a file of size bytes needs, which
// a replacement writes beside the old one: a line that says so and how much
// is free, after a line break; else empty.
std::string SpaceNote(const std::string& name, std::size_t size);

// The picture as a BMP file, as the library's writer gives it.
std::vector<std::uint8_t> BitmapFileBytes(const TQvDIB& dib);
