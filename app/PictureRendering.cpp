/*
 * Draws a picture stretched into a QImage by having the picture draw on a canvas laid over the
 * image's own pixel buffer.
 */
#include "app/PictureRendering.h"

#include "platform/SurfaceCanvas.h"
#include "qvdib/QvDIB.h"

void PaintPicture(TQvDIB& picture, QImage& target)
{
    TSurfaceCanvas canvas(target.bits(), target.width(), target.height(), target.bytesPerLine());
    picture.Draw(canvas, TRect{0, 0, target.width(), target.height()});
}

QImage RenderPicture(TQvDIB& picture, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A null image, such as one of empty size, is returned without drawing.
    if (!image.isNull())
        PaintPicture(picture, image);
    return image;
}

QImage RenderPicture(const TQvDIB& picture, QSize size)
{
    TQvDIB shared;
    shared.Assign(&picture);
    return RenderPicture(shared, size);
}
