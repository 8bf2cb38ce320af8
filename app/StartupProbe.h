// Start-up measurement. When the environment variable VXR_STARTED_AT holds
// the monotonic clock's time in nanoseconds at which the program was launched,
// the window's first paint prints "first-paint-ms=<ms> rss-kb=<peak resident
// memory>" on standard error and ends the program. Without it, nothing happens.
#pragma once

class QWidget;

void WatchFirstPaint(QWidget& window);
