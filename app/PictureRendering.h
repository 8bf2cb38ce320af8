// Putting a library picture on screen: the picture draws itself, stretched,
// through the library's Draw into a 32-bit image that Qt shows.
#pragma once

#include <QImage>

class TQvDIB;

// Draws the picture stretched over the whole of target, a QImage of format
// RGB32 (top-down rows of blue, green, red and unused bytes).
void PaintPicture(TQvDIB& picture, QImage& target);
// A new RGB32 image of the given size holding the picture stretched to it.
QImage RenderPicture(TQvDIB& picture, QSize size);
// The same for a picture that is not to be touched: drawn through a copy that
// shares its pixels.
QImage RenderPicture(const TQvDIB& picture, QSize size);
