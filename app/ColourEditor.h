// The colour editor of one palette entry (ColourEditor.ui): red, green and
// blue in the game's steps 0 to 31 (spin boxes and sliders), the colour as the
// game shows it ("#F8D8B0") and the word the file stores ("0x7FFF"), and a
// field that takes any #RRGGBB and snaps it to the nearest step. Every control
// sets the one colour it edits; UpdateColourUi then writes all of them back
// with their signals blocked, so that no control echoes into another.
#pragma once

#include "editors/art/CharacterArt.h"

#include <QDialog>

#include <array>
#include <memory>

class QLineEdit;
class QSlider;
class QSpinBox;

namespace Ui {
class TColourEditor;
}

class TColourEditor final : public QDialog {
    Q_OBJECT
public:
    TColourEditor(int index, const TGameColour& colour, QWidget* parent = nullptr);
    ~TColourEditor() override;

    TGameColour Colour() const { return colour_; }
    void SetColour(const TGameColour& colour);
    QLineEdit* HexField() const;

signals:
    // Each change, for the canvas to show before the dialog is closed.
    void ColourChanged(const TGameColour& colour);

private:
    void TakeComponents();
    void TakeHexText();
    void UpdateColourUi();

    std::unique_ptr<Ui::TColourEditor> ui_;
    TGameColour colour_;
    std::array<QSpinBox*, 3> spins_{};
    std::array<QSlider*, 3> sliders_{};
};
