#include "qvdib/WorkParts.h"

#include <exception>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Starting and joining a thread costs tens of microseconds; a part smaller than
// this would spend as long waiting for it as working.
constexpr std::int64_t kSmallestPart = std::int64_t{1} << 16;
constexpr int kMostParts = 2;

std::int64_t PartStart(std::int64_t count, int part, int parts)
{
    return count * part / parts;
}

// A thread joined when it goes out of scope, as std::jthread is, which not
// every standard library the core is built with offers.
class JoinedThread {
public:
    template <class Work, class... Arguments>
    explicit JoinedThread(Work&& work, Arguments&&... arguments)
        : thread_(std::forward<Work>(work), std::forward<Arguments>(arguments)...)
    {
    }
    JoinedThread(JoinedThread&&) noexcept = default;
    JoinedThread& operator=(JoinedThread&&) = delete;
    JoinedThread(const JoinedThread&) = delete;
    JoinedThread& operator=(const JoinedThread&) = delete;
    ~JoinedThread()
    {
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::thread thread_;
};

} // namespace

int WorkParts(std::int64_t steps)
{
    static const unsigned cores = std::thread::hardware_concurrency();
    if (cores < 2 || steps < 2 * kSmallestPart)
        return 1;
    return kMostParts;
}

void RunInParts(int parts, std::int64_t count,
                const std::function<void(int part, std::int64_t begin, std::int64_t end)>& work)
{
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(parts));
    const auto runPart = [&](int part) {
        try {
            work(part, PartStart(count, part, parts), PartStart(count, part + 1, parts));
        } catch (...) {
            failures[static_cast<std::size_t>(part)] = std::current_exception();
        }
    };
    {
        std::vector<JoinedThread> helpers;
        for (int part = 1; part < parts; ++part) {
            try {
                helpers.emplace_back(runPart, part);
            } catch (const std::system_error&) { // no thread to be had: the part runs here
                runPart(part);
            }
        }
        runPart(0);
    } // the helpers join here
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}
