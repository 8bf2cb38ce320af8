// The steps of an import, shared by the window and vxr: the source is read
// and checked against the character as the game file's bytes hold it and,
// when it passes, stored in those bytes, with the report of what the game's
// 32 steps did to its colours. Each caller reads the source its own way and
// tells the user of a refusal its own way.
#pragma once

#include "editors/BinLayout.h"
#include "editors/FileCheck.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

// One character and palette slot of a game file's bytes.
struct TImportTarget {
    const TBinLayout& Layout;
    std::span<std::uint8_t> Bytes;
    int Character;
    int Slot;
};

// How a bitmap meets the character: a 16-colour picture of its size that
// brings its colours too ("Import BMP..."), or one matched by colour to the
// chosen palette, which stays as it is ("Import BMP (match palette)...").
enum class TBitmapFit { AsIs, Matched };

// What an import did: refused, with the bytes unchanged, or stored. The
// report is empty when no stored colour was rounded; a matched bitmap stores
// no colour.
struct TImportDone {
    TCheck Check;
    std::string RoundingReport;
    std::string Warning; // what the user should know of a source taken in part
};

// Reads the bitmap and checks it against shown, the character as it is now.
using TReadBitmap = std::function<TCheck(TQvDIB& bitmap, const TQvDIB& shown)>;

// The check of a bitmap already read that the fit asks for: CheckBitmap or MatchBitmap.
TCheck CheckBitmapFit(TBitmapFit fit, TQvDIB& bitmap, const TQvDIB& shown);
// Decodes the character, reads and checks the bitmap with read, and stores it
// as the fit says when it passes.
TImportDone ImportBitmapInto(const TImportTarget& target, TBitmapFit fit, const TReadBitmap& read);
// Reads the palette file, in any format PaletteFormats knows, and stores its
// first 16 colours as the palette slot.
TImportDone ImportPaletteInto(const TImportTarget& target, const std::string& path);

struct TNewArt;
// Stores new art already reduced (NewArt): its pixels as the character's and
// its palette as the slot's. The picture must have the character's size.
TImportDone ImportNewArtInto(const TImportTarget& target, const TNewArt& art);
