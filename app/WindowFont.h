// The window's font: a proportional gothic face that shows Japanese text.
#pragma once

#include <QFont>

// IPAPGothic at 12 pixels when installed, otherwise the first installed face
// that covers Japanese, otherwise the application's default at 12 pixels.
QFont JapaneseWindowFont();
