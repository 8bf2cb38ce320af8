// The character editor's palette panel: the 16 colours of the chosen palette
// with their index digits and how many pixels use each (unused ones marked),
// the primary and secondary index framed, and below them every palette of the
// character side by side, the chosen one framed.
#pragma once

#include "editors/art/CharacterArt.h"

#include <QWidget>

#include <array>

class TPalettePanel final : public QWidget {
    Q_OBJECT
public:
    explicit TPalettePanel(QWidget* parent = nullptr);

    void SetArt(const TCharacterArt& art, int slot);
    void SetIndices(int primary, int secondary);

    // Where entry index of the chosen palette lies, and palette slot's strip.
    QRect EntryRect(int index) const;
    QRect PaletteRect(int slot) const;
    QSize sizeHint() const override;

signals:
    void PrimaryChosen(int index);
    void SecondaryChosen(int index);
    void ColourEditRequested(int index);
    void PaletteChosen(int slot);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int EntryAt(QPoint position) const;
    int PaletteAt(QPoint position) const;
    void PaintEntry(QPainter& painter, int index) const;
    void PaintPalettes(QPainter& painter) const;

    std::vector<TGamePalette> palettes_;
    std::array<int, 16> counts_{};
    int slot_ = 0;
    int primary_ = 1;
    int secondary_ = 0;
};
