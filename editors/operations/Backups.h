// The backups a save of a game file keeps beside it, so that the file the user
// started from is never lost to a save.
//
// Original (the default): the first save that changes the file keeps it as it
// was in NAME.bak, and no later save replaces that file while it exists: the
// original survives any number of saves, and reopening the file, until the
// user removes NAME.bak. Numbered: every save that changes the file keeps it
// as it was in the next free NAME.~N~ (NAME.~1~, NAME.~2~, ...), as GNU cp's
// numbered backups do. A backup is a file the program writes of its own
// accord: only a file of the user's own, never through another user's link.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

enum class TBackupMode { None, Original, Numbered };

// "original" and "numbered", as --backup takes them; nothing for other text.
std::optional<TBackupMode> BackupModeNamed(const std::string& name);

// "/games/UNIT.BIN.bak" for "/games/UNIT.BIN".
std::string BackupName(const std::string& path);
// "/games/UNIT.BIN.~3~" for "/games/UNIT.BIN" and 3.
std::string NumberedBackupName(const std::string& path, int number);

// Keeps before, the file at path as it stood before this save, as mode asks,
// when the save changes it (after differs from before). Returns the backup
// written; nothing when none was needed or NAME.bak is kept from before.
// Raises the platform's file error, naming the backup and the reason, when it
// cannot be written: the save must not go on then.
std::optional<std::string> KeepBackup(const std::string& path, std::span<const std::uint8_t> before,
                                      std::span<const std::uint8_t> after, TBackupMode mode);
