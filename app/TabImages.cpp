/*
 * Paints the two 16 x 16 tab icons with antialiasing onto a transparent pixmap: the page sheet
 * always, and the badge over it only for the changed-page image. Each public function builds its
 * icon once, on its first call, and returns that same stored icon after that.
 */
#include "app/TabImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 16;

// A white sheet with a folded top-right corner and a grey outline.
void PaintPage(QPainter& painter)
{
    // Coordinates sit on half pixels so that a 1-pixel pen runs along pixel centres and
    // antialiased edges stay sharp instead of spreading over two pixels.
    QPainterPath sheet;
    sheet.moveTo(2.5, 0.5);
    sheet.lineTo(9.5, 0.5);
    sheet.lineTo(13.5, 4.5);
    sheet.lineTo(13.5, 15.5);
    sheet.lineTo(2.5, 15.5);
    sheet.closeSubpath();
    painter.setPen(QPen(QColor(96, 96, 96), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(sheet);

    // The fold path is left open; the brush fills it as if closed, while the pen strokes only the
    // two inner edges of the corner.
    QPainterPath fold;
    fold.moveTo(9.5, 0.5);
    fold.lineTo(9.5, 4.5);
    fold.lineTo(13.5, 4.5);
    painter.setBrush(QColor(216, 216, 216));
    painter.drawPath(fold);

    painter.setPen(QPen(QColor(176, 176, 176), 1));
    // Draws three text lines, at y 7.5, 9.5 and 11.5; y = 13 fails the test.
    for (int y = 7; y <= 12; y += 2)
        painter.drawLine(QPointF(4.5, y + 0.5), QPointF(11.5, y + 0.5));
}

// A blue disc at the lower right with a white exclamation mark.
void PaintBadge(QPainter& painter)
{
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(QColor(0, 82, 204));
    painter.drawEllipse(QRectF(6.5, 6.5, 9, 9));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(10.2, 8.3, 1.6, 3.6));
    painter.drawRect(QRectF(10.2, 12.6, 1.6, 1.5));
}

QIcon Image(bool badge)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintPage(painter);
    if (badge)
        PaintBadge(painter);
    // The painter must finish before the pixmap is handed to QIcon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon OpenPageImage()
{
    // A function-local static is built on the first call, after the application exists, which a
    // QPixmap needs; C++ makes that first construction thread-safe.
    static const QIcon image = Image(false);
    return image;
}

QIcon ChangedPageImage()
{
    static const QIcon image = Image(true);
    return image;
}
