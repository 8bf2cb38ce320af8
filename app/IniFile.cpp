#include "app/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"

#include <SimpleIni.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <climits>

struct IniFile::Contents {
    CSimpleIniA ini;
};

IniFile::IniFile(std::string path) : path_(std::move(path)), contents_(std::make_unique<Contents>())
{
    CSimpleIniA& ini = contents_->ini;
    ini.SetUnicode(false); // values are bytes; paths stay as the system gave them
    ini.SetSpaces(false);  // key=value, as the files have always been written
    ini.SetMultiKey(false);
    // A file that exists but cannot be read is not rewritten from nothing:
    // that would lose whatever it holds. Its error is raised at UpdateFile.
    errno = 0;
    if (ini.LoadFile(path_.c_str()) < 0 && errno != ENOENT)
        loadError_ = errno != 0 ? errno : EIO;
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
    if (loadError_ != 0)
        throw EFOpenError("Cannot open file \"" + path_ + "\". " + std::strerror(loadError_));
    std::string text;
    contents_->ini.Save(text);
    AtomicFile out(path_);
    out.WriteBuffer(text.data(), text.size());
    out.Commit();
}
