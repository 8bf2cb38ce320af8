/*
 * Shows a row of small pictures, one per palette, and reports which one is clicked. SetPictures
 * renders every picture at its own size once, so painting only copies the stored images. CellRect
 * gives the layout used by both painting and hit testing.
 */
#include "app/PaletteThumbnails.h"

#include "app/PictureRendering.h"
#include "qvdib/QvDIB.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kFrame = 2;   // room for the frame around each picture
constexpr int kSpacing = 6; // between two cells

} // namespace

TPaletteThumbnails::TPaletteThumbnails(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void TPaletteThumbnails::SetPictures(const std::vector<const TQvDIB*>& pictures, int chosen)
{
    images_.clear();
    for (const TQvDIB* picture : pictures)
        images_.push_back(RenderPicture(*picture, QSize(picture->GetWidth(), picture->GetHeight())));
    chosen_ = chosen;
    update();
}

QRect TPaletteThumbnails::CellRect(int index) const
{
    int left = 0;
    // Each cell starts after all earlier pictures plus their frames and spacing: with widths 32
    // and 40, cell 1 starts at 32 + 4 + 6 = 42.
    for (int i = 0; i < index; ++i)
        left += images_[std::size_t(i)].width() + 2 * kFrame + kSpacing;
    const QSize size = images_[std::size_t(index)].size() + QSize(2 * kFrame, 2 * kFrame);
    return QRect(QPoint(left, (height() - size.height()) / 2), size);
}

void TPaletteThumbnails::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int i = 0; i < Count(); ++i) {
        const QRect cell = CellRect(i);
        if (i == chosen_) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), kFrame));
            painter.drawRect(cell.adjusted(1, 1, -1, -1));
        }
        painter.drawImage(cell.topLeft() + QPoint(kFrame, kFrame), images_[std::size_t(i)]);
    }
}

void TPaletteThumbnails::mousePressEvent(QMouseEvent* event)
{
    for (int i = 0; i < Count(); ++i) {
        if (CellRect(i).contains(event->position().toPoint())) {
            // The first cell containing the point wins and the press is consumed; a press between
            // cells goes on to QWidget.
            emit PaletteClicked(i);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}
