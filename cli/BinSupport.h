// What the vxr verbs on game files share: reading a BIN file with the
// window's size check, the character and palette arguments, and the file
// checks' refusals turned into messages on standard error.
#pragma once

#include "editors/game/BinLayout.h"
#include "editors/game/FileCheck.h"
#include "editors/operations/Backups.h"
#include "editors/operations/BinFile.h"
#include "platform/Exceptions.h"

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TQvDIB;

// A refusal: the command changes no file, and main prints the message.
VXR_DECLARE_EXCEPTION(ERefused, Exception);

// The whole file (editors/operations/BinFile); its size names its kind. Any
// other size is refused with the window's "File size incorrect.". Refusals
// name the file (EFileError).
TGameFile ReadBinFile(const std::string& path);
// The same for a verb that changes the file: it is held from before it is
// read until the verb ends, so that two vxr runs, or vxr and the window, on
// one file take turns and both changes land. After a second of waiting, err
// says what the verb waits for ("vxr: waiting for UNIT.BIN, which another
// program is changing").
TGameFile ReadBinFileForChange(const std::string& path, std::ostream& err);
// Saves bytes as the file read, or to output when given, as the window saves
// (editors/operations/BinFile): the backup as mode says when BIN itself is
// replaced; a command cannot ask, so a file another program changed since the
// read, and a read-only target, are refused. Returns the backup written.
std::optional<std::string> SaveBinFile(TGameFile& file, std::span<const std::uint8_t> bytes, const std::string& output,
                                       TBackupMode mode);

// Raises a file check's refusal: the first line of its text, without the
// leading line break, and the lines after it in brackets; of a declined
// question only the first line (a command cannot ask, so every question is
// answered Cancel).
[[noreturn]] void Refuse(const TCheck& check);

// The picture exported to path: a PNG file when the name ends in .png, the
// window's BMP bytes otherwise.
std::vector<std::uint8_t> ExportedPictureBytes(const TQvDIB& picture, const std::string& path);

// Runs the window's save guard without the overwrite question: a file the
// user may not write is refused ("vxr: OUT: The file is read-only.").
void GuardSaveTarget(const std::string& path);
// Replaces the file atomically (editors/FileWrite); a failure names it.
void SaveFile(const std::string& path, std::span<const std::uint8_t> bytes);
// The backup mode of --no-backup and --backup MODE ("original" or "numbered").
TBackupMode BackupModeOf(bool noBackup, const std::string& backup);

inline constexpr const char* kNotACharacterNumber =
    "must be a character number in hexadecimal, as the window shows it (1A, or 0x1A)";
// A character number as the window and the export names show it: one to four
// hexadecimal digits, 0x before them allowed; nothing for any other text.
// So "46" is the character listed as 46 and exported as UNIT-46-0.bmp.
std::optional<int> TryParseCharacter(const std::string& text);
// The same for a --char the command line has let through; raises ERefused
// for any other text.
int ParseCharacter(const std::string& text);
// Refuses a character the file does not hold, or a palette (1 to 3, as the
// window counts) it does not offer. Returns the palette slot (0 to 2).
int RequireOffered(const TBinLayout& layout, int character, int palette);
