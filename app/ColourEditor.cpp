/*
 * Edits one game colour in a dialog, with colour_ as the single value every control reflects. A
 * slider only moves its spin box. A spin change reads all three spins into a new colour, and the
 * hex field's text is parsed and snapped. Both paths go through SetColour, which signals only a
 * real change, after which UpdateColourUi rewrites every control with its signals blocked.
 */
#include "app/ColourEditor.h"

#include "editors/game/GameColour.h"
#include "editors/page/CharacterEditing.h"
#include "ui_ColourEditor.h"

#include <QSignalBlocker>

namespace {

int& Component(TGameColour& colour, std::size_t i)
{
    // Index 0 picks red, 1 picks green, and any other index picks blue.
    return i == 0 ? colour.Red : i == 1 ? colour.Green : colour.Blue;
}

} // namespace

TColourEditor::TColourEditor(int index, const TGameColour& colour, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TColourEditor>()), colour_(colour)
{
    ui_->setupUi(this);
    setWindowTitle(tr("Colour %1").arg(QString::fromStdString(IndexDigit(index))));
    spins_ = {ui_->spnRed, ui_->spnGreen, ui_->spnBlue};
    sliders_ = {ui_->sldRed, ui_->sldGreen, ui_->sldBlue};
    for (std::size_t i = 0; i < 3; ++i) {
        // Sliders feed only their spin boxes, so TakeComponents runs once per change, from the
        // spin box's signal.
        connect(sliders_[i], &QSlider::valueChanged, spins_[i], &QSpinBox::setValue);
        connect(spins_[i], &QSpinBox::valueChanged, this, &TColourEditor::TakeComponents);
    }
    connect(ui_->edtHex, &QLineEdit::editingFinished, this, &TColourEditor::TakeHexText);
    connect(ui_->btnsColour, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui_->btnsColour, &QDialogButtonBox::rejected, this, &QDialog::reject);
    UpdateColourUi();
}

TColourEditor::~TColourEditor() = default;

QLineEdit* TColourEditor::HexField() const
{
    return ui_->edtHex;
}

void TColourEditor::SetColour(const TGameColour& colour)
{
    // An equal colour still refreshes the controls, so hex text that snaps to the current colour
    // is rewritten in its shown form, and no signal is sent.
    if (colour == colour_)
        return UpdateColourUi();
    colour_ = colour;
    UpdateColourUi();
    emit ColourChanged(colour_);
}

void TColourEditor::TakeComponents()
{
    TGameColour colour;
    for (std::size_t i = 0; i < 3; ++i)
        Component(colour, i) = spins_[i]->value();
    SetColour(colour);
}

// A typed colour snaps to the nearest step; text that is no colour is
// replaced by the colour as it is.
void TColourEditor::TakeHexText()
{
    if (const std::optional<TColor> typed = ParseHexColourText(ui_->edtHex->text().trimmed().toStdString()))
        SetColour(SnapToSteps(*typed));
    else
        UpdateColourUi();
}

void TColourEditor::UpdateColourUi()
{
    for (std::size_t i = 0; i < 3; ++i) {
        // The blockers last one loop pass. Without them, setValue would call TakeComponents in the
        // middle of the update.
        const QSignalBlocker blockSpin(spins_[i]);
        const QSignalBlocker blockSlider(sliders_[i]);
        spins_[i]->setValue(Component(colour_, i));
        sliders_[i]->setValue(Component(colour_, i));
    }
    const QString shown = QString::fromStdString(HexColourText(ScreenColour(colour_)));
    const QSignalBlocker blockHex(ui_->edtHex);
    ui_->edtHex->setText(shown);
    ui_->lblShown->setText(shown);
    ui_->lblWord->setText(QString::fromStdString(WordText(WordOfColour(colour_))));
    ui_->lblSwatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid palette(mid);").arg(shown));
}
