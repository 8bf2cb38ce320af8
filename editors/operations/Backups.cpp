#include "editors/operations/Backups.h"

#include "editors/game/FileWrite.h"
#include "editors/game/PathText.h"

#include <algorithm>
#include <charconv>
#include <dirent.h>
#include <memory>

namespace {

// A backup is written only as a new file: an older one is never replaced.
constexpr AtomicFileOptions kBackupOptions{ReadOnlyTarget::Refuse, TemporaryFile::Anonymous, Initiative::Program,
                                           FlushTiming::EachFile, ExistingTarget::Keep};
// Numbers tried past the highest found, for saves that race for the same one.
constexpr int kNumberAttempts = 100;

struct DirectoryClose {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

// The highest N of the NAME.~N~ beside the file; 0 when there is none or the
// folder cannot be read (creating the backup then says why).
int HighestNumber(const std::string& path)
{
    const std::string prefix = FileNameOf(path) + ".~";
    const std::unique_ptr<DIR, DirectoryClose> listing(::opendir(FolderOf(path).c_str()));
    int highest = 0;
    while (listing) {
        const dirent* entry = ::readdir(listing.get());
        if (entry == nullptr)
            break;
        const std::string_view name(entry->d_name);
        if (!name.starts_with(prefix) || !name.ends_with("~") || name.size() < prefix.size() + 2)
            continue;
        const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - 1);
        int number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (error == std::errc() && end == digits.data() + digits.size() && number > 0)
            highest = std::max(highest, number);
    }
    return highest;
}

std::string KeepNumbered(const std::string& path, std::span<const std::uint8_t> before)
{
    const int first = HighestNumber(path) + 1;
    for (int number = first;; ++number) {
        const std::string backup = NumberedBackupName(path, number);
        try {
            ReplaceFile(backup, before, kBackupOptions);
            return backup;
        } catch (const ETargetExists&) { // another save took this number meanwhile
            if (number - first >= kNumberAttempts)
                throw;
        }
    }
}

} // namespace

std::optional<TBackupMode> BackupModeNamed(const std::string& name)
{
    if (name == "original")
        return TBackupMode::Original;
    if (name == "numbered")
        return TBackupMode::Numbered;
    return std::nullopt;
}

std::string BackupName(const std::string& path)
{
    return path + ".bak";
}

std::string NumberedBackupName(const std::string& path, int number)
{
    return path + ".~" + std::to_string(number) + "~";
}

std::optional<std::string> KeepBackup(const std::string& path, std::span<const std::uint8_t> before,
                                      std::span<const std::uint8_t> after, TBackupMode mode)
{
    if (mode == TBackupMode::None || std::equal(before.begin(), before.end(), after.begin(), after.end()))
        return std::nullopt;
    if (mode == TBackupMode::Numbered)
        return KeepNumbered(path, before);
    try {
        ReplaceFile(BackupName(path), before, kBackupOptions);
    } catch (const ETargetExists&) { // the original, kept by an earlier save
        return std::nullopt;
    }
    return BackupName(path);
}
