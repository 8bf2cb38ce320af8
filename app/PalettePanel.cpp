/*
 * Paints the character editor's palette panel and turns clicks on it into signals. SetArt copies
 * the palettes and counts each index's pixels once. SetIndices sets the framed indices. Both only
 * request a repaint. paintEvent draws the 16 entries of the chosen palette, the strips of all
 * palettes and a line naming both indices. EntryRect and PaletteRect are the one layout that both
 * painting and hit testing use, so EntryAt and PaletteAt match what is drawn.
 */
#include "app/PalettePanel.h"

#include "editors/art/ArtPalette.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kSwatch = 28;     // one colour of the chosen palette
constexpr int kEntryHeight = 32;
constexpr int kColumnWidth = 104; // swatch and pixel count
constexpr int kStripCell = 7;    // one colour in a palette's strip
// The strips start below the eight rows of entries plus room for their heading: 8 * 32 + 28 = 284.
constexpr int kStripTop = 8 * kEntryHeight + 28;

QColor ShownColour(std::uint16_t word)
{
    const TColor c = ScreenColour(ColourOfWord(word));
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

TPalettePanel::TPalettePanel(QWidget* parent) : QWidget(parent)
{
    setToolTip(tr("Click: primary index; right-click: secondary; double-click: edit the colour"));
}

QSize TPalettePanel::sizeHint() const
{
    // Two columns of entries plus margins, and room below the strips for the index line: 216 by
    // 362.
    return {2 * kColumnWidth + 8, kStripTop + 2 * kStripCell + 64};
}

// slot must be a valid index into art.Palettes, since PaintEntry reads palettes_[slot_] without a
// check.
void TPalettePanel::SetArt(const TCharacterArt& art, int slot)
{
    palettes_ = art.Palettes;
    counts_ = CountIndices(art);
    slot_ = slot;
    update();
}

// Both indices must lie in 0 to 15, because paintEvent uses them to index its string of hex
// digits.
void TPalettePanel::SetIndices(int primary, int secondary)
{
    primary_ = primary;
    secondary_ = secondary;
    update();
}

// Entries 0 to 7 in the left column, 8 to F in the right.
QRect TPalettePanel::EntryRect(int index) const
{
    // Index 11, for instance, lies in column 1, row 3: left 108, top 100, size 100 by 28, leaving
    // 4-pixel gaps where no entry is hit.
    return {4 + (index / 8) * kColumnWidth, 4 + (index % 8) * kEntryHeight, kColumnWidth - 4, kEntryHeight - 4};
}

// The strips of the character's palettes side by side, 8 colours by 2 rows each.
QRect TPalettePanel::PaletteRect(int slot) const
{
    // Slot 2 starts at 4 + 2 * 68 = 140; each strip is 60 by 18, leaving 8 pixels between strips.
    return {4 + slot * (8 * kStripCell + 12), kStripTop, 8 * kStripCell + 4, 2 * kStripCell + 4};
}

void TPalettePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (palettes_.empty())
        return;
    for (int i = 0; i < 16; ++i)
        PaintEntry(painter, i);
    PaintPalettes(painter);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(4, kStripTop + 2 * kStripCell + 26, width() - 8, 36), Qt::AlignLeft | Qt::TextWordWrap,
                     tr("Primary %1 (solid frame), secondary %2 (dashed)")
                         .arg(QChar("0123456789ABCDEF"[primary_]))
                         .arg(QChar("0123456789ABCDEF"[secondary_])));
}

void TPalettePanel::PaintEntry(QPainter& painter, int index) const
{
    const QRect entry = EntryRect(index);
    const QRect swatch(entry.left() + 2, entry.top() + 2, kSwatch - 4, kSwatch - 4);
    const QColor colour = ShownColour(palettes_[std::size_t(slot_)][std::size_t(index)]);
    painter.fillRect(swatch, colour);
    painter.setPen(qGray(colour.rgb()) < 128 ? Qt::white : Qt::black);
    painter.drawText(swatch, Qt::AlignCenter, QString(QChar("0123456789ABCDEF"[index])));
    // The primary index in a solid frame, the secondary in a dashed one.
    if (index == primary_ || index == secondary_) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2, index == primary_ ? Qt::SolidLine : Qt::DashLine));
        // The frame is grown 2 pixels beyond the swatch so its 2-pixel pen does not cover the
        // colour; when one index is both primary and secondary, the solid frame wins.
        painter.drawRect(swatch.adjusted(-2, -2, 1, 1));
    }
    const int count = counts_[std::size_t(index)];
    painter.setPen(palette().color(count == 0 ? QPalette::PlaceholderText : QPalette::WindowText));
    const QRect label(entry.left() + kSwatch + 2, entry.top(), entry.width() - kSwatch - 2, entry.height());
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, count == 0 ? tr("unused") : tr("%1 px").arg(count));
}

void TPalettePanel::PaintPalettes(QPainter& painter) const
{
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(4, kStripTop - 20, width() - 8, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     tr("Palettes of the character"));
    for (int slot = 0; slot < int(palettes_.size()); ++slot) {
        const QRect strip = PaletteRect(slot);
        for (int i = 0; i < 16; ++i)
            painter.fillRect(strip.left() + 2 + (i % 8) * kStripCell, strip.top() + 2 + (i / 8) * kStripCell, kStripCell,
                             kStripCell, ShownColour(palettes_[std::size_t(slot)][std::size_t(i)]));
        if (slot == slot_) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawRect(strip.adjusted(1, 1, -1, -1));
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(strip.left(), strip.bottom() + 2, strip.width(), 16), Qt::AlignCenter,
                         QString::number(slot + 1));
    }
}

int TPalettePanel::EntryAt(QPoint position) const
{
    for (int i = 0; i < 16; ++i)
        if (EntryRect(i).contains(position))
            return i;
    return -1;
}

int TPalettePanel::PaletteAt(QPoint position) const
{
    for (int slot = 0; slot < int(palettes_.size()); ++slot)
        if (PaletteRect(slot).contains(position))
            return slot;
    return -1;
}

void TPalettePanel::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Entries are tested before strips. On an entry, the right button picks the secondary index
    // and the left button the primary, and other buttons do nothing. A strip answers only the left
    // button.
    if (const int index = EntryAt(at); index >= 0) {
        if (event->button() == Qt::RightButton)
            emit SecondaryChosen(index);
        else if (event->button() == Qt::LeftButton)
            emit PrimaryChosen(index);
    } else if (const int slot = PaletteAt(at); slot >= 0 && event->button() == Qt::LeftButton) {
        emit PaletteChosen(slot);
    }
}

void TPalettePanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends the press before the double-click, so the first click of a double-click has already
    // emitted PrimaryChosen for the same entry.
    if (const int index = EntryAt(event->position().toPoint()); index >= 0 && event->button() == Qt::LeftButton)
        emit ColourEditRequested(index);
}
