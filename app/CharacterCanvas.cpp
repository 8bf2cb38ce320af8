/*
 * Shows a character's palette-index pixels as colours at a whole-number zoom, in a widget whose
 * fixed size is the picture times the zoom. Setters that change what is drawn call Invalidate,
 * which only marks the cached image stale. The next Composed call, from paintEvent or a caller,
 * rebuilds the cache once, and painting then copies the exposed rectangle. The selection is drawn
 * over the cache on each paint. Mouse input leaves as pixel positions through signals: a press
 * opens a drag, and releasing the last of the left and right buttons closes it.
 */
#include "app/CharacterCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Index numbers are written in black or white, whichever stands out more
// from the pixel's colour.
bool IsDark(QRgb colour)
{
    // qGray weights green most and blue least: pure blue (0, 0, 255) grays to 39, so it counts as
    // dark and gets white ink.
    return qGray(colour) < 128;
}

// The digit 0 to F drawn once per zoom and ink, then copied onto each pixel.
class TDigitGlyphs {
public:
    // Any zoom change redraws all 32 glyphs, 16 digits in black ink and then 16 in white. Because
    // the white set starts at 16, index must lie in 0 to 15. zoom_ starts at 0, so the first call
    // always draws.
    const QImage& Glyph(int zoom, int index, bool whiteInk)
    {
        if (zoom != zoom_) {
            for (std::size_t i = 0; i < glyphs_.size(); ++i)
                glyphs_[i] = Draw(zoom, int(i % 16), i >= 16);
            zoom_ = zoom;
        }
        return glyphs_[std::size_t(index + (whiteInk ? 16 : 0))];
    }

private:
    static QImage Draw(int zoom, int index, bool whiteInk)
    {
        QImage glyph(zoom, zoom, QImage::Format_ARGB32_Premultiplied);
        glyph.fill(Qt::transparent);
        QPainter painter(&glyph);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        // At zoom 16 the digit is 10 pixels high and at 32 it is 20; the floor of 6 only applies
        // below zoom 10.
        font.setPixelSize(std::max(6, zoom * 5 / 8));
        painter.setFont(font);
        painter.setPen(whiteInk ? Qt::white : Qt::black);
        painter.drawText(glyph.rect(), Qt::AlignCenter, QString(QChar("0123456789ABCDEF"[index])));
        return glyph;
    }

    int zoom_ = 0;
    std::array<QImage, 32> glyphs_;
};

TDigitGlyphs& Glyphs()
{
    static TDigitGlyphs glyphs;
    return glyphs;
}

} // namespace

