/*
 * Measures the time to the main window's first paint when VXR_STARTED_AT holds a start time in
 * steady-clock nanoseconds. A filter on the window waits for its first paint event, then prints
 * the elapsed milliseconds and the peak resident size to stderr and ends the process at once.
 * Without the variable, nothing is installed.
 */
#include "app/StartupProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

class FirstPaint final : public QObject {
public:
    FirstPaint(QWidget& window, long long startedAt) : QObject(&window), startedAt_(startedAt)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // reported_ keeps later paints from scheduling a second report; returning false lets every
        // paint go on as usual.
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            // The paint is on screen once the event that caused it is done.
            QTimer::singleShot(0, this, [this] { Report(); });
        }
        return false;
    }

private:
    void Report() const
    {
        const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count();
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        // A start of 1,000,000,000 ns and a report at 1,250,000,000 ns print
        // first-paint-ms=250.00.
        std::fprintf(stderr, "first-paint-ms=%.2f rss-kb=%ld\n", double(now - startedAt_) / 1e6, usage.ru_maxrss);
        std::fflush(stderr);
        std::_Exit(0); // the measurement ends here; no shut-down work is timed
    }

    long long startedAt_;
    bool reported_ = false;
};

} // namespace

void WatchFirstPaint(QWidget& window)
{
    const char* startedAt = std::getenv("VXR_STARTED_AT");
    if (startedAt != nullptr && *startedAt != '\0')
        new FirstPaint(window, std::atoll(startedAt)); // owned by the window
}
