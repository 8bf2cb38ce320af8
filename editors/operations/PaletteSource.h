// A palette file brought in by an import: told by its content, read by the
// reader of its format, and when refused, the refusal's text followed by a
// line that says what the file is ("the file is a RIFF palette with 15
// colours").
#pragma once

#include "editors/game/FileCheck.h"

#include <string>

class TQvDIB;

// Sets Colors[0..15] of dib from the palette file, RIFF, JASC, GIMP or an
// Adobe table; warning says when the file held more than 16 colours. Refused
// with the reader's code and text, followed by what the file is; dib is then
// unchanged. A file that cannot be opened raises the platform's file error.
TCheck ReadPaletteFile(TQvDIB& dib, const std::string& path, std::string& warning);
