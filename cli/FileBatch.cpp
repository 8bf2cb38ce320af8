#include "cli/FileBatch.h"

#include "cli/FileError.h"
#include "editors/FileWrite.h"

#include <atomic>
#include <thread>

namespace {

// The saves wait on the disk, not on the processor, so more run than there are cores.
constexpr std::size_t kSavesAtOnce = 8;

// Saves outputs on several threads and returns each file's failure (null when
// it was saved), naming the file. With stopAtFailure, files not yet begun when
// one fails are not saved and keep a null entry.
std::vector<std::exception_ptr> SaveAll(const std::vector<TFileOutput>& outputs, bool stopAtFailure,
                                        ReadOnlyTarget readOnly = ReadOnlyTarget::Refuse)
{
    std::vector<std::exception_ptr> failures(outputs.size());
    std::atomic<std::size_t> next{0};
    const auto saveUntilDone = [&] {
        for (std::size_t i; (i = next++) < outputs.size();) {
            try {
                ForFile(outputs[i].path, [&] { ReplaceFile(outputs[i].path, outputs[i].bytes, {readOnly}); });
            } catch (...) {
                failures[i] = std::current_exception(); // each thread writes its own entries
                if (stopAtFailure)
                    next = outputs.size();
            }
        }
    };
    std::vector<std::jthread> savers;
    for (std::size_t k = 0; k < std::min(kSavesAtOnce, outputs.size()); ++k)
        savers.emplace_back(saveUntilDone);
    savers.clear(); // joins
    return failures;
}

} // namespace

void ReplaceFiles(const std::vector<TFileOutput>& outputs)
{
    for (const std::exception_ptr& failure : SaveAll(outputs, true))
        if (failure)
            std::rethrow_exception(failure);
}

std::vector<std::exception_ptr> ReplaceEachFile(const std::vector<TFileOutput>& outputs, ReadOnlyTarget readOnly)
{
    return SaveAll(outputs, false, readOnly);
}
