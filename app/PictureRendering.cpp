#include "app/PictureRendering.h"

#include "qvdib/QvDIB.h"

void PaintPicture(const TQvDIB& picture, QImage& target)
{
    // FIXME: draw through the library's Draw once the drawing layer exists.
    TQvDIB copy;
    copy.Assign(&picture);
    copy.SetPixelFormat(TQvPixelFormat::qvPf24Bit);
    const int width = copy.GetWidth();
    const int height = copy.GetHeight();
    for (int y = 0; y < target.height(); ++y) {
        const std::uint8_t* source = copy.GetScanLine(int(std::int64_t(y) * height / target.height()));
        auto* row = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < target.width(); ++x) {
            const std::uint8_t* bgr = source + 3 * (std::int64_t(x) * width / target.width());
            row[x] = qRgb(bgr[2], bgr[1], bgr[0]);
        }
    }
}

QImage RenderPicture(const TQvDIB& picture, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    if (!image.isNull())
        PaintPicture(picture, image);
    return image;
}
