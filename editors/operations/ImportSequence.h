// The steps of an import, shared by the window and vxr: the source is read
// and checked against the character as the game file's bytes hold it and,
// when it passes, stored in those bytes, with the report of what the game's
// 32 steps did to its colours. Each caller reads the source its own way and
// tells the user of a refusal its own way.
#pragma once

#include "editors/game/BinLayout.h"
#include "editors/game/FileCheck.h"

#include <cstdint>
#include <functional>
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

// Reads a BMP or PNG file (told by its first bytes) as TReadBitmap does; only
// a regular file is read. Gives what the PNG reader reports of alpha.
TPictureRead ReadImportPicture(const std::string& path, TQvDIB& bitmap, TTransparentPixels& transparent,
                               const TDeclaredSize& characterSize);

// Decodes the character, reads the bitmap with read, checks it as the choices
// say and stores it when it passes.
TImportDone ImportBitmapInto(const TImportTarget& target, const TBitmapChoices& choices, const TReadBitmap& read);
// Reads the palette file, in any format PaletteFormats knows, and stores its
// first 16 colours as the palette slot. The file is told by its content; a
// refusal says what the file is.
TImportDone ImportPaletteInto(const TImportTarget& target, const std::string& path);

struct TNewArt;
struct TNewArtOptions;
struct TRgbaPixels;
// New art for the target: the picture reduced as the options say (NewArt),
// then renumbered into the slot's palette as the game shows it, so that every
// colour the palette has keeps its index (KeepIndexMeanings).
TNewArt ReduceNewArtFor(const TImportTarget& target, const TRgbaPixels& picture, const TNewArtOptions& options);
// Stores new art already reduced (ReduceNewArtFor): its pixels as the
// character's and its palette as the slot's. The picture must have the
// character's size.
TImportDone ImportNewArtInto(const TImportTarget& target, const TNewArt& art);
