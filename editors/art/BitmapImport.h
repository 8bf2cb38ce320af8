// Reading a bitmap that is to become a character's picture: as it is, when it
// holds 16 colours, or by matching every pixel's colour to the palette the
// character already has. Every refusal keeps the original text on its first
// line and says on the next what was found.
#pragma once

#include "editors/game/FileCheck.h"

#include <string>

class TQvDIB;
struct TTransparentPixels;

inline constexpr int kBitmapNotSixteenColours = -21;
inline constexpr int kBitmapWrongResolution = -22;
inline constexpr int kBitmapOutsidePalette = -23;

inline constexpr const char* kNotSixteenColours = "\r\nNot a 16 color bitmap.";
inline constexpr const char* kWrongResolution = "\r\nBitmap has wrong resolution.";

// "\r\nBitmap has wrong resolution.\r\nthe picture is 48 x 48 pixels, the
// character 24 x 40": a picture of width x height against the character ref.
TCheck WrongResolution(int width, int height, const TQvDIB& ref);

// Tests a picture as "Import BMP..." tests a file: passed when dib has 16
// colours and ref's width and height, else refused with -21 or -22 and its
// text. A 16-colour picture is a 4-bit one, or an 8-bit one whose colour table
// has 16 entries and whose pixels all lie below 16; compressed ones (RLE4,
// RLE8) are decoded first. When it passes, dib is an uncompressed 4-bit
// picture of the same indices and colours.
TCheck CheckBitmap(TQvDIB& dib, const TQvDIB& ref);
// Whether the picture, once decoded, has a table of 16 colours in 4 or 8 bits:
// the kind CheckBitmap takes as it is (an 8-bit one only when its indices fit).
bool HasSixteenColourTable(const TQvDIB& dib);
// What a refusal says the picture has: "the picture has 256 colours in an
// 8-bit table", "the picture has 24-bit colours without a table", ...
std::string FoundColours(const TQvDIB& dib);

// What palette matching is given beside the picture: its fully transparent
// pixels (a PNG's), and whether those take index 0 whatever their colour.
struct TMatchOptions {
    const TTransparentPixels* Transparent = nullptr;
    bool TransparentIndex0 = false;
};

// The outcome of palette matching: the check, and how many pixels had a
// colour the palette holds more than once.
struct TMatch {
    TCheck Check;
    int RepeatedColourPixels = 0;
};

// Palette matching: every pixel's colour, rounded to the game's steps, must be
// one of ref's 16 colours (as rounded); the pixel takes that colour's index.
// When the palette holds the colour more than once, the pixel keeps the index
// it has in ref when that is one of them, else takes the lowest. When it
// passes, dib becomes a 4-bit picture of those indices with ref's colours. A
// picture of another size than ref is refused with -22, one with pixels
// outside the palette with -23 (whose text counts those pixels and names the
// first, from the top-left); dib is then unchanged.
TMatch MatchBitmap(TQvDIB& dib, const TQvDIB& ref, const TMatchOptions& options = {});
