#include "cli/BinSupport.h"

#include "cli/FileError.h"
#include "pictures/PictureFile.h"

#include "editors/FileRouting.h"
#include "editors/FileWrite.h"
#include "editors/NameList.h"
#include "editors/PageEditor.h"
#include "editors/SaveGuard.h"
#include "editors/WldfLayout.h"

#include <cstdlib>
#include <filesystem>

namespace {

// The window's box texts start with a line break; a shell message does not.
std::string FirstLine(const std::string& text)
{
    const std::size_t start = text.find_first_not_of("\r\n");
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find_first_of("\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

TBinFile ReadBinFile(const std::string& path)
{
    return ForFile(path, [&] {
        std::vector<std::uint8_t> bytes = ReadFileHead(path, kWldfFileSize + 1);
        const TBinLayout* layout = LayoutForFileSize(std::int64_t(bytes.size()));
        if (layout == nullptr)
            throw ERefused(FirstLine(kFileSizeIncorrect));
        return TBinFile{layout, std::move(bytes)};
    });
}

void Refuse(const TCheck& check)
{
    throw ERefused(FirstLine(check.Text));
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
    if (!layout.IsCharacter(character))
        throw ERefused(std::string(layout.KindName) + " has no character " + CharacterNumber(character) +
                       " (it holds 00 to " + CharacterNumber(layout.CharacterCount - 1) + ").");
    const int slot = palette - 1;
    if (!layout.Offers(character, slot)) {
        static const char* const kOffered[] = {"palette 1 only", "palettes 1 and 2", "palettes 1 to 3"};
        throw ERefused("Character " + CharacterNumber(character) + " does not offer palette " + std::to_string(palette) + " (it offers " +
                       kOffered[layout.SlotsOffered(character) - 1] + ").");
    }
    return slot;
}

bool SavesOverBin(const std::string& bin, const std::string& output)
{
    std::error_code unknown; // an output that does not exist yet is another file
    return output.empty() || std::filesystem::equivalent(output, bin, unknown);
}

void KeepBackup(const std::string& bin, std::span<const std::uint8_t> read)
{
    const std::string backup = BackupName(bin);
    try {
        ReplaceFile(backup, read, kBackupOptions);
    } catch (const std::exception& e) {
        throw EFileError(backup, e.what(), bin + " was not saved; --no-backup saves it without a backup");
    }
}
