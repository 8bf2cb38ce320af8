/*
 * Builds the character list's items: each character's hexadecimal number, followed by the matching
 * line of a names file when one exists. The file is read whole, decoded by DecodeNameText and
 * split at CR, LF or CRLF. Characters beyond the file's last line get their number alone.
 */
#include "editors/NameList.h"

#include "editors/NameText.h"
#include "platform/Exceptions.h"
#include "platform/Stream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// The whole file, or nothing when there is no file at the path.
bool ReadIfPresent(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    struct stat info {};
    // Only absence counts as no file; any other stat failure falls through, so the open below
    // reports it.
    if (::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return false;
    // A folder holds no lines and a FIFO would hold the window: neither is a name list.
    TFileStream in(path, TFileMode::fmOpenRegular);
    std::uint8_t chunk[65536];
    for (std::size_t got; (got = in.Read(chunk, sizeof chunk)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    return true;
}

} // namespace

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        // A CR directly followed by LF is one break, so "a\r\nb" gives two lines, not three with
        // an empty one between.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A last line without a break is kept; a trailing break adds no empty line.
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::string CharacterNumber(int character)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X", unsigned(character));
    return text;
}

std::vector<std::string> CharacterListItems(const std::string& folder, const std::string& fileName, int count)
{
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> lines;
    if (ReadIfPresent(folder + fileName, bytes))
        lines = SplitLines(DecodeNameText(bytes));
    std::vector<std::string> items;
    items.reserve(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        std::string item = CharacterNumber(k);
        if (std::size_t(k) < lines.size())
            item += " " + lines[std::size_t(k)];
        items.push_back(std::move(item));
    }
    return items;
}
