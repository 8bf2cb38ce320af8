/*
 * Adapts the window's game-file read, save and save-target checks for command-line verbs. Each
 * runs inside ForFile with the path concerned, and any check that does not pass becomes an
 * ERefused through Refuse, whose message flattens the check's multi-line text onto one line. The
 * file also parses hexadecimal character numbers, checks a character and palette against the
 * file's layout, and picks the backup mode from the two options.
 */
#include "cli/BinSupport.h"

#include "cli/FileError.h"
#include "editors/game/FileWrite.h"
#include "editors/game/NameList.h"
#include "editors/game/WldfLayout.h"
#include "editors/operations/FileRouting.h"
#include "editors/operations/SaveGuard.h"
#include "pictures/PictureFile.h"

#include <cstdlib>
#include <functional>
#include <ostream>

namespace {

// The lines of a box text, without the line breaks; the window's texts start
// with one.
std::vector<std::string> Lines(const std::string& text)
{
    // A run of \r and \n characters counts as one break, so blank lines vanish: "\r\nA\r\n\r\nB"
    // gives A and B. Once end is npos, the next search from npos finds nothing and the loop stops.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while ((start = text.find_first_not_of("\r\n", start)) != std::string::npos) {
        const std::size_t end = text.find_first_of("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end;
    }
    return lines;
}

// A box text on one line: the first line as the window shows it, the lines
// after it in brackets.
std::string OneLine(const std::string& text)
{
    // Lines A, B and C give "A (B C)"; a single line is returned as it is, and text with no lines
    // gives an empty string.
    const std::vector<std::string> lines = Lines(text);
    if (lines.empty())
        return {};
    std::string rest;
    for (std::size_t i = 1; i < lines.size(); ++i)
        rest += (i > 1 ? " " : "") + lines[i];
    return rest.empty() ? lines[0] : lines[0] + " (" + rest + ")";
}

} // namespace

namespace {

// A failed check throws inside Refuse, so the file is moved out only from a read that passed.
TGameFile ReadBinFileWith(const std::string& path, const std::function<void()>& onWait)
{
    return ForFile(path, [&] {
        TGameFileRead read = ReadGameFile(path, onWait);
        if (!read.Check.Passed())
            Refuse(read.Check);
        return std::move(read.File);
    });
}

} // namespace

TGameFile ReadBinFile(const std::string& path)
{
    return ReadBinFileWith(path, {});
}

TGameFile ReadBinFileForChange(const std::string& path, std::ostream& err)
{
    // The callback only prints. How long the read waits before calling it is up to ReadGameFile.
    return ReadBinFileWith(path, [&] {
        err << "vxr: waiting for " << path << ", which another program is changing" << std::endl;
    });
}

std::optional<std::string> SaveBinFile(TGameFile& file, std::span<const std::uint8_t> bytes, const std::string& output,
                                       TBackupMode mode)
{
    // The path given to ForFile is the one actually written (output when set, else the file read),
    // so any message names that file.
    return ForFile(output.empty() ? file.Path : output, [&] {
        const TGameFileSaved saved = SaveGameFile(file, {bytes, output, mode, {false, false}});
        // A backup failure is tested before the general check so that its refusal carries the
        // --no-backup hint; any other failed check is refused with its own text.
        if (saved.Failure == TSaveFailure::Backup)
            Refuse(RefusedCheck(saved.Check.Code, saved.Check.Text + " --no-backup saves it without a backup."));
        if (!saved.Check.Passed())
            Refuse(saved.Check);
        return saved.Backup;
    });
}

void Refuse(const TCheck& check)
{
    // A declined question's later lines are the question, which a command cannot ask.
    if (check.Declined) {
        // A declined check keeps only its first line. Text with no lines at all gives an empty
        // message.
        const std::vector<std::string> lines = Lines(check.Text);
        throw ERefused(lines.empty() ? std::string() : lines[0]);
    }
    throw ERefused(OneLine(check.Text));
}

std::vector<std::uint8_t> ExportedPictureBytes(const TQvDIB& picture, const std::string& path)
{
    if (FormatForName(path) == TPictureFormat::Png)
        return PictureFileBytes(picture, TPictureFormat::Png);
    return BitmapFileBytes(picture);
}

void GuardSaveTarget(const std::string& path)
{
    ForFile(path, [&] {
        // The callback answers false for any text it is given. Only a check that does not pass is
        // refused.
        const TCheck check = CheckSaveTarget(path, false, [](const std::string&) { return false; });
        if (!check.Passed())
            Refuse(check);
    });
}

void SaveFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    ForFile(path, [&] { ReplaceFile(path, bytes); });
}

std::optional<int> TryParseCharacter(const std::string& text)
{
    // The 0x prefix counts only when more text follows it, so "0x" alone is treated as the digits
    // "0x" and refused. At most four digits are accepted, so the largest value, FFFF (65535),
    // always fits an int: "1A" and "0x1a" both give 26, and "12345" gives nothing.
    const bool prefixed = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = prefixed ? text.substr(2) : text;
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return int(std::strtol(digits.c_str(), nullptr, 16));
}

int ParseCharacter(const std::string& text)
{
    if (const std::optional<int> character = TryParseCharacter(text))
        return *character;
    throw ERefused(kNotACharacterNumber);
}

int RequireOffered(const TBinLayout& layout, int character, int palette)
{
    // The message gives the valid range in the window's form, 00 up to the last character's
    // number.
    if (!layout.IsCharacter(character))
        throw ERefused(std::string(layout.KindName) + " has no character " + CharacterNumber(character) +
                       " (it holds 00 to " + CharacterNumber(layout.CharacterCount - 1) + ").");
    // Palette 1 to 3 becomes slot 0 to 2. kOffered is indexed by SlotsOffered minus one, which
    // takes that count to be 1, 2 or 3.
    const int slot = palette - 1;
    if (!layout.Offers(character, slot)) {
        static const char* const kOffered[] = {"palette 1 only", "palettes 1 and 2", "palettes 1 to 3"};
        throw ERefused("Character " + CharacterNumber(character) + " does not offer palette " + std::to_string(palette) + " (it offers " +
                       kOffered[layout.SlotsOffered(character) - 1] + ").");
    }
    return slot;
}

TBackupMode BackupModeOf(bool noBackup, const std::string& backup)
{
    // --no-backup wins over --backup. A name BackupModeNamed does not recognise gives Original.
    return noBackup ? TBackupMode::None : BackupModeNamed(backup).value_or(TBackupMode::Original);
}
