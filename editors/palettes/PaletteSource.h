// A palette file brought in by an import: told by its content, read by the
// reader of its format, and when refused, the refusal's text followed by a
// line that says what the file is ("the file is a RIFF palette with 15
// colours").
#pragma once

#include "editors/game/FileCheck.h"

#include <cstdint>
#include <span>
#include <string>

class TQvDIB;

// Sets Colors[0..15] of dib from the palette file's bytes, told by their
// content: RIFF, JASC, GIMP or an Adobe table; warning says when the file held
// more than 16 colours. Refused with the reader's code and text, followed by
// what the file is: a RIFF palette's facts, or notPalette for a file of no
// palette format (what the caller told it to be, "a PNG picture"); dib is then
// unchanged.
TCheck ReadPaletteSource(TQvDIB& dib, std::span<const std::uint8_t> bytes, const std::string& notPalette,
                         std::string& warning);
