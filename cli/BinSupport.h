// What the vxr verbs on game files share: reading a BIN file with the
// window's size check, the character and palette arguments, and the file
// checks' refusals turned into messages on standard error.
#pragma once

#include "editors/operations/Backups.h"
#include "editors/game/BinLayout.h"
#include "editors/game/FileCheck.h"
#include "platform/Exceptions.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

class TQvDIB;

// A refusal: the command changes no file, and main prints the message.
VXR_DECLARE_EXCEPTION(ERefused, Exception);

struct TBinFile {
    const TBinLayout* Layout;
    std::vector<std::uint8_t> Bytes;
};

// The whole file; its size names its kind. Any other size is refused with
// the window's "File size incorrect.". Refusals name the file (EFileError).
TBinFile ReadBinFile(const std::string& path);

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
// Whether a save to output (empty: none given) replaces BIN itself.
bool SavesOverBin(const std::string& bin, const std::string& output);
// The backup mode of --no-backup and --backup MODE ("original" or "numbered").
TBackupMode BackupModeOf(bool noBackup, const std::string& backup);
// Before a save to output replaces BIN itself, keeps BIN as it was read, as
// the window's saves do (editors/Backups). Returns the backup written. When
// it cannot be kept, BIN is not saved: the refusal names the backup and says
// how to save without one.
std::optional<std::string> KeepBinBackup(const std::string& bin, const std::string& output,
                                         std::span<const std::uint8_t> read, std::span<const std::uint8_t> saved,
                                         TBackupMode mode);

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
