// Where a file goes: what it is, told by its content (a game file by its
// exact size, a picture by its signature, a palette by its header), and so the
// page it opens on or the import it gets. Decided here once, for the window's
// import dialogs, drop and recent files and for vxr.
#pragma once

#include "editors/game/BinLayout.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The game file a file of this size is, UNIT.BIN or WLDFACE.BIN by their
// exact sizes; nullptr for any other size.
const TBinLayout* LayoutForFileSize(std::int64_t size);

// How many bytes to read of a file that may be a game file: one more than the
// largest tells a longer file from an exact one.
std::size_t BinReadLimit();
inline constexpr const char* kFileSizeIncorrect = "\r\nFile size incorrect.";
// The refusal of a file that is no game file, from the bytes read of it (at
// most BinReadLimit): "\r\nFile size incorrect." and on the next line the
// file's size and the two sizes a game file has.
std::string FileSizeIncorrect(std::size_t bytesRead);

enum class TFileKind { Unknown, UnitBin, WldfBin, Bmp, Png, RiffPalette, JascPalette, GimpPalette, ActPalette };

// How many first bytes RecogniseBytes looks at: enough for every signature
// behind a byte-order mark.
inline constexpr std::size_t kRecognitionBytes = 32;

// What a file of size bytes that begins with head is, by the one table of
// every format's own test: a PNG or BMP by the picture readers' signatures, a
// palette by PaletteFormatOf (an Adobe colour table by its size), a game file
// by its exact size. A picture or palette wins over a game file's size, except
// that a game file may begin with "BM" by chance: at a game file's size, a BMP
// must also declare that size.
TFileKind RecogniseBytes(std::span<const std::uint8_t> head, std::int64_t size);

// What a refusal says the file is: "a PNG picture", "a JASC palette", "a
// UNIT.BIN game file", ...; "neither a picture, a palette nor a game file".
std::string FileKindText(TFileKind kind);

enum class TImportKind { Bitmap, Palette };

// The import a file of this kind gets: pictures the bitmap import, palettes
// the palette import; none for a game file or an unknown file.
std::optional<TImportKind> ImportKindOf(TFileKind kind);
