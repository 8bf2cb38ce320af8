/*
 * Reads and writes a character's 16-colour palette as RIFF, JASC, GIMP or Adobe colour table.
 * PaletteFormatOf tells the format by content: a RIFF signature, then the first line of a JASC or
 * GIMP text, then a file size of 768 or 772 bytes for ACT. Text and ACT files are parsed whole
 * into Parsed, holding every colour or a refusal, and TakeSixteen keeps the first 16. Content of
 * no known kind goes to the RIFF reader. Writing takes the first 16 colours of the picture's
 * palette in the chosen format.
 */
#include "editors/palettes/PaletteFormats.h"

#include "editors/palettes/RiffPalette.h"
#include "platform/Stream.h"
#include "qvdib/QvDIB.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string_view>

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t kFormatEntries = 16;
// ACT holds 256 RGB triples; the 772-byte form adds a two-byte big-endian count of colours used
// and a two-byte transparent index.
constexpr std::size_t kActColours = 256;
constexpr std::size_t kActTableBytes = 3 * kActColours;  // 768
constexpr std::size_t kActFileBytes = kActTableBytes + 4; // 772: colours used, transparent index
constexpr std::string_view kJascSignature = "JASC-PAL";
constexpr std::string_view kJascVersion = "0100";
constexpr std::string_view kGimpSignature = "GIMP Palette";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Text(Bytes bytes)
{
    // A view over bytes without a copy, valid only while bytes is.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Windows editors may put a byte order mark before a UTF-8 text.
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    return text;
}

// Removing CR here makes CR LF lines compare like LF lines.
std::string_view TrimEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

std::string_view TrimStart(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    return line;
}

// The lines of a text palette, ended by LF or CR LF, without trailing blanks.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // With no LF left, find gives npos and the rest is one line; the min in remove_prefix
        // keeps from stepping past the end. For example "A\r\nB" gives "A" and "B", and a final LF
        // adds no empty line.
        const std::size_t end = std::min(text.find('\n'), text.size());
        lines.push_back(TrimEnd(text.substr(0, end)));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

bool FirstLineIs(Bytes bytes, std::string_view signature)
{
    const std::string_view text = Text(bytes);
    // Only the head, long enough for the signature and CR LF, is split, so a large file is not cut
    // into lines just to check its signature.
    const std::vector<std::string_view> first = Lines(text.substr(0, std::min(text.size(), signature.size() + 2)));
    return !first.empty() && first.front() == signature;
}

// A whole number from the start of text, which then follows it.
std::optional<std::size_t> TakeNumber(std::string_view& text)
{
    text = TrimStart(text);
    std::size_t value = 0;
    // from_chars takes no sign or leading plus; no digits or a value too large for size_t gives an
    // error and leaves text as it was.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    text.remove_prefix(std::size_t(end - text.data()));
    return value;
}

// "R G B" with each from 0 to 255, followed by nothing, or (when named) by
// blanks and a name.
std::optional<TColor> ParseColourLine(std::string_view line, bool named)
{
    std::array<std::uint8_t, 3> rgb{};
    for (std::uint8_t& component : rgb) {
        const std::optional<std::size_t> value = TakeNumber(line);
        // Each number must be followed by a blank or the line's end, so "12,3" and a value above
        // 255 are refused; "255 0 10" gives RGB(255, 0, 10).
        if (!value || *value > 255 || (!line.empty() && line.front() != ' ' && line.front() != '\t'))
            return std::nullopt;
        component = std::uint8_t(*value);
    }
    // JASC lines take nothing after the third number; GIMP lines may carry a name.
    if (!named && !TrimStart(line).empty())
        return std::nullopt;
    return RGB(rgb[0], rgb[1], rgb[2]);
}

// A palette file parsed whole: every colour it holds, or why it cannot be read.
struct Parsed {
    TPaletteFormat Format = TPaletteFormat::Riff;
    std::vector<TColor> Colours;
    // Empty when the parse succeeded.
    std::string Refusal;
};

Parsed Refused(TPaletteFormat format, std::string text)
{
    // Refusal texts start with CR LF, as the one in TakeSixteen does.
    return {format, {}, "\r\n" + std::move(text)};
}

