// RIFF palette files (".pal"): a LOGPALETTE in the "data" chunk of a RIFF form
// of type "PAL ". The program writes a fixed 88-byte file of 16 entries and
// reads the first 16 entries of any such file that has at least 16.
#pragma once

#include "editors/game/FileCheck.h"

#include "platform/Color.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class TQvDIB;

inline constexpr std::size_t kRiffPaletteFileSize = 88;

using TRiffPaletteBytes = std::array<std::uint8_t, kRiffPaletteFileSize>;

// True when head begins as a RIFF palette does: "RIFF", the form's length,
// then the form type "PAL ". Whether its chunks are as the reader wants is
// the reader's to say.
bool HasRiffPaletteSignature(std::span<const std::uint8_t> head);

// The 88-byte file of Colors[0..15] of dib, every flags byte 0.
TRiffPaletteBytes RiffPaletteBytes(const TQvDIB& dib);

// Writes Colors[0..15] of dib to the file name, replacing it only when all 88
// bytes were written (the old file stays whole otherwise). 0 on success, -1
// when not every byte could be written. A file that cannot be created raises
// the platform's file error.
int WriteRiffPalette(const std::string& name, const TQvDIB& dib);

// Sets Colors[0..15] of dib from the file name. Refused with code -1 and the
// text of the first test the file fails, with dib unchanged. A file that
// cannot be opened raises the platform's file error.
TCheck ReadRiffPalette(TQvDIB& dib, const std::string& name);

// The same test over the file's first bytes: refused with code -1 and its
// text, or passed with colours set from the first 16 entries.
TCheck ParseRiffPalette(std::span<const std::uint8_t> head, std::array<TColor, 16>& colours);
// The entry count a RIFF palette's header gives; only for a head that
// ParseRiffPalette passed, or at least 24 bytes long.
int RiffPaletteEntryCount(std::span<const std::uint8_t> head);
