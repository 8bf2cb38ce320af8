#include "app/ColourEditor.h"

#include "editors/ArtPalette.h"
#include "editors/CharacterEditing.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

int& Component(TGameColour& colour, int i)
{
    return i == 0 ? colour.Red : i == 1 ? colour.Green : colour.Blue;
}

} // namespace

TColourEditor::TColourEditor(int index, const TGameColour& colour, QWidget* parent)
    : QDialog(parent), colour_(colour)
{
    setObjectName(QStringLiteral("dlgColour"));
    setWindowTitle(tr("Colour %1").arg(QString::fromStdString(IndexDigit(index))));
    auto* grid = new QGridLayout;
    AddComponent(*grid, 0, tr("&Red"));
    AddComponent(*grid, 1, tr("&Green"));
    AddComponent(*grid, 2, tr("&Blue"));
    hex_ = new QLineEdit(this);
    hex_->setObjectName(QStringLiteral("edtHex"));
    hex_->setToolTip(tr("Any colour as #RRGGBB; it is snapped to the nearest of the game's steps"));
    auto* hexLabel = new QLabel(tr("&Hex"), this);
    hexLabel->setBuddy(hex_);
    grid->addWidget(hexLabel, 3, 0);
    grid->addWidget(hex_, 3, 1, 1, 2);
    swatch_ = new QLabel(this);
    swatch_->setFixedSize(48, 48);
    shown_ = new QLabel(this);
    shown_->setObjectName(QStringLiteral("lblShown"));
    word_ = new QLabel(this);
    word_->setObjectName(QStringLiteral("lblWord"));
    grid->addWidget(swatch_, 0, 3, 3, 1);
    grid->addWidget(shown_, 4, 1, 1, 2);
    grid->addWidget(word_, 5, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Shown as"), this), 4, 0);
    grid->addWidget(new QLabel(tr("Stored word"), this), 5, 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(hex_, &QLineEdit::editingFinished, this, &TColourEditor::TakeHexText);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    UpdateColourUi();
}

void TColourEditor::AddComponent(QGridLayout& grid, int row, const QString& name)
{
    auto* slider = new QSlider(Qt::Horizontal, this);
    auto* spin = new QSpinBox(this);
    slider->setRange(0, 31);
    spin->setRange(0, 31);
    slider->setMinimumWidth(160);
    auto* label = new QLabel(name, this);
    label->setBuddy(spin);
    grid.addWidget(label, row, 0);
    grid.addWidget(slider, row, 1);
    grid.addWidget(spin, row, 2);
    spins_[std::size_t(row)] = spin;
    sliders_[std::size_t(row)] = slider;
    connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
    connect(spin, &QSpinBox::valueChanged, this, &TColourEditor::TakeComponents);
}

void TColourEditor::SetColour(const TGameColour& colour)
{
    if (colour == colour_)
        return UpdateColourUi();
    colour_ = colour;
    UpdateColourUi();
    emit ColourChanged(colour_);
}

void TColourEditor::TakeComponents()
{
    TGameColour colour;
    for (int i = 0; i < 3; ++i)
        Component(colour, i) = spins_[std::size_t(i)]->value();
    SetColour(colour);
}

// A typed colour snaps to the nearest step; text that is no colour is
// replaced by the colour as it is.
void TColourEditor::TakeHexText()
{
    if (const std::optional<TColor> typed = ParseHexColourText(hex_->text().trimmed().toStdString()))
        SetColour(SnapToSteps(*typed));
    else
        UpdateColourUi();
}

void TColourEditor::UpdateColourUi()
{
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker blockSpin(spins_[std::size_t(i)]);
        const QSignalBlocker blockSlider(sliders_[std::size_t(i)]);
        spins_[std::size_t(i)]->setValue(Component(colour_, i));
        sliders_[std::size_t(i)]->setValue(Component(colour_, i));
    }
    const QString shown = QString::fromStdString(HexColourText(ScreenColour(colour_)));
    const QSignalBlocker blockHex(hex_);
    hex_->setText(shown);
    shown_->setText(shown);
    word_->setText(QString::fromStdString(WordText(WordOfColour(colour_))));
    swatch_->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid palette(mid);").arg(shown));
}
