// A contact sheet of a game file: every character in one picture, drawn with
// the image library, for a look at a whole file at once.
#pragma once

#include "editors/game/BinLayout.h"
#include "platform/Color.h"

#include <cstdint>
#include <span>

class TQvDIB;

// Sixteen characters a band, in character order, so that a band starts at
// each multiple of 0x10. Each character sits in a cell as large as the file's
// largest picture, centred; a character that offers more palettes shows them
// in the cells below its first, and a band is as many cells tall as the most
// palettes one of its characters offers. Cells lie kSheetGap pixels apart on
// kSheetBackground, and the whole sheet is enlarged scale times.
inline constexpr int kSheetColumns = 16;
inline constexpr int kSheetGap = 4;
inline constexpr TColor kSheetBackground = RGB(64, 64, 64);
inline constexpr int kSheetMaxScale = 8;

// Where the sheet draws the character's picture in the palette slot, before
// enlargement: its top-left pixel.
struct TSheetPlace {
    int X;
    int Y;
};
TSheetPlace SheetPlace(const TBinLayout& layout, int character, int slot);

// Makes sheet a 24-bit picture of the whole sheet, enlarged scale times (1 to
// kSheetMaxScale).
void DrawContactSheet(const TBinLayout& layout, std::span<const std::uint8_t> buffer, int scale, TQvDIB& sheet);