std::string LineText(std::size_t number, const char* kind)
{
    return "Line " + std::to_string(number) + " of this " + kind + " palette is not a colour of three numbers from 0 to 255.";
}

Parsed ParseJasc(const std::vector<std::string_view>& lines)
{
    constexpr TPaletteFormat jasc = TPaletteFormat::Jasc;
    if (lines.size() < 2 || lines[1] != kJascVersion)
        return Refused(jasc, "This JASC palette is not of version 0100, the only one known.");
    // A missing third line becomes empty text, which TakeNumber refuses.
    std::string_view countText = lines.size() > 2 ? lines[2] : std::string_view();
    const std::optional<std::size_t> count = TakeNumber(countText);
    if (!count || !TrimStart(countText).empty())
        return Refused(jasc, "Line 3 of this JASC palette does not give the number of colours.");
    Parsed parsed{jasc, {}, {}};
    // At most count colours are read; lines after them are not looked at, so a count of 16 over 20
    // colour lines gives 16.
    for (std::size_t line = 3; line < lines.size() && parsed.Colours.size() < *count; ++line) {
        const std::optional<TColor> colour = ParseColourLine(lines[line], false);
        if (!colour)
            return Refused(jasc, LineText(line + 1, "JASC"));
        parsed.Colours.push_back(*colour);
    }
    // A count of 0 passes here with no colours, and TakeSixteen then refuses it.
    if (parsed.Colours.size() < *count)
        return Refused(jasc, "This JASC palette says it holds " + std::to_string(*count) + " colours but has only " +
                                 std::to_string(parsed.Colours.size()) + ".");
    return parsed;
}

