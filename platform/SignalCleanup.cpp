#include "platform/SignalCleanup.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSlots = 16;

// A path the handler may read once used is set; it is written only while used
// is clear, and the handler reads nothing else.
struct Slot {
    static_assert(std::atomic<bool>::is_always_lock_free, "the handler reads it");
    std::atomic<bool> used{false};
    char path[PATH_MAX]{};
};

std::array<Slot, kSlots> slots;
std::mutex registration; // never taken by the handler
int registered = 0;
std::array<bool, kSignals.size()> caught{}; // whether our handler replaced the default

void RemoveRegisteredFiles(int signal)
{
    for (Slot& slot : slots)
        if (slot.used.load(std::memory_order_acquire))
            ::unlink(slot.path);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    ::sigaction(signal, &defaults, nullptr);
    // Blocked while the handler runs: delivered, with the default action, as it returns.
    ::raise(signal);
}

// Catches each signal whose disposition is the default.
void CatchSignals()
{
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction current {};
        ::sigaction(kSignals[i], nullptr, &current);
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction handler {};
        handler.sa_handler = RemoveRegisteredFiles;
        sigemptyset(&handler.sa_mask);
        for (const int other : kSignals)
            sigaddset(&handler.sa_mask, other);
        caught[i] = ::sigaction(kSignals[i], &handler, nullptr) == 0;
    }
}

// Puts the default back where our handler is still the one installed.
void ReleaseSignals()
{
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction current {};
        ::sigaction(kSignals[i], nullptr, &current);
        if (caught[i] && (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == RemoveRegisteredFiles) {
            struct sigaction defaults {};
            defaults.sa_handler = SIG_DFL;
            ::sigaction(kSignals[i], &defaults, nullptr);
        }
        caught[i] = false;
    }
}

sigset_t TerminatingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kSignals)
        sigaddset(&set, signal);
    return set;
}

} // namespace

BlockedSignals::BlockedSignals()
{
    const sigset_t block = TerminatingSignals();
    ::pthread_sigmask(SIG_BLOCK, &block, &previous_);
}

BlockedSignals::~BlockedSignals()
{
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

int RemoveOnSignal(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    const std::lock_guard<std::mutex> lock(registration);
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = slots[std::size_t(i)];
        if (slot.used.load(std::memory_order_relaxed))
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used.store(true, std::memory_order_release);
        if (registered++ == 0)
            CatchSignals();
        return i;
    }
    return -1;
}

void CancelRemoveOnSignal(int slot)
{
    if (slot < 0)
        return;
    const std::lock_guard<std::mutex> lock(registration);
    slots[std::size_t(slot)].used.store(false, std::memory_order_release);
    if (--registered == 0)
        ReleaseSignals();
}
