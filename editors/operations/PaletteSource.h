// A palette file brought in by an import: told by its content, read by the
// reader of its format, and when refused, the refusal's text followed by a
// line that says what the file is ("the file is a RIFF palette with 15
// colours").
#pragma once

#include "editors/game/FileCheck.h"
#include "editors/operations/FileRouting.h"

#include <cstdint>
#include <span>
#include <string>

class TQvDIB;

// Sets Colors[0..15] of dib from the palette file's bytes, already read and
// told to be of kind: RIFF, JASC, GIMP or an Adobe table; warning says when
// the file held more than 16 colours. Refused with the reader's code and
// text, followed by what the file is; dib is then unchanged.
TCheck ReadPaletteSource(TQvDIB& dib, std::span<const std::uint8_t> bytes, TFileKind kind, std::string& warning);
