/*
 * Writes and reads the fixed 88-byte RIFF palette: the 24-byte kHeader, then 16 entries of red,
 * green, blue and a flags byte. RefusalText is the one test behind both ParseRiffPalette and
 * ReadRiffPalette. It checks size, signature, "data" chunk, version and entry count in that order,
 * and reports only the first failure. RiffPaletteBytes builds the file that WriteRiffPalette hands
 * to WriteFileAtomically.
 */
#include "editors/palettes/RiffPalette.h"

#include "editors/game/FileWrite.h"
#include "platform/Stream.h"
#include "qvdib/QvDIB.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

using PaletteFile = TRiffPaletteBytes;

constexpr int kRiffEntries = 16;
// 12 bytes of RIFF form header, 8 of chunk header, then a 2-byte version and a 2-byte count come
// before entry 0.
constexpr std::size_t kFirstEntry = 24;
constexpr std::uint16_t kPaletteVersion = 0x0300;

// "RIFF", the rest of the file (80), "PAL ", "data", the chunk (4 + 16 x 4),
// version 0x0300 and 16 entries.
constexpr std::uint8_t kHeader[kFirstEntry] = {
    'R', 'I', 'F', 'F', 80, 0, 0, 0, 'P', 'A', 'L', ' ', 'd', 'a', 't', 'a', 68, 0, 0, 0, 0x00, 0x03, 16, 0,
};

using Head = std::span<const std::uint8_t>;

std::uint16_t Word(Head file, std::size_t offset)
{
    return std::uint16_t(file[offset] | (file[offset + 1] << 8));
}

// Compares strlen(text) bytes with no bounds check; callers test the length first.
bool Spells(Head file, std::size_t offset, const char* text)
{
    return std::memcmp(file.data() + offset, text, std::strlen(text)) == 0;
}

// The text of the first test the file fails, or nullptr when it is a palette
// file with at least 16 entries. Lengths in the file are not looked at.
const char* RefusalText(Head file)
{
    // Size is tested first, so every later read, up to offset 23, stays inside the span.
    if (file.size() < kRiffPaletteFileSize)
        return "\r\nInvalid file size.";
    if (!HasRiffPaletteSignature(file) || !Spells(file, 12, "data") || Word(file, 20) != kPaletteVersion)
        return "\r\nNot a RIFF standard PAL file";
    // More than 16 entries passes; only the first 16 are ever read.
    if (Word(file, 22) < kRiffEntries)
        return "\r\nPalette has <16 colors";
    return nullptr;
}

} // namespace

bool HasRiffPaletteSignature(std::span<const std::uint8_t> head)
{
    // Twelve bytes are needed to reach "PAL " at offset 8.
    return head.size() >= 12 && Spells(head, 0, "RIFF") && Spells(head, 8, "PAL ");
}

TRiffPaletteBytes RiffPaletteBytes(const TQvDIB& dib)
{
    PaletteFile file{};
    std::memcpy(file.data(), kHeader, sizeof kHeader);
    for (int i = 0; i < kRiffEntries; ++i) {
        const TColor color = dib.GetColors(i);
        // Entry i sits at 24 + 4i; entry 15 fills bytes 84 to 87, the last of the 88.
        std::uint8_t* entry = file.data() + kFirstEntry + 4 * std::size_t(i);
        entry[0] = GetRValue(color);
        entry[1] = GetGValue(color);
        entry[2] = GetBValue(color);
        entry[3] = 0; // flags
    }
    return file;
}

int WriteRiffPalette(const std::string& name, const TQvDIB& dib)
{
    return WriteFileAtomically(name, RiffPaletteBytes(dib));
}

TCheck ParseRiffPalette(std::span<const std::uint8_t> head, std::array<TColor, 16>& colours)
{
    if (const char* refusal = RefusalText(head))
        return RefusedCheck(-1, refusal);
    for (int i = 0; i < kRiffEntries; ++i) {
        const std::uint8_t* entry = head.data() + kFirstEntry + 4 * std::size_t(i);
        colours[std::size_t(i)] = RGB(entry[0], entry[1], entry[2]);
    }
    return {};
}

int RiffPaletteEntryCount(std::span<const std::uint8_t> head)
{
    // Reads offsets 22 and 23 without a size check.
    return Word(head, 22);
}

TCheck ReadRiffPalette(TQvDIB& dib, const std::string& name)
{
    PaletteFile file{};
    std::size_t got = 0;
    {
        TFileStream in(name, TFileMode::fmOpenRegular);
        // got is below 88 for a short file, so first(got) lets the size test see it. A longer file
        // is read only up to 88 bytes.
        got = in.Read(file.data(), file.size());
    }
    std::array<TColor, 16> colours{};
    TCheck check = ParseRiffPalette(std::span(file).first(got), colours);
    if (check.Passed())
        for (int i = 0; i < kRiffEntries; ++i)
            dib.SetColors(i, colours[std::size_t(i)]);
    return check;
}
