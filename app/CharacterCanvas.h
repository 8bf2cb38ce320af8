// The character editor's canvas: the character's index rows in one palette's
// colours at an integer zoom, with the pixel grid, the 8 x 8 tile grid, each
// pixel's index written in it, and the selection over them. It changes no
// pixel itself: mouse input leaves as pixel positions for the editor window
// to turn into operations.
#pragma once

#include "editors/art/CharacterArt.h"

#include <QImage>
#include <QWidget>

#include <optional>

inline constexpr int kMinZoom = 1;
inline constexpr int kMaxZoom = 32;
inline constexpr int kPixelGridZoom = 4;    // the pixel grid shows from this zoom
inline constexpr int kIndexNumberZoom = 16; // the index numbers show from this zoom

class TCharacterCanvas final : public QWidget {
    Q_OBJECT
public:
    explicit TCharacterCanvas(QWidget* parent = nullptr);

    // The picture to show, in the palette's colours.
    void SetArt(const TCharacterArt& art, const TGamePalette& palette);
    void SetZoom(int zoom);
    int Zoom() const { return zoom_; }
    void SetPixelGrid(bool shown);
    void SetTileGrid(bool shown);
    void SetIndexNumbers(bool shown);
    bool PixelGrid() const { return pixelGrid_; }
    bool TileGrid() const { return tileGrid_; }
    bool IndexNumbers() const { return indexNumbers_; }
    void SetSelection(const std::optional<TArtRect>& selection);

    // The pixel under a point of the widget (which may lie outside the picture).
    TArtPoint PixelAt(QPointF position) const;
    // The centre of a pixel, in widget coordinates.
    QPoint CentreOf(TArtPoint pixel) const;
    // The canvas as painted: the picture at the zoom with grids and numbers.
    const QImage& Composed();

signals:
    void Pressed(TArtPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void Dragged(TArtPoint pixel, Qt::KeyboardModifiers modifiers);
    void Released(TArtPoint pixel, Qt::KeyboardModifiers modifiers);
    // The pointer is over the pixel (inside the picture or not).
    void Hovered(TArtPoint pixel);
    // Ctrl+wheel: steps up (positive) or down.
    void ZoomWheel(int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Invalidate();
    void Compose();
    void DrawGrid(QImage& target, int spacing, QRgb colour) const;
    void DrawIndexNumbers(QImage& target) const;

    TCharacterArt art_;
    TGamePalette palette_{};
    int zoom_ = 8;
    bool pixelGrid_ = true;
    bool tileGrid_ = false;
    bool indexNumbers_ = true;
    std::optional<TArtRect> selection_;
    QImage composed_;
    bool stale_ = true;
    bool dragging_ = false;
};
