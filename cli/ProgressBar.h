// A progress bar on a terminal, fed by an image's progress notifications.
#pragma once

#include <cstdio>
#include <string>

class TQvDIB;

// Shows the image's conversion progress on stream while the object lives, but
// only when stream is a terminal: scripts and logs get no control characters.
// The bar fits the terminal's width, asked again at every step, so that a
// window made narrower meanwhile gets no wrapped lines.
class ProgressBar {
public:
    ProgressBar(TQvDIB& dib, std::FILE* stream);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

private:
    TQvDIB& dib_;
};

// The line drawn for a step, without the carriage return that starts it: the
// message (cut short when the terminal is narrow), the bar and the percentage,
// together at most columns - 1 characters so that the cursor never wraps.
std::string ProgressLine(const std::string& message, int percent, int columns);
