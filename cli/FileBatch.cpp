#include "cli/FileBatch.h"

#include "editors/FileWrite.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// The saves wait on the disk, not on the processor, so more run than there are cores.
constexpr std::size_t kSavesAtOnce = 8;

} // namespace

void ReplaceFiles(const std::vector<TFileOutput>& outputs)
{
    std::atomic<std::size_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto saveUntilDone = [&] {
        for (std::size_t i; (i = next++) < outputs.size();) {
            try {
                ReplaceFile(outputs[i].path, outputs[i].bytes);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureLock);
                if (!failure)
                    failure = std::current_exception();
                next = outputs.size();
            }
        }
    };
    {
        std::vector<std::jthread> savers;
        for (std::size_t k = 0; k < std::min(kSavesAtOnce, outputs.size()); ++k)
            savers.emplace_back(saveUntilDone);
    }
    if (failure)
        std::rethrow_exception(failure);
}
