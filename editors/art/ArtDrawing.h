// The drawing tools of the character editor over index rows: pencil runs and
// lines, rectangles and the flood fill. Each returns how many pixels it
// changed; what falls outside the picture is left out.
#pragma once

#include "editors/art/CharacterArt.h"

// Every pixel of the straight line from one end to the other, both ends
// included, as Bresenham steps it, the same pixels whichever end is first. A pencil run is a line from each mouse
// position to the next, so that a quick stroke leaves no gaps.
int DrawLine(TCharacterArt& art, TArtPoint from, TArtPoint to, std::uint8_t index);

enum class TRectangleFill { Outline, Filled };
// The rectangle whose opposite corners are the two pixels.
int DrawRectangle(TCharacterArt& art, TArtPoint corner, TArtPoint opposite, std::uint8_t index, TRectangleFill fill);

// Sets the pixel and every pixel reached from it through left, right, up and
// down neighbours of its index to the index.
int FloodFill(TCharacterArt& art, TArtPoint start, std::uint8_t index);
