// Files that a terminating signal removes before the process ends: the named
// temporary files of a save in progress, where the file system cannot make an
// anonymous one.
//
// While at least one file is registered, SIGINT, SIGTERM and SIGHUP are
// caught wherever their disposition is the default (ending the process). The
// handler removes every registered file, puts the default disposition back
// and raises the signal again, so the process still ends by that signal, with
// the exit status a shell expects. A signal the program ignores or handles
// itself is left alone: the program then ends or unwinds on its own terms,
// and the temporary file is removed by its owner. Everything the handler does
// is async-signal-safe: it reads a fixed table of paths, calls unlink(2),
// sigaction(2) and raise(3). SIGKILL cannot be caught; see AtomicFile for how
// the saves avoid needing this at all.
#pragma once

#include <csignal>
#include <string>

// Blocks SIGINT, SIGTERM and SIGHUP on the calling thread for one scope; a
// signal that arrives meanwhile is delivered when the scope ends. Steps that
// must not be cut in two (creating and registering a file, linking a finished
// file in) run inside one.
class BlockedSignals {
public:
    BlockedSignals();
    ~BlockedSignals();
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;

private:
    sigset_t previous_{};
};

// Registers an absolute path; returns its slot, or -1 when the path is too long
// or every slot is taken (the file is then only removed by its owner). Call
// with the signals blocked, right after creating the file.
int RemoveOnSignal(const std::string& path);
// Withdraws the slot (-1 is ignored). Call with the signals blocked, right
// after the file was removed or renamed.
void CancelRemoveOnSignal(int slot);
