/*
 * Draws on whatever surface the canvas's device context has selected. Every pixel operation goes
 * through Surface(), which raises EInvalidOperation when there is no context or no surface.
 * Handle() copies the brush colour into the context before handing it out, and graphics draw
 * themselves through that handle.
 */
#include "platform/Canvas.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <cstdlib>

TDeviceContext* TCanvas::Handle()
{
    // Each call pushes the brush colour into the context, so a colour changed since the last call
    // applies to the next drawing through the handle.
    if (handle_ != nullptr)
        handle_->SetBrushColor(Brush.Color);
    return handle_;
}

TPixelSurface& TCanvas::Surface()
{
    if (handle_ == nullptr || handle_->Surface() == nullptr)
        throw EInvalidOperation("Canvas does not allow drawing");
    return *handle_->Surface();
}

TColor TCanvas::GetPixel(int x, int y)
{
    return Surface().GetPixel(x, y);
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    Surface().SetPixel(x, y, color);
}

// Bresenham's line: every step moves one pixel along the major axis.
void TCanvas::LineTo(int x, int y)
{
    TPixelSurface& surface = Surface();
    const std::uint32_t value = surface.Encode(Pen.Color);
    // The coordinates are 64-bit, so the differences and doubled error cannot overflow for
    // far-apart int points.
    std::int64_t cx = penPos_.X, cy = penPos_.Y;
    const std::int64_t dx = std::llabs(x - cx), dy = -std::llabs(y - cy);
    const int sx = cx < x ? 1 : -1, sy = cy < y ? 1 : -1;
    std::int64_t error = dx + dy;
    // The loop stops on reaching the end point, so that pixel is never set. Example: a line from
    // (0,0) to (3,1) sets (0,0), (1,0) and (2,1).
    while (cx != x || cy != y) {
        // Points off the surface are skipped, but stepping goes on, so a line that enters the
        // surface keeps its course.
        if (surface.Contains(int(cx), int(cy)))
            surface.SetValue(int(cx), int(cy), value);
        const std::int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            cx += sx;
        }
        if (twice <= dx) {
            error += dx;
            cy += sy;
        }
    }
    penPos_ = {x, y};
}

void TCanvas::FillRect(const TRect& rect)
{
    TPixelSurface& surface = Surface();
    const std::uint32_t value = surface.Encode(Brush.Color);
    // Corners given in reverse order are swapped, then clipped to the surface; right and bottom
    // stay exclusive.
    const int left = std::max(std::min(rect.Left, rect.Right), 0);
    const int right = std::min(std::max(rect.Left, rect.Right), surface.Width());
    const int top = std::max(std::min(rect.Top, rect.Bottom), 0);
    const int bottom = std::min(std::max(rect.Top, rect.Bottom), surface.Height());
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            surface.SetValue(x, y, value);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    // The fill comes first so the outline is drawn over it. Each LineTo leaves out its end point,
    // and the next segment starts there, so each corner is drawn once.
    FillRect(TRect{left, top, right, bottom});
    const TPoint saved = penPos_;
    MoveTo(left, top);
    LineTo(right - 1, top);
    LineTo(right - 1, bottom - 1);
    LineTo(left, bottom - 1);
    LineTo(left, top);
    // Drawing the outline moves the pen, so its position is restored afterwards.
    penPos_ = saved;
}

void TCanvas::Draw(int x, int y, TGraphic& graphic)
{
    StretchDraw(TRect{x, y, x + graphic.GetWidth(), y + graphic.GetHeight()}, graphic);
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic& graphic)
{
    // This is called only for its check, so a canvas with no surface raises before the graphic
    // draws anything.
    Surface();
    graphic.Draw(*this, rect);
}
