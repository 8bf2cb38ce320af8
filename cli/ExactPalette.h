// --exact: a picture's own colours become the palette of a 1-, 4- or 8-bit
// picture, so that every pixel keeps its colour. The library's reductions
// merge close colours by design; this never does, and refuses instead.
#pragma once

#include "platform/Exceptions.h"

class TQvDIB;

// More colours than the depth can index; the message says how many.
VXR_DECLARE_EXCEPTION(ETooManyColours, Exception);

// Replaces dib by a bitCount-bit picture (1, 4 or 8) whose palette holds the
// picture's colours in order of first appearance, top row first, filled up
// with black to the depth's 2, 16 or 256 entries (the size the editors
// expect), with the rows in the same order. A picture of that depth keeps its
// indices and palette (an RLE one is decoded). ETooManyColours, with dib
// unchanged, when the colours do not fit.
void ConvertExact(TQvDIB& dib, int bitCount);
