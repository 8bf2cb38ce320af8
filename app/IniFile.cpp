#include "app/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/Stream.h"

#include <SimpleIni.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

struct IniFile::Contents {
    CSimpleIniA ini;
};

namespace {

// Settings files are a few lines; anything larger is not one of ours.
constexpr std::uintmax_t kLargestSettingsFile = 1 << 20;

// The file's text, or nothing for a file that does not exist. Only a regular
// file of a sensible size is read: a folder, a pipe or a device under the
// settings file's name is refused with the reason.
std::optional<std::string> ReadSettingsText(const std::string& path, std::string& refusal)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    if (error) {
        refusal = error.message();
        return std::nullopt;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        refusal = std::filesystem::is_directory(status) ? std::strerror(EISDIR) : "Not a regular file";
        return std::nullopt;
    }
    if (std::filesystem::file_size(path, error) > kLargestSettingsFile || error) {
        refusal = error ? error.message() : std::strerror(EFBIG);
        return std::nullopt;
    }
    try {
        TFileStream in(path, TFileMode::fmOpenRead);
        std::string text(std::size_t(in.Size()), '\0');
        in.ReadBuffer(text.data(), text.size());
        return text;
    } catch (const Exception& failure) {
        refusal = failure.Message();
        return std::nullopt;
    }
}

bool IsIniLine(std::string_view line)
{
    for (const char c : line)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
            return false;
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return true;
    const char lead = line[first];
    if (lead == ';' || lead == '#')
        return true;
    if (lead == '[')
        return line.find(']', first) != std::string_view::npos;
    const std::size_t equals = line.find('=');
    return equals != std::string_view::npos && equals > first;
}

// Text in the INI grammar: blank lines, comments, [sections] and key=value
// lines, without control characters. Values may hold any other bytes, since
// paths are kept as the system gave them.
bool IsIniText(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        if (!IsIniLine(text.substr(0, end)))
            return false;
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return true;
}

} // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)), contents_(std::make_unique<Contents>())
{
    CSimpleIniA& ini = contents_->ini;
    ini.SetUnicode(false); // values are bytes; paths stay as the system gave them
    ini.SetSpaces(false);  // key=value, as the files have always been written
    ini.SetMultiKey(false);
    // A file that exists but cannot be read is not rewritten from nothing:
    // that would lose whatever it holds. Its error is raised at UpdateFile.
    const std::optional<std::string> text = ReadSettingsText(path_, loadError_);
    if (text && !IsIniText(*text))
        loadError_ = "It is not a settings file (not INI text): it is left as it is, and the settings it would "
                     "hold started from their defaults";
    else if (text && ini.LoadData(*text) < 0)
        loadError_ = std::strerror(ENOMEM);
}

IniFile::~IniFile() = default;

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& fallback) const
{
    const char* value = contents_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    return value == nullptr ? fallback : std::string(value);
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int fallback) const
{
    const std::string text = ReadString(section, key, "");
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last)
        return fallback;
    return value;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    contents_->ini.SetValue(section.c_str(), key.c_str(), value.c_str());
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::EraseSection(const std::string& section)
{
    contents_->ini.Delete(section.c_str(), nullptr);
}

void IniFile::UpdateFile() const
{
    if (!loadError_.empty())
        throw EFOpenError("Cannot open file \"" + path_ + "\". " + loadError_);
    std::string text;
    contents_->ini.Save(text);
    AtomicFile out(path_, {ReadOnlyTarget::Refuse, TemporaryFile::Anonymous, Initiative::Program});
    out.WriteBuffer(text.data(), text.size());
    out.Commit();
}