TCharacterCanvas::TCharacterCanvas(QWidget* parent) : QWidget(parent)
{
    // Without tracking, moves with no button held would not arrive, and Hovered would fire only
    // during drags.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void TCharacterCanvas::SetArt(const TCharacterArt& art, const TGamePalette& palette)
{
    // The sizes are compared before assigning: a picture of a new size refits the widget, and one
    // of the same size only recomposes.
    const bool resized = art.Width() != art_.Width() || art.Height() != art_.Height();
    art_ = art;
    palette_ = palette;
    if (resized)
        setFixedSize(art_.Width() * zoom_, art_.Height() * zoom_);
    Invalidate();
}

void TCharacterCanvas::SetZoom(int zoom)
{
    // A request for 40 sets 32, and the widget resizes to match.
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    setFixedSize(art_.Width() * zoom_, art_.Height() * zoom_);
    Invalidate();
}

void TCharacterCanvas::SetPixelGrid(bool shown)
{
    pixelGrid_ = shown;
    Invalidate();
}

void TCharacterCanvas::SetTileGrid(bool shown)
{
    tileGrid_ = shown;
    Invalidate();
}

void TCharacterCanvas::SetIndexNumbers(bool shown)
{
    indexNumbers_ = shown;
    Invalidate();
}

void TCharacterCanvas::SetSelection(const std::optional<TArtRect>& selection)
{
    selection_ = selection;
    // The selection is not part of the composed image, so a repaint is enough and no rebuild is
    // needed.
    update();
}

void TCharacterCanvas::Invalidate()
{
    stale_ = true;
    update();
}

TArtPoint TCharacterCanvas::PixelAt(QPointF position) const
{
    // Floor rather than truncation keeps points left of or above the picture negative: at zoom 8,
    // x = -3 gives -1 rather than 0, and x = 17 gives 2.
    const auto cell = [this](double v) { return int(std::floor(v / zoom_)); };
    return {cell(position.x()), cell(position.y())};
}

QPoint TCharacterCanvas::CentreOf(TArtPoint pixel) const
{
    // At zoom 8, pixel (2, 1) is centred at (20, 12).
    return {pixel.X * zoom_ + zoom_ / 2, pixel.Y * zoom_ + zoom_ / 2};
}

const QImage& TCharacterCanvas::Composed()
{
    if (stale_)
        Compose();
    return composed_;
}

// The picture scaled by whole pixels, then the grids and numbers over it:
// done once per change, so that a repaint only copies it.
void TCharacterCanvas::Compose()
{
    QImage indexed(art_.Width(), art_.Height(), QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (const std::uint16_t word : palette_) {
        const TColor c = ScreenColour(ColourOfWord(word));
        colours.push_back(qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
    indexed.setColorTable(colours);
    for (int y = 0; y < art_.Height(); ++y)
        std::copy_n(art_.Row(y).data(), art_.Width(), indexed.scanLine(y));
    // Fast transformation repeats each source pixel zoom times without blending. Converting to
    // RGB32 lets DrawGrid write whole QRgb values into the scan lines.
    composed_ = indexed.scaled(art_.Width() * zoom_, art_.Height() * zoom_, Qt::IgnoreAspectRatio,
                               Qt::FastTransformation)
                    .convertToFormat(QImage::Format_RGB32);
    // The numbers go first so that grid lines stay on top of them. The tile grid comes last and
    // covers the pixel grid where the two meet.
    if (indexNumbers_ && zoom_ >= kIndexNumberZoom)
        DrawIndexNumbers(composed_);
    if (pixelGrid_ && zoom_ >= kPixelGridZoom)
        DrawGrid(composed_, zoom_, qRgb(128, 128, 128));
    if (tileGrid_)
        DrawGrid(composed_, 8 * zoom_, qRgb(0, 160, 255));
    stale_ = false;
}

void TCharacterCanvas::DrawGrid(QImage& target, int spacing, QRgb colour) const
{
    for (int y = 0; y < target.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(target.scanLine(y));
        // Lines lie on the top and left edge of each cell. With spacing 8, rows 0, 8 and 16 are
        // filled whole, and every other row gets columns 0, 8 and 16.
        if (y % spacing == 0) {
            std::fill_n(row, target.width(), colour);
            continue;
        }
        for (int x = 0; x < target.width(); x += spacing)
            row[x] = colour;
    }
}

void TCharacterCanvas::DrawIndexNumbers(QImage& target) const
{
    QPainter painter(&target);
    for (int y = 0; y < art_.Height(); ++y)
        for (int x = 0; x < art_.Width(); ++x) {
            const std::uint8_t index = art_.At({x, y});
            // No grid has been drawn yet, so the cell's top-left pixel still holds its palette
            // colour, and that colour picks the ink.
            const QRgb under = target.pixel(x * zoom_, y * zoom_);
            painter.drawImage(x * zoom_, y * zoom_, Glyphs().Glyph(zoom_, index, IsDark(under)));
        }
}

void TCharacterCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), Composed(), event->rect());
    if (selection_ && !selection_->Empty()) {
        const QRect area(selection_->Left * zoom_, selection_->Top * zoom_, selection_->Width * zoom_,
                         selection_->Height * zoom_);
        // A solid white outline and then a black dashed one on the same rectangle alternate black
        // and white. Shrinking by one keeps the 1-pixel pen inside: Left 2 and Width 3 at zoom 8
        // span columns 16 to 39.
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
}

void TCharacterCanvas::mousePressEvent(QMouseEvent* event)
{
    // Middle and other buttons neither start a drag nor reach the editor.
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    dragging_ = true;
    emit Pressed(PixelAt(event->position()), event->button(), event->modifiers());
}

void TCharacterCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const TArtPoint pixel = PixelAt(event->position());
    emit Hovered(pixel);
    if (dragging_)
        emit Dragged(pixel, event->modifiers());
}

void TCharacterCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    // buttons() lists the buttons still held after this release. With both pressed, letting one go
    // keeps the drag open, and Released fires once, when neither is held.
    if (!dragging_ || (event->buttons() & (Qt::LeftButton | Qt::RightButton)))
        return;
    dragging_ = false;
    emit Released(PixelAt(event->position()), event->modifiers());
}

void TCharacterCanvas::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore(); // the scroll area scrolls
        return;
    }
    // Each event is one step, whatever the size of its delta; a delta that is not positive counts
    // as a step down.
    emit ZoomWheel(event->angleDelta().y() > 0 ? 1 : -1);
    event->accept();
}
