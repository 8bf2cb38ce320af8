// What the game's 32 steps per colour component do to a colour: the rounding
// itself, and the report that tells a modder which imported colours came back
// different from what the file held.
#pragma once

#include "platform/Color.h"

#include <string>

class TQvDIB;

// The colour as the game keeps it: each component v becomes
// (v div 8) * 8 + v div 32, the 5-bit value stored and read back.
TColor RoundToGameSteps(TColor color);

// How storing the 16 colours of dib as a game palette changes them: how many
// entries change, and the largest difference of one component between an
// entry as given and as the game keeps it.
struct TRounding {
    int Colours = 0;
    int Largest = 0;
};
TRounding MeasureRounding(const TQvDIB& dib);

// "3 colours rounded, at most 7" ("1 colour rounded, ..."), or an empty text
// when no colour changed.
std::string RoundingReport(const TRounding& rounding);