// Header lines such as "Name: Skin" or "Columns: 16" come before the colours.
bool IsGimpHeaderLine(std::string_view line)
{
    // Only letters before the colon, as "Columns: 16"; a colour line such as "0 0 0" has no colon.
    const std::size_t colon = line.find(':');
    return colon != std::string_view::npos && colon > 0 &&
           std::all_of(line.begin(), line.begin() + std::ptrdiff_t(colon), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

Parsed ParseGimp(const std::vector<std::string_view>& lines)
{
    Parsed parsed{TPaletteFormat::Gimp, {}, {}};
    for (std::size_t line = 1; line < lines.size(); ++line) {
        const std::string_view text = TrimStart(lines[line]);
        if (text.empty() || text.front() == '#' || (parsed.Colours.empty() && IsGimpHeaderLine(text)))
            continue;
        const std::optional<TColor> colour = ParseColourLine(text, true);
        if (!colour)
            return Refused(TPaletteFormat::Gimp, LineText(line + 1, "GIMP"));
        parsed.Colours.push_back(*colour);
    }
    return parsed;
}

Parsed ParseAct(Bytes bytes)
{
    // A 768-byte table uses all 256; in the 772-byte form bytes 768 and 769 give the count, so
    // 0x00 0x10 gives 16. Detection admits only these two sizes, so every index read is inside the
    // table.
    std::size_t used = kActColours;
    if (bytes.size() == kActFileBytes)
        used = std::size_t(bytes[kActTableBytes] << 8 | bytes[kActTableBytes + 1]);
    // The two bytes can say up to 65535.
    if (used > kActColours)
        return Refused(TPaletteFormat::Act, "This Adobe colour table says it uses " + std::to_string(used) +
                                                " colours; it holds at most 256.");
    Parsed parsed{TPaletteFormat::Act, {}, {}};
    for (std::size_t i = 0; i < used; ++i)
        parsed.Colours.push_back(RGB(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]));
    return parsed;
}

Parsed ParseText(Bytes bytes, TPaletteFormat format)
{
    // The size limit is checked before the text is split into lines.
    if (bytes.size() > kMaxPaletteFileBytes)
        return Refused(format, "This file is larger than any palette (more than 1 MiB).");
    const std::vector<std::string_view> lines = Lines(Text(bytes));
    return format == TPaletteFormat::Jasc ? ParseJasc(lines) : ParseGimp(lines);
}

const char* FormatName(TPaletteFormat format)
{
    switch (format) {
    case TPaletteFormat::Riff: return "a RIFF palette";
    case TPaletteFormat::Jasc: return "a JASC palette";
    case TPaletteFormat::Gimp: return "a GIMP palette";
    case TPaletteFormat::Act: return "an Adobe colour table";
    }
    // Reached only by a value outside the enum.
    return "";
}

// The first 16 colours of a palette that holds at least 16, with the warning
// when it holds more.
TPaletteRead TakeSixteen(const std::vector<TColor>& colours, const TPaletteSummary& summary)
{
    TPaletteRead read;
    // For example "a GIMP palette with 12 colours; a character's palette needs 16."
    if (colours.size() < kFormatEntries) {
        read.Check = RefusedCheck(-1, "\r\nThis is " + PaletteSummaryText(summary) + "; a character's palette needs 16.");
        return read;
    }
    std::copy_n(colours.begin(), kFormatEntries, read.Colours.begin());
    // For example "a JASC palette with 256 colours: the first 16 were taken".
    if (colours.size() > kFormatEntries)
        read.Warning = PaletteSummaryText(summary) + ": the first 16 were taken";
    return read;
}

// A RIFF palette of more entries has always given its first 16 silently,
// as the standard 256-entry files are meant to.
TPaletteRead ReadRiff(Bytes bytes)
{
    // ParseRiffPalette writes straight into read.Colours, and no warning is made for a longer
    // file.
    TPaletteRead read;
    read.Check = ParseRiffPalette(bytes, read.Colours);
    return read;
}

std::string GimpName(const std::string& name)
{
    std::string clean = name;
    // Line breaks in the name become spaces so that it stays on the Name: line.
    std::replace_if(clean.begin(), clean.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return clean;
}

std::string ColourLine(TColor colour, const char* separator)
{
    return std::to_string(GetRValue(colour)) + separator + std::to_string(GetGValue(colour)) + separator +
           std::to_string(GetBValue(colour));
}

std::vector<std::uint8_t> TextBytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> JascBytes(const TQvDIB& dib)
{
    // CR LF line ends, then one "R G B" line per colour.
    std::string text = std::string(kJascSignature) + "\r\n" + std::string(kJascVersion) + "\r\n16\r\n";
    for (int i = 0; i < int(kFormatEntries); ++i)
        text += ColourLine(dib.GetColors(i), " ") + "\r\n";
    return TextBytes(text);
}

std::vector<std::uint8_t> GimpBytes(const TQvDIB& dib, const std::string& name)
{
    // LF line ends; each colour is tab-separated with "Index n" as its name, as "255\t0\t0\tIndex
    // 3".
    std::string text = std::string(kGimpSignature) + "\nName: " + GimpName(name) + "\nColumns: 16\n#\n";
    for (int i = 0; i < int(kFormatEntries); ++i)
        text += ColourLine(dib.GetColors(i), "\t") + "\tIndex " + std::to_string(i) + "\n";
    return TextBytes(text);
}

// The 772-byte form, which says that only the first 16 entries are used and
// that none is transparent.
std::vector<std::uint8_t> ActBytes(const TQvDIB& dib)
{
    // Zero-filled, so entries 16 to 255 are black and byte 768 is 0; byte 769 gives the count 16
    // and the last two bytes the transparent index 0xFFFF.
    std::vector<std::uint8_t> bytes(kActFileBytes, 0);
    for (std::size_t i = 0; i < kFormatEntries; ++i) {
        const TColor colour = dib.GetColors(int(i));
        bytes[3 * i] = GetRValue(colour);
        bytes[3 * i + 1] = GetGValue(colour);
        bytes[3 * i + 2] = GetBValue(colour);
    }
    bytes[kActTableBytes + 1] = std::uint8_t(kFormatEntries);
    bytes[kActTableBytes + 2] = 0xFF;
    bytes[kActTableBytes + 3] = 0xFF;
    return bytes;
}

std::string Lower(std::string text)
{
    // The unsigned char parameter keeps tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

std::optional<TPaletteFormat> PaletteFormatOf(std::span<const std::uint8_t> bytes)
{
    // Here the whole file is in hand, so its size is the span's.
    return PaletteFormatOf(bytes, std::int64_t(bytes.size()));
}

// head may be only the start of a file; ACT has no signature, so fileSize alone decides it, and
// only after the signatures fail.
std::optional<TPaletteFormat> PaletteFormatOf(std::span<const std::uint8_t> head, std::int64_t fileSize)
{
    if (HasRiffPaletteSignature(head))
        return TPaletteFormat::Riff;
    if (FirstLineIs(head, kJascSignature))
        return TPaletteFormat::Jasc;
    if (FirstLineIs(head, kGimpSignature))
        return TPaletteFormat::Gimp;
    if (fileSize == std::int64_t(kActTableBytes) || fileSize == std::int64_t(kActFileBytes))
        return TPaletteFormat::Act;
    return std::nullopt;
}

std::optional<TPaletteSummary> DescribePalette(std::span<const std::uint8_t> bytes)
{
    const std::optional<TPaletteFormat> format = PaletteFormatOf(bytes);
    if (!format)
        return std::nullopt;
    // The RIFF entry count is read only from a file of at least 24 bytes; a shorter one gets no
    // summary.
    if (*format == TPaletteFormat::Riff)
        return bytes.size() >= 24 ? std::optional<TPaletteSummary>({*format, std::size_t(RiffPaletteEntryCount(bytes))})
                                  : std::nullopt;
    // Text and ACT files are parsed whole to count their colours; a refused one gets no summary.
    const Parsed parsed = *format == TPaletteFormat::Act ? ParseAct(bytes) : ParseText(bytes, *format);
    if (!parsed.Refusal.empty())
        return std::nullopt;
    return TPaletteSummary{*format, parsed.Colours.size()};
}

std::string PaletteSummaryText(const TPaletteSummary& summary)
{
    // One colour reads "a JASC palette with 1 colour".
    return std::string(FormatName(summary.Format)) + " with " + std::to_string(summary.Colours) +
           (summary.Colours == 1 ? " colour" : " colours");
}

TPaletteRead ParsePaletteFile(std::span<const std::uint8_t> bytes)
{
    const std::optional<TPaletteFormat> format = PaletteFormatOf(bytes);
    // Content of no known format gets the RIFF reader's refusal, as always.
    if (!format || *format == TPaletteFormat::Riff)
        return ReadRiff(bytes);
    const Parsed parsed = *format == TPaletteFormat::Act ? ParseAct(bytes) : ParseText(bytes, *format);
    if (!parsed.Refusal.empty())
        return {RefusedCheck(-1, parsed.Refusal), {}, {}};
    // The summary gives TakeSixteen's refusal or warning its format and count.
    return TakeSixteen(parsed.Colours, {*format, parsed.Colours.size()});
}

std::vector<std::uint8_t> PaletteFileBytes(TPaletteFormat format, const TQvDIB& dib, const std::string& name)
{
    switch (format) {
    case TPaletteFormat::Jasc: return JascBytes(dib);
    case TPaletteFormat::Gimp: return GimpBytes(dib, name);
    case TPaletteFormat::Act: return ActBytes(dib);
    // RIFF leaves the switch to use the code below, as does any value outside the enum.
    case TPaletteFormat::Riff: break;
    }
    const TRiffPaletteBytes riff = RiffPaletteBytes(dib);
    return std::vector<std::uint8_t>(riff.begin(), riff.end());
}

std::optional<TPaletteFormat> PaletteFormatForName(const std::string& path)
{
    // Compared in lower case, so "SKIN.GPL" is GIMP; .pal and any other ending give nothing, and
    // the caller then uses the chosen file type.
    const std::string name = Lower(path);
    if (name.ends_with(".gpl"))
        return TPaletteFormat::Gimp;
    if (name.ends_with(".act"))
        return TPaletteFormat::Act;
    return std::nullopt;
}

std::optional<TPaletteFormat> PaletteFormatNamed(const std::string& name)
{
    // Compared in lower case: "GPL" gives GIMP, while "gimp" matches no format.
    const std::string lower = Lower(name);
    if (lower == "riff")
        return TPaletteFormat::Riff;
    if (lower == "jasc")
        return TPaletteFormat::Jasc;
    if (lower == "gpl")
        return TPaletteFormat::Gimp;
    if (lower == "act")
        return TPaletteFormat::Act;
    return std::nullopt;
}
