// Putting a library picture on screen: the picture draws itself, stretched,
// into a 32-bit image that Qt shows.
#pragma once

#include <QImage>

class TQvDIB;

// Draws the picture stretched over the whole of target, a QImage of format
// RGB32 (top-down rows of blue, green, red, unused bytes).
void PaintPicture(const TQvDIB& picture, QImage& target);
// A new RGB32 image of the given size holding the picture stretched to it.
QImage RenderPicture(const TQvDIB& picture, QSize size);
