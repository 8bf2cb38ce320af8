/*
 * Keeps its own TQvDIB and a cached rendering of it. SetPicture and resizes only mark the cache
 * stale, and the next paint renders it once, so repaints between changes just copy shown_.
 */
#include "app/PreviewImage.h"

#include "app/PictureRendering.h"
#include "qvdib/QvDIB.h"

#include <QMouseEvent>
#include <QPainter>

TPreviewImage::TPreviewImage(QWidget* parent) : QWidget(parent) {}

TPreviewImage::~TPreviewImage() = default;

void TPreviewImage::SetPicture(const TQvDIB& picture)
{
    if (picture_ == nullptr)
        picture_ = std::make_unique<TQvDIB>();
    picture_->Assign(&picture);
    stale_ = true;
    update();
}

void TPreviewImage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    stale_ = true;
}

void TPreviewImage::Render()
{
    shown_ = RenderPicture(*picture_, size());
    stale_ = false;
    ++drawCount_;
}

void TPreviewImage::paintEvent(QPaintEvent*)
{
    // With no picture yet, or a zero size, nothing is painted and the cache stays stale.
    if (picture_ == nullptr || width() <= 0 || height() <= 0)
        return;
    if (stale_)
        Render();
    QPainter painter(this);
    painter.drawImage(0, 0, shown_);
}

void TPreviewImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit DoubleClicked();
}

namespace {

// The preview group box the picture is centred in, and the enlargement.
constexpr int kPreviewBoxWidth = 129;
constexpr int kPreviewBoxHeight = 137;
constexpr int kPreviewZoom = 2;

} // namespace

QRect PreviewBounds(int pictureWidth, int pictureHeight)
{
    const int width = kPreviewZoom * pictureWidth;
    const int height = kPreviewZoom * pictureHeight;
    // A 32 by 48 picture is drawn 64 by 96, at left (129 - 64) / 2 = 32 and top 96 / 20 + (137 -
    // 96) / 2 = 4 + 20 = 24.
    return QRect((kPreviewBoxWidth - width) / 2, height / 20 + (kPreviewBoxHeight - height) / 2, width, height);
}
