/*
 * Shows conversion progress by rewriting one terminal row each time the image reports a step. The
 * constructor installs a callback on the image's OnProgress, but only when the stream is a
 * terminal. Each call asks for the terminal's current width and builds the row with ProgressLine.
 * It moves to a new line when the stage is psEnding. The destructor clears the callback, so the
 * image stops printing once the object is gone.
 */
#include "cli/ProgressBar.h"

#include "qvdib/QvDIB.h"

#include <algorithm>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int kDefaultColumns = 80;
constexpr int kMinBar = 10;
constexpr int kMaxBar = 50;
// The eight characters are two for " [", two for "] " and four for the percentage padded to width
// 4.
constexpr int kFrame = 8; // " [", "] " and "100%"

int TerminalColumns(std::FILE* stream)
{
    winsize size{};
    // The ioctl fails on a stream that is not a terminal, and a terminal may report zero columns;
    // both cases fall back to 80.
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return kDefaultColumns;
}

std::string Percent(int percent)
{
    std::string text = std::to_string(percent) + "%";
    // The percentage is right-aligned in four characters: 5 gives "  5%" and 100 gives "100%". A
    // longer text is kept whole, not cut.
    return std::string(4 - std::min<std::size_t>(4, text.size()), ' ') + text;
}

} // namespace

std::string ProgressLine(const std::string& message, int percent, int columns)
{
    // One column is kept free so that the cursor never wraps. When room is under 18, the line is
    // only the percentage, cut to room (none at all when room is 0 or less).
    const int room = columns - 1;
    if (room < kMinBar + kFrame)
        return Percent(percent).substr(0, std::size_t(std::max(room, 0)));
    // Traced with 80 columns and a 20-character message: room 79, 79-8-20=51 clamps to 50, and
    // shown=min(20,21)=20. With a 70-character message: 79-8-70=1 clamps to 10, and
    // shown=min(70,61)=61.
    const int bar = std::clamp(room - kFrame - int(message.size()), kMinBar, kMaxBar);
    const auto shown = std::size_t(std::max(0, std::min(int(message.size()), room - kFrame - bar)));
    // Integer division rounds down: 37% of a 50-wide bar fills 18 cells. Percent above 100 would
    // overfill, which is why the callback clamps it.
    const int filled = percent * bar / 100;
    return message.substr(0, shown) + " [" + std::string(std::size_t(filled), '#') +
           std::string(std::size_t(bar - filled), ' ') + "] " + Percent(percent);
}

ProgressBar::ProgressBar(TQvDIB& dib, std::FILE* stream) : dib_(dib)
{
    if (::isatty(::fileno(stream)) == 0)
        return;
    dib_.OnProgress = [stream](TGraphic&, TProgressStage stage, std::uint8_t percent, bool, const TRect&,
                               const std::string& message) {
        const std::string line = ProgressLine(message, std::min<int>(percent, 100), TerminalColumns(stream));
        // Back to the line's start, the line, and the rest of the row cleared
        // of anything a wider line left there.
        std::fprintf(stream, "\r%s\x1b[K%s", line.c_str(), stage == TProgressStage::psEnding ? "\n" : "");
        // The stream is flushed because the row ends with no newline until the ending stage.
        std::fflush(stream);
    };
}

ProgressBar::~ProgressBar()
{
    // This clears the callback even when the constructor installed none because the stream was not
    // a terminal.
    dib_.OnProgress = nullptr;
}
