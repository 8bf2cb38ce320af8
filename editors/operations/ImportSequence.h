// The steps of an import, shared by the window and vxr: the source is read
// and checked against the character as the game file's bytes hold it and,
// when it passes, stored in those bytes, with the report of what the game's
// 32 steps did to its colours. Each caller reads the source its own way and
// tells the user of a refusal its own way.
#pragma once

#include "editors/game/BinLayout.h"
#include "editors/game/FileCheck.h"
#include "editors/operations/FileRouting.h"
#include "pictures/RgbaPixels.h"
#include "platform/Stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

struct TPictureRead;
struct TTransparentPixels;
struct TDeclaredSize;

// One character and palette slot of a game file's bytes.
struct TImportTarget {
    const TBinLayout& Layout;
    std::span<std::uint8_t> Bytes;
    int Character;
    int Slot;
};

// How a picture meets the character. Auto is the one rule of every way in: a
// 16-colour picture (4-bit, or 8-bit with a 16-entry table, compressed or
// not) brings its indices and its colours, as "Import BMP..." takes it; any
// other picture is matched by colour to the chosen palette, which stays.
// Matched matches whatever the picture ("Import BMP (match palette)...").
enum class TBitmapFit { Auto, Matched };

// The answer to the palette order question.
enum class TOrderChoice { Renumber, AsIs, Cancel };

inline constexpr const char* kKeepOrderQuestion = "Keep the palette's order and renumber the pixels?";
inline constexpr int kBitmapOrderDeclined = -24;

struct TBitmapChoices {
    TBitmapFit Fit = TBitmapFit::Auto;
    // Asked when a 16-colour picture's colours, rounded to the game's steps,
    // are the chosen palette's in another order: importing it as it is would
    // give the character's other palettes, which share its indices, other
    // colours. Given the whole question; Renumber keeps the palette and gives
    // each pixel the palette's index of its colour.
    std::function<TOrderChoice(const std::string& question)> AskOrder;
    // With matching, fully transparent pixels (of a PNG) take index 0.
    bool TransparentIndex0 = false;
};

// What an import did: refused, with the bytes unchanged, or stored. The
// report is empty when no stored colour was rounded; a matched bitmap stores
// no colour. How says how the pixels came in when not as they are (", colours
// matched"); Notes are remarks for the status ("; 5 pixels have ...").
struct TImportDone {
    TCheck Check;
    std::string RoundingReport;
    std::string How;
    std::string Notes;
    std::string Warning; // what the user should know of a source taken in part
};

// Reads the picture, taking it as the character's size asks (a picture whose
// header declares another size raises EPictureSize); a PNG's fully
// transparent pixels go into transparent.
using TReadBitmap =
    std::function<void(TQvDIB& bitmap, TTransparentPixels& transparent, const TDeclaredSize& characterSize)>;

// A file brought to an import, opened once: every reader reads the same open
// file, so it cannot change between them, and its kind is told from its first
// bytes and size by the one table of every format's own test (RecogniseBytes).
struct TSourceFile {
    std::string Path;
    std::unique_ptr<TFileStream> Stream;
    TFileKind Kind = TFileKind::Unknown;
};
// Opens the file (only a regular file: a FIFO or device would hold the
// program) and tells its kind. Raises the platform's file error when it
// cannot be opened.
TSourceFile OpenSourceFile(const std::string& path);

// The import a source file gets: its own kind's (a picture the bitmap
// import, a palette the palette import), or expected for a file of no known
// kind, whose reader then refuses it with its own text; nothing for a game
// file.
std::optional<TImportKind> ImportKindFor(const TSourceFile& source, TImportKind expected);

inline constexpr int kImportOfGameFile = -25;
// The one import of a file, whichever way it came (a dialog, a drop, vxr): a
// picture into the character by the choices (ImportBitmapInto), a palette
// into the slot (ImportPaletteInto); a game file is refused ("The file is a
// UNIT.BIN game file, not a picture or palette"). read, when given, receives
// what the picture reader reports of alpha.
TImportDone ImportFileInto(const TImportTarget& target, TSourceFile& source, TImportKind expected,
                           const TBitmapChoices& choices, TPictureRead* read = nullptr);

// Decodes the character, reads the bitmap with read, checks it as the choices
// say and stores it when it passes.
TImportDone ImportBitmapInto(const TImportTarget& target, const TBitmapChoices& choices, const TReadBitmap& read);
// Reads the palette file, in any format PaletteFormats knows, and stores its
// first 16 colours as the palette slot. The file is told by its content; a
// refusal says what the file is.
TImportDone ImportPaletteInto(const TImportTarget& target, TSourceFile& source);
TImportDone ImportPaletteInto(const TImportTarget& target, const std::string& path);

struct TNewArt;
struct TNewArtOptions;
// The picture of new art from the source, of the character's size: refused
// with both sizes when it has another.
struct TArtSource {
    TCheck Check;
    TRgbaPixels Picture;
};
TArtSource ReadArtSource(const TImportTarget& target, TSourceFile& source);

// New art for the target: the picture reduced as the options say (NewArt),
// then renumbered into the slot's palette as the game shows it, so that every
// colour the palette has keeps its index (KeepIndexMeanings).
TNewArt ReduceNewArtFor(const TImportTarget& target, const TRgbaPixels& picture, const TNewArtOptions& options);
// Stores new art already reduced (ReduceNewArtFor): its pixels as the
// character's and its palette as the slot's. The picture must have the
// character's size.
TImportDone ImportNewArtInto(const TImportTarget& target, const TNewArt& art);
