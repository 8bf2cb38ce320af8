#include "editors/game/NameList.h"

#include "editors/game/NameText.h"
#include "platform/Exceptions.h"
#include "platform/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// A name longer than this is cut: a list is a few hundred short names, and a
// line of megabytes would only stall the window that shows it.
constexpr std::size_t kNameCharacters = 256;
// Bytes kept of a line before decoding: kNameCharacters of the longest UTF-8
// form, and room for a sequence cut at the end.
constexpr std::size_t kKeptLineBytes = kNameCharacters * 4 + 4;

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Drops a UTF-8 sequence cut short at the end of text after start, so that a
// cut line does not make a UTF-8 file look like Shift-JIS.
void DropCutSequence(std::string& text, std::size_t start)
{
    std::size_t lead = text.size(); // the last byte that begins a sequence, within four of the end
    while (lead > start && text.size() - lead < 4)
        if (!IsContinuation(text[--lead]))
            break;
    if (lead == text.size())
        return;
    const auto first = static_cast<unsigned char>(text[lead]);
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (text.size() - lead < length)
        text.resize(lead);
}

// The first lines of a name list, each cut to kKeptLineBytes and ended by
// "\n", taken from the file's bytes as they arrive. Lines end as in SplitLines.
class LineCollector {
public:
    explicit LineCollector(std::size_t wanted) : wanted_(wanted) {}

    // Takes the next bytes; false once the wanted lines are complete.
    bool Take(const std::uint8_t* bytes, std::size_t count)
    {
        for (std::size_t i = 0; i < count && lines_ < wanted_; ++i) {
            const auto c = static_cast<char>(bytes[i]);
            const bool lineFeedOfCrLf = afterCr_ && c == '\n';
            afterCr_ = false;
            if (lineFeedOfCrLf)
                continue;
            if (c == '\r' || c == '\n') {
                EndLine();
                afterCr_ = c == '\r';
            } else if (text_.size() - lineStart_ < kKeptLineBytes) {
                text_ += c;
                open_ = true;
            } else {
                cut_ = open_ = true;
            }
        }
        return lines_ < wanted_;
    }

    // The lines, a last one without an ending included.
    std::string Finish()
    {
        if (open_ && lines_ < wanted_)
            EndLine();
        return std::move(text_);
    }

private:
    void EndLine()
    {
        if (cut_)
            DropCutSequence(text_, lineStart_);
        text_ += '\n';
        lineStart_ = text_.size();
        ++lines_;
        open_ = cut_ = false;
    }

    std::size_t wanted_;
    std::string text_;
    std::size_t lineStart_ = 0;
    std::size_t lines_ = 0;
    bool open_ = false;    // bytes since the last line ending
    bool cut_ = false;     // the open line lost bytes past kKeptLineBytes
    bool afterCr_ = false; // the last byte was a CR, which a LF may complete
};

// The first `count` lines of the file, or nothing when there is no file at the
// path. Reading stops after the last line wanted.
bool ReadLinesIfPresent(const std::string& path, std::size_t count, std::string& lines)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return false;
    // A folder holds no lines and a FIFO would hold the window: neither is a name list.
    TFileStream in(path, TFileMode::fmOpenRegular);
    LineCollector collector(count);
    std::vector<std::uint8_t> chunk(65536);
    for (std::size_t got; (got = in.Read(chunk.data(), chunk.size())) > 0;)
        if (!collector.Take(chunk.data(), got))
            break;
    lines = collector.Finish();
    return true;
}

// The name cut to kNameCharacters characters of UTF-8.
std::string CutName(std::string name)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (!IsContinuation(name[i]) && ++characters > kNameCharacters) {
            name.resize(i);
            break;
        }
    return name;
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
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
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
    std::string text;
    std::vector<std::string> lines;
    if (ReadLinesIfPresent(folder + fileName, std::size_t(std::max(count, 0)), text))
        lines = SplitLines(DecodeNameText(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
    std::vector<std::string> items;
    items.reserve(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        std::string item = CharacterNumber(k);
        if (std::size_t(k) < lines.size())
            item += " " + CutName(std::move(lines[std::size_t(k)]));
        items.push_back(std::move(item));
    }
    return items;
}
