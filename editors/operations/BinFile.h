// A game file as every front end reads and saves it: the window's Open and
// Save file, vxr import and vxr palette, and every verb that reads a BIN.
//
// A read takes the whole file (only a regular file: a FIFO or device would
// hold the program) and checks its size. A save takes the file's lock unless
// the read holds it already, tells whether another program changed the file
// since it was read, runs the save guard, keeps the backup (editors/Backups)
// and replaces the file atomically. Its questions are values: a save that
// needs an answer it was not given changes nothing and returns the question,
// for the caller to ask in its own way (a box, an option, a page's dialog) and
// call again with the answer.
#pragma once

#include "editors/game/BinLayout.h"
#include "editors/game/FileCheck.h"
#include "editors/operations/Backups.h"
#include "platform/FileLock.h"
#include "platform/FileStamp.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct TGameFile {
    std::string Path;
    const TBinLayout* Layout = nullptr;
    std::vector<std::uint8_t> Bytes; // the file as read, or as last saved
    std::optional<TFileStamp> Stamp; // the file on disk then
    std::optional<TFileLock> Lock;   // held from before the read by a read for a change
};

struct TGameFileRead {
    TCheck Check; // refused: the file has no game file's size ("File size incorrect.", then its size)
    TGameFile File;
};

// Reads the file whole. With onWait, the read is for a change: the file's
// lock is taken first and kept in the result until it is dropped, and onWait
// is called once when the wait for it is longer than a second. Raises the
// stream's error when the file cannot be opened or is no regular file.
TGameFileRead ReadGameFile(const std::string& path, const std::function<void()>& onWait = {});

// The questions a save may need answered.
enum class TSaveQuestion { None, ReplaceChanged, MakeWritable };

struct TSaveAnswers {
    std::optional<bool> ReplaceChanged; // another program changed the file since it was read: replace it?
    std::optional<bool> MakeWritable;   // the file is read-only: make it writable for its owner and save?
};

struct TGameFileSave {
    std::span<const std::uint8_t> Bytes; // the new content
    std::string Output;                  // empty: over the file read
    TBackupMode Backup = TBackupMode::Original;
    TSaveAnswers Answers;
};

// What failed of a save that was refused after its checks passed.
enum class TSaveFailure {
    None,   // nothing was written: the checks refused the target
    Backup, // the backup could not be kept, so the file was not saved (the front end says how to save without)
    Write,  // writing the file failed; it is as it was
};

struct TGameFileSaved {
    // Passed: saved. Declined: an answer was No. Refused: why, as a box says it.
    TCheck Check;
    TSaveQuestion Asks = TSaveQuestion::None; // an answer is missing: nothing changed
    std::string Question;                     // its text
    TSaveFailure Failure = TSaveFailure::None;
    std::optional<std::string> Backup; // the backup written
};

inline constexpr int kBinSizeIncorrect = -20;    // the file has no game file's size
inline constexpr int kSaveChangedDeclined = -26; // the user would not replace another program's change

// Saves the new content as the request says. After a save over the file
// read, file holds the new bytes and stamp, so that the next save starts from
// them.
TGameFileSaved SaveGameFile(TGameFile& file, const TGameFileSave& request);

// "UNIT.BIN was changed by another program since it was opened. Replace it?"
std::string ReplaceChangedQuestion(const std::string& path);
