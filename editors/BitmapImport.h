// Reading a bitmap that is to become a character's picture: as it is, when it
// holds 16 colours, or by matching every pixel's colour to the palette the
// character already has.
#pragma once

#include "editors/FileCheck.h"

#include <string>

class TQvDIB;

inline constexpr int kBitmapNotSixteenColours = -21;
inline constexpr int kBitmapWrongResolution = -22;
inline constexpr int kBitmapOutsidePalette = -23;

inline constexpr const char* kNotSixteenColours = "\r\nNot a 16 color bitmap.";
inline constexpr const char* kWrongResolution = "\r\nBitmap has wrong resolution.";

// Loads the BMP file into dib and tests it against the page picture ref:
// passed when it has 16 colours and ref's width and height, else refused with
// -21 or -22 and its text. A file the BMP reader refuses raises the reader's
// error.
//
// A 16-colour picture is a 4-bit one, or an uncompressed 8-bit one whose
// colour table has 16 entries and whose pixels all lie below 16: its indices
// are taken as they are, packed to 4 bits. Nothing is ever matched by colour,
// so 1- and 24-bit files are refused whatever their colour table holds.
TCheck LoadBitmapChecked(const std::string& name, TQvDIB& dib, const TQvDIB& ref);
// The tests of LoadBitmapChecked on a picture already in memory.
TCheck CheckBitmap(TQvDIB& dib, const TQvDIB& ref);
// Whether the picture is one of the 16-colour kinds above. Reading the rows
// of a compressed 8-bit picture raises the library's error.
bool HoldsSixteenColours(TQvDIB& dib);

// Loads the BMP file, in any format the reader accepts, and matches it to the
// palette of the page picture ref (see MatchBitmap).
TCheck LoadBitmapMatched(const std::string& name, TQvDIB& dib, const TQvDIB& ref);
// Palette matching: every pixel's colour, rounded to the game's steps, must
// be one of ref's 16 colours (as rounded); the pixel takes that colour's
// index, the lowest when a colour appears twice. When it passes, dib becomes
// a 4-bit picture of those indices with ref's colours. A picture of another
// size than ref is refused with -22, one with pixels outside the palette with
// -23 (whose text counts those pixels and names the first, from the
// top-left); dib is then unchanged.
TCheck MatchBitmap(TQvDIB& dib, const TQvDIB& ref);
