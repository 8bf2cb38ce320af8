// The window's look beyond the platform style: group boxes with their caption
// on the frame line, and page tabs drawn as flat buttons.
#pragma once

class QWidget;

void ApplyWindowStyle(QWidget& window);
