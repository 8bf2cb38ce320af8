#include "cli/FileBatch.h"

#include "cli/FileError.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// How many files one flush covers: each keeps its temporary file open until
// the batch is committed, and a process may hold about a thousand descriptors.
constexpr std::size_t kFilesPerFlush = 256;

// One file of a round: its place in the outputs and its save, written but not committed.
using PendingSave = std::pair<std::size_t, std::unique_ptr<AtomicFile>>;

// The failure as the cli reports it: an EFileError naming the file.
std::exception_ptr NamingFile(const std::string& file, std::exception_ptr failure)
{
    try {
        ForFile(file, [&] { std::rethrow_exception(failure); });
    } catch (...) {
        return std::current_exception();
    }
    return failure;
}

// Writes the temporary files of outputs first .. end - 1; returns them with
// their places. A failure is recorded in failures; with stopAtFailure it ends
// the writing.
std::vector<PendingSave> WriteRound(const std::vector<TFileOutput>& outputs, std::size_t first, std::size_t end,
                                    std::vector<std::exception_ptr>& failures, bool stopAtFailure,
                                    ReadOnlyTarget readOnly)
{
    std::vector<PendingSave> pending;
    for (std::size_t i = first; i < end; ++i) {
        try {
            const AtomicFileOptions options{.readOnly = readOnly, .flush = FlushTiming::Batch};
            auto file = ForFile(outputs[i].path, [&] { return std::make_unique<AtomicFile>(outputs[i].path, options); });
            // A short write is remembered, and Commit raises with its reason.
            file->Write(outputs[i].bytes.data(), outputs[i].bytes.size());
            pending.emplace_back(i, std::move(file));
        } catch (...) {
            failures[i] = std::current_exception();
            if (stopAtFailure)
                break;
        }
    }
    return pending;
}

// Saves outputs first .. end - 1 as one batch (AtomicFile.h): every temporary
// written, one flush, every rename, one flush per folder. Returns false when
// a failure stopped it (stopAtFailure).
bool SaveRound(const std::vector<TFileOutput>& outputs, std::size_t first, std::size_t end,
               std::vector<std::exception_ptr>& failures, bool stopAtFailure, ReadOnlyTarget readOnly)
{
    std::vector<PendingSave> pending = WriteRound(outputs, first, end, failures, stopAtFailure, readOnly);
    std::vector<AtomicFile*> batch;
    for (const PendingSave& save : pending)
        batch.push_back(save.second.get());
    try {
        AtomicFile::FlushWritten(batch);
    } catch (...) { // nothing durable to commit: every file of the round fails, and stays as it was
        for (const PendingSave& save : pending)
            failures[save.first] = NamingFile(outputs[save.first].path, std::current_exception());
        return !stopAtFailure;
    }
    bool stopped = std::any_of(failures.begin() + std::ptrdiff_t(first), failures.begin() + std::ptrdiff_t(end),
                               [](const std::exception_ptr& failure) { return bool(failure); }) &&
                   stopAtFailure;
    for (const PendingSave& save : pending) {
        try {
            ForFile(outputs[save.first].path, [&] { save.second->Commit(); });
        } catch (...) {
            failures[save.first] = std::current_exception();
            if (stopAtFailure) {
                stopped = true;
                break;
            }
        }
    }
    AtomicFile::FlushFolders(batch);
    return !stopped;
}

// Saves outputs in rounds and returns each file's failure (null when it was
// saved), naming the file. With stopAtFailure, files not yet begun when one
// fails are not saved and keep a null entry.
std::vector<std::exception_ptr> SaveAll(const std::vector<TFileOutput>& outputs, bool stopAtFailure,
                                        ReadOnlyTarget readOnly = ReadOnlyTarget::Refuse)
{
    std::vector<std::exception_ptr> failures(outputs.size());
    for (std::size_t first = 0; first < outputs.size(); first += kFilesPerFlush)
        if (!SaveRound(outputs, first, std::min(outputs.size(), first + kFilesPerFlush), failures, stopAtFailure,
                       readOnly))
            break;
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
