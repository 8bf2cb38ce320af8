/*
 * Lays out and draws a contact sheet. Cells are as large as the largest picture, and bands of
 * kSheetColumns characters stack one cell row per offered palette slot; SheetPlace turns a
 * character and slot into a pixel position. DrawContactSheet fills a 24-bit canvas with the
 * background and stretches each decoded character onto its place.
 */
#include "editors/game/ContactSheet.h"

#include "editors/game/CharacterPicture.h"
#include "qvdib/QvDIB.h"

#include <algorithm>

namespace {

// The largest picture of the file: the size of every cell.
TPictureSize CellSize(const TBinLayout& layout)
{
    TPictureSize cell{0, 0};
    for (int c = 0; c < layout.CharacterCount; ++c) {
        const TPictureSize size = layout.PictureSize(c);
        cell = {std::max(cell.Width, size.Width), std::max(cell.Height, size.Height)};
    }
    return cell;
}

// How many cells tall the band of the character is.
int BandSlots(const TBinLayout& layout, int band)
{
    // Starts at 1 so that a band whose characters offer no slot still takes one cell row.
    int slots = 1;
    for (int c = band * kSheetColumns; c < std::min(layout.CharacterCount, (band + 1) * kSheetColumns); ++c)
        slots = std::max(slots, layout.SlotsOffered(c));
    return slots;
}

// Cell rows above the band.
int RowsBefore(const TBinLayout& layout, int band)
{
    int rows = 0;
    for (int b = 0; b < band; ++b)
        rows += BandSlots(layout, b);
    return rows;
}

// The sheet's size before enlargement.
TPictureSize SheetSize(const TBinLayout& layout)
{
    const TPictureSize cell = CellSize(layout);
    // Rounds up: 40 characters give (40 + 15) / 16 = 3 bands, the last one partial.
    const int bands = (layout.CharacterCount + kSheetColumns - 1) / kSheetColumns;
    return {kSheetGap + kSheetColumns * (cell.Width + kSheetGap),
            kSheetGap + RowsBefore(layout, bands) * (cell.Height + kSheetGap)};
}

} // namespace

TSheetPlace SheetPlace(const TBinLayout& layout, int character, int slot)
{
    const TPictureSize cell = CellSize(layout);
    const TPictureSize size = layout.PictureSize(character);
    const int row = RowsBefore(layout, character / kSheetColumns) + slot;
    const int column = character % kSheetColumns;
    // Centred in the cell: with cells 48 wide, a 24-wide character in column 2 lands at 4 + 2 * 52
    // + 12 = 120.
    return {kSheetGap + column * (cell.Width + kSheetGap) + (cell.Width - size.Width) / 2,
            kSheetGap + row * (cell.Height + kSheetGap) + (cell.Height - size.Height) / 2};
}

namespace {

// The character in the slot, enlarged, at its place on the sheet.
void DrawCharacter(TCanvas& canvas, const TBinLayout& layout, std::span<const std::uint8_t> buffer, int character,
                   int slot, int scale, TQvDIB& picture)
{
    DecodeCharacter(layout, buffer, character, slot, picture);
    const TSheetPlace place = SheetPlace(layout, character, slot);
    const TPictureSize size = layout.PictureSize(character);
    // Both corners are scaled, so a 24 x 40 picture at scale 2 covers 48 x 80 pixels.
    canvas.StretchDraw({place.X * scale, place.Y * scale, (place.X + size.Width) * scale, (place.Y + size.Height) * scale},
                       picture);
}

} // namespace

void DrawContactSheet(const TBinLayout& layout, std::span<const std::uint8_t> buffer, int scale, TQvDIB& sheet)
{
    // A scale outside 1 to kSheetMaxScale is rejected before anything is made.
    AssertAlways(scale >= 1 && scale <= kSheetMaxScale, "DrawContactSheet: Scale is Out of Range", "ContactSheet");
    const TPictureSize size = SheetSize(layout);
    // The canvas draws into shareable pixel memory, which a new picture has.
    TQvDIB drawn;
    drawn.SetBitCount(24);
    drawn.SetWidth(size.Width * scale);
    drawn.SetHeight(size.Height * scale);
    {
        TQvDIBCanvas canvas(&drawn);
        canvas.Brush.Color = kSheetBackground;
        canvas.FillRect({0, 0, size.Width * scale, size.Height * scale});
        // One picture is reused for every character; MakePagePicture sets it to 4 bits and
        // DecodeCharacter resizes it each time.
        TQvDIB picture(false);
        MakePagePicture(picture, layout);
        for (int c = 0; c < layout.CharacterCount; ++c)
            for (int s = 0; s < layout.SlotsOffered(c); ++s)
                DrawCharacter(canvas, layout, buffer, c, s, scale, picture);
    }
    sheet.Assign(&drawn);
}
