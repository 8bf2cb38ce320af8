// The colour editor of one palette entry: red, green and blue in the game's
// steps 0 to 31 (spin boxes and sliders), the colour as the game shows it
// ("#F8D8B0") and the word the file stores ("0x7FFF"), and a field that takes
// any #RRGGBB and snaps it to the nearest step. Every control sets the one
// colour it edits; UpdateColourUi then writes all of them back with their
// signals blocked, so that no control echoes into another.
#pragma once

#include "editors/CharacterArt.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;

class TColourEditor final : public QDialog {
    Q_OBJECT
public:
    TColourEditor(int index, const TGameColour& colour, QWidget* parent = nullptr);

    TGameColour Colour() const { return colour_; }
    void SetColour(const TGameColour& colour);
    // What the hex field says after the last text typed into it.
    QLineEdit* HexField() const { return hex_; }

signals:
    // Each change, for the canvas to show before the dialog is closed.
    void ColourChanged(const TGameColour& colour);

private:
    void AddComponent(class QGridLayout& grid, int row, const QString& name);
    void TakeComponents();
    void TakeHexText();
    void UpdateColourUi();

    TGameColour colour_;
    std::array<QSpinBox*, 3> spins_{};
    std::array<QSlider*, 3> sliders_{};
    QLineEdit* hex_ = nullptr;
    QLabel* swatch_ = nullptr;
    QLabel* shown_ = nullptr;
    QLabel* word_ = nullptr;
};
