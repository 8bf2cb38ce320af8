/*
 * Keeps an untouched copy of the base picture and a result that previews the stroke. The pencil
 * draws each move onto the result as it comes, while the other tools reset the result to the base
 * and draw again from the start to the pointer.
 */
#include "editors/art/ToolStroke.h"

#include "editors/art/ArtTexts.h"

TToolStroke::TToolStroke(TDrawingTool tool, const TCharacterArt& base, TArtPoint start, std::uint8_t index)
    : tool_(tool), base_(base), result_(base), start_(start), last_(start), index_(index)
{
    Redraw();
}

void TToolStroke::MoveTo(TArtPoint p)
{
    if (p == last_)
        return;
    if (tool_ == TDrawingTool::Pencil) {
        // The pencil keeps every pixel it went over; the others draw anew from the start.
        changed_ += DrawLine(result_, last_, p, index_);
        last_ = p;
        return;
    }
    last_ = p;
    Redraw();
}

void TToolStroke::Redraw()
{
    result_ = base_;
    switch (tool_) {
    case TDrawingTool::Pencil:
    case TDrawingTool::Line:
        // For the pencil this case is reached only from the constructor, where last_ equals
        // start_, so it draws the first dot.
        changed_ = DrawLine(result_, start_, last_, index_);
        break;
    case TDrawingTool::Rectangle:
        changed_ = DrawRectangle(result_, start_, last_, index_, TRectangleFill::Outline);
        break;
    case TDrawingTool::FilledRectangle:
        changed_ = DrawRectangle(result_, start_, last_, index_, TRectangleFill::Filled);
        break;
    case TDrawingTool::Fill:
        changed_ = FloodFill(result_, start_, index_);
        break;
    }
}

std::string TToolStroke::StatusText() const
{
    return PixelsText(tool_ == TDrawingTool::Fill ? "Filled" : "Drawn", changed_);
}
