// One stroke of a drawing tool in the character editor, from the button
// press to its release: the picture as it would be if the stroke ended at
// the pointer now. The window shows Result while the stroke lasts and
// commits it at the release as one step.
#pragma once

#include "editors/art/ArtDrawing.h"

#include <string>

enum class TDrawingTool { Pencil, Line, Rectangle, FilledRectangle, Fill };

class TToolStroke {
public:
    // The stroke starts on base at the pixel, drawing with the index.
    TToolStroke(TDrawingTool tool, const TCharacterArt& base, TArtPoint start, std::uint8_t index);

    // The pointer moved to the pixel (which may lie outside the picture).
    void MoveTo(TArtPoint p);

    const TCharacterArt& Result() const { return result_; }
    // Pixels that differ from base.
    int Changed() const { return changed_; }
    // What the stroke did, as the page's status text: "Drawn: 12 pixels".
    std::string StatusText() const;

private:
    void Redraw();

    TDrawingTool tool_;
    const TCharacterArt base_;
    TCharacterArt result_;
    TArtPoint start_;
    TArtPoint last_;
    std::uint8_t index_;
    int changed_ = 0;
};
