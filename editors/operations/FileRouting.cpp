/*
 * Tells what a file is from its first bytes and its size, and maps that kind to refusal text and
 * to an import. RecogniseBytes tries PNG, then BMP, then a palette, and only then a game file's
 * exact size, so a picture or palette wins. IsBmp keeps a game file that happens to begin with
 * "BM" from passing as a BMP. BinReadLimit and FileSizeIncorrect work as a pair: a read of the
 * limit means the true size is beyond the larger layout.
 */
#include "editors/operations/FileRouting.h"

#include "editors/game/UnitLayout.h"
#include "editors/game/WldfLayout.h"
#include "editors/palettes/PaletteFormats.h"
#include "pictures/PictureFile.h"
#include "pictures/PngFile.h"
#include "pictures/PixelLimit.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The BMP reader's own test is the "BM" at the start; a game file may begin so
// by chance, so at a game file's size a BMP must also declare that size.
bool IsBmp(std::span<const std::uint8_t> head, std::int64_t size)
{
    if (!HasBmpSignature(head))
        return false;
    // Away from a game file's size the signature alone decides.
    if (LayoutForFileSize(size) == nullptr)
        return true;
    // Bytes 2 to 5 are read as a little-endian 32-bit size: 36 00 01 00 gives 0x10036, 65590,
    // which must equal size; a head under 6 bytes fails.
    return head.size() >= 6 &&
           std::int64_t(std::uint32_t(head[2]) | std::uint32_t(head[3]) << 8 | std::uint32_t(head[4]) << 16 |
                        std::uint32_t(head[5]) << 24) == size;
}

TFileKind PaletteKind(TPaletteFormat format)
{
    switch (format) {
    case TPaletteFormat::Riff: return TFileKind::RiffPalette;
    case TPaletteFormat::Jasc: return TFileKind::JascPalette;
    case TPaletteFormat::Gimp: return TFileKind::GimpPalette;
    case TPaletteFormat::Act: return TFileKind::ActPalette;
    }
    // Reached only for a value outside the four cases.
    return TFileKind::Unknown;
}

} // namespace

const TBinLayout* LayoutForFileSize(std::int64_t size)
{
    // Only these two exact sizes are game files; one byte more or less is neither.
    for (const TBinLayout* layout : {&kUnitLayout, &kWldfLayout})
        if (size == std::int64_t(layout->FileSize))
            return layout;
    return nullptr;
}

std::size_t BinReadLimit()
{
    // One past WLDFACE.BIN's size, so a read that returns this many bytes shows a file longer than
    // any accepted size.
    return kWldfLayout.FileSize + 1;
}

std::string FileSizeIncorrect(std::size_t bytesRead)
{
    // Only a read that reached the limit exceeds WLDFACE.BIN's size, and then the true size is
    // unknown, hence "more than"; one byte reads "1 byte".
    const std::string size = bytesRead > kWldfLayout.FileSize
                                 ? "more than " + Grouped(std::int64_t(kWldfLayout.FileSize)) + " bytes"
                                 : Grouped(std::int64_t(bytesRead)) + (bytesRead == 1 ? " byte" : " bytes");
    return "\r\nFile size incorrect.\r\nthe file has " + size + "; a UNIT.BIN has " +
           Grouped(std::int64_t(kUnitLayout.FileSize)) + ", a WLDFACE.BIN " + Grouped(std::int64_t(kWldfLayout.FileSize));
}

TFileKind RecogniseBytes(std::span<const std::uint8_t> head, std::int64_t size)
{
    if (HasPngSignature(head))
        return TFileKind::Png;
    if (IsBmp(head, size))
        return TFileKind::Bmp;
    if (const std::optional<TPaletteFormat> format = PaletteFormatOf(head, size))
        return PaletteKind(*format);
    // Any layout whose page is not UNIT is taken as WLDFACE.BIN.
    if (const TBinLayout* layout = LayoutForFileSize(size))
        return layout->Page == TPage::UNIT ? TFileKind::UnitBin : TFileKind::WldfBin;
    return TFileKind::Unknown;
}

std::string FileKindText(TFileKind kind)
{
    switch (kind) {
    case TFileKind::UnitBin: return "a UNIT.BIN game file";
    case TFileKind::WldfBin: return "a WLDFACE.BIN game file";
    case TFileKind::Bmp: return "a BMP picture";
    case TFileKind::Png: return "a PNG picture";
    case TFileKind::RiffPalette: return "a RIFF palette";
    case TFileKind::JascPalette: return "a JASC palette";
    case TFileKind::GimpPalette: return "a GIMP palette";
    case TFileKind::ActPalette: return "an Adobe colour table";
    case TFileKind::Unknown: break;
    }
    return "neither a picture, a palette nor a game file";
}

std::optional<TImportKind> ImportKindOf(TFileKind kind)
{
    switch (kind) {
    case TFileKind::Bmp:
    case TFileKind::Png: return TImportKind::Bitmap;
    case TFileKind::RiffPalette:
    case TFileKind::JascPalette:
    case TFileKind::GimpPalette:
    case TFileKind::ActPalette: return TImportKind::Palette;
    // Game files and Unknown get no import.
    default: return std::nullopt;
    }
}
