// Untrusted palette files through the reader of all four formats. A file is
// either taken, with 16 colours and a warning only when it held more (never
// for RIFF), or
// refused with code -1 and a text from a line break; a file that is taken is
// also described, as the same kind. Anything else escaping is a finding.
#include "editors/palettes/PaletteFormats.h"

#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 8192) // a 256-colour text palette takes about 3 KiB
        return 0;
    const std::span<const std::uint8_t> bytes(data, size);
    const TPaletteRead read = ParsePaletteFile(bytes);
    const std::optional<TPaletteSummary> summary = DescribePalette(bytes);
    if (!read.Check.Passed()) {
        Require(read.Check.Code == -1 && read.Check.Text.starts_with("\r\n") && read.Warning.empty());
        return 0;
    }
    Require(summary && summary->Colours >= 16);
    Require(read.Warning.empty() == (summary->Colours == 16 || summary->Format == TPaletteFormat::Riff));
    Require(PaletteFormatOf(bytes) == summary->Format);
    return 0;
}
