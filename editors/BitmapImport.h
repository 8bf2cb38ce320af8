// Reading a bitmap that is to become a character's picture.
#pragma once

#include "editors/MessageBoxPort.h"

#include <string>

class TQvDIB;

inline constexpr int kBitmapNotSixteenColours = -21;
inline constexpr int kBitmapWrongResolution = -22;

// Loads the BMP file into dib and tests it against the page picture ref:
// 0 when it has 16 colours and ref's width and height, else -21 or -22 after
// an error box. A file the BMP reader refuses raises the reader's error.
//
// A 16-colour picture is a 4-bit one, or an uncompressed 8-bit one whose
// colour table has 16 entries and whose pixels all lie below 16: its indices
// are taken as they are, packed to 4 bits. Nothing is ever matched by colour,
// so 1- and 24-bit files are refused whatever their colour table holds.
int LoadBitmapChecked(MessageBoxPort& port, const std::string& name, TQvDIB& dib, const TQvDIB& ref);
