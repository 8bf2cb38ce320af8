/*
 * Loads a palette file's colours into dib's first 16 colours, choosing the reader by the bytes'
 * content. JASC, GIMP and Adobe files go through ParsePaletteFile. RIFF files and unrecognised
 * bytes both go through ParseRiffPalette, so that reader's refusal can be followed by a line
 * saying what the file is. dib is written only when a reader passes.
 */
#include "editors/palettes/PaletteSource.h"

#include "editors/palettes/PaletteFormats.h"
#include "editors/palettes/RiffPalette.h"
#include "qvdib/QvDIB.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// The part of a RIFF palette's header that its refusals are about.
struct TRiffHead {
    // The first 24 bytes, left as zeros past the end of a shorter file; Size is the whole file's
    // length.
    std::array<std::uint8_t, 24> Bytes{};
    std::int64_t Size = 0;

    explicit TRiffHead(std::span<const std::uint8_t> file) : Size(std::int64_t(file.size()))
    {
        std::copy_n(file.begin(), std::min(file.size(), Bytes.size()), Bytes.begin());
    }
    // Little-endian: bytes 0x00, 0x03 give 0x0300.
    std::uint16_t Word(std::size_t at) const { return std::uint16_t(Bytes[at] | Bytes[at + 1] << 8); }
    std::string Text(std::size_t at) const { return std::string(reinterpret_cast<const char*>(&Bytes[at]), 4); }
};

std::string RiffFacts(const TRiffHead& head)
{
    // Tested first, because Text and Word would otherwise read zero padding. A 40-byte file gives
    // "a RIFF palette of 40 bytes; one of 16 colours has 88".
    if (head.Size < std::int64_t(kRiffPaletteFileSize))
        return "a RIFF palette of " + std::to_string(head.Size) + " bytes; one of 16 colours has " +
               std::to_string(kRiffPaletteFileSize);
    if (head.Text(12) != "data")
        return "a RIFF palette whose first chunk is \"" + head.Text(12) + "\", not \"data\"";
    if (head.Word(20) != 0x0300) {
        char version[8];
        std::snprintf(version, sizeof version, "0x%04X", head.Word(20));
        return std::string("a RIFF palette of version ") + version + ", not 0x0300";
    }
    // Size, chunk and version already match what RefusalText wants, so the entry count at 22 is
    // the test the file failed.
    const int colours = head.Word(22);
    return "a RIFF palette with " + std::to_string(colours) + (colours == 1 ? " colour" : " colours");
}

TCheck WithFacts(TCheck check, const std::string& facts)
{
    // Reader texts begin with "\r\n", so the facts follow on a line of their own.
    check.Text += "\r\nthe file is " + facts;
    return check;
}

// A JASC, GIMP or Adobe palette: its reader's refusal says what the file is.
TCheck TakeColours(TQvDIB& dib, const TPaletteRead& read, std::string& warning)
{
    if (!read.Check.Passed())
        return read.Check;
    for (int i = 0; i < 16; ++i)
        dib.SetColors(i, read.Colours[std::size_t(i)]);
    warning = read.Warning;
    return read.Check;
}

} // namespace

TCheck ReadPaletteSource(TQvDIB& dib, std::span<const std::uint8_t> bytes, const std::string& notPalette,
                         std::string& warning)
{
    const std::optional<TPaletteFormat> format = PaletteFormatOf(bytes);
    if (format && *format != TPaletteFormat::Riff)
        return TakeColours(dib, ParsePaletteFile(bytes), warning);
    std::array<TColor, 16> colours{};
    // The RIFF test reads no further than the first 88 bytes. A longer file with more entries
    // still passes and gives its first 16.
    const TCheck check = ParseRiffPalette(bytes.first(std::min(bytes.size(), kRiffPaletteFileSize)), colours);
    if (check.Passed()) {
        for (int i = 0; i < 16; ++i)
            dib.SetColors(i, colours[std::size_t(i)]);
        return check;
    }
    // Without the RIFF signature the bytes match no palette format, so the caller's description
    // stands in for facts.
    return WithFacts(check, HasRiffPaletteSignature(bytes) ? RiffFacts(TRiffHead(bytes)) : notPalette);
}
