#include "editors/operations/FileRouting.h"

#include "editors/game/UnitLayout.h"
#include "editors/game/WldfLayout.h"
#include "pictures/PixelLimit.h"
#include "platform/Stream.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

bool StartsWith(std::span<const std::uint8_t> head, std::string_view text)
{
    return head.size() >= text.size() && std::equal(text.begin(), text.end(), head.begin(),
                                                     [](char c, std::uint8_t b) { return std::uint8_t(c) == b; });
}

std::uint32_t LittleEndian32(std::span<const std::uint8_t> head, std::size_t at)
{
    return std::uint32_t(head[at]) | std::uint32_t(head[at + 1]) << 8 | std::uint32_t(head[at + 2]) << 16 |
           std::uint32_t(head[at + 3]) << 24;
}

bool IsPng(std::span<const std::uint8_t> head)
{
    return StartsWith(head, "\x89PNG\r\n\x1A\n");
}

// The BMP reader's own test is the "BM" at the start.
bool IsBmp(std::span<const std::uint8_t> head, std::int64_t size)
{
    if (!StartsWith(head, "BM"))
        return false;
    if (LayoutForFileSize(size) == nullptr)
        return true;
    return head.size() >= 6 && std::int64_t(LittleEndian32(head, 2)) == size;
}

bool IsRiffPalette(std::span<const std::uint8_t> head)
{
    return StartsWith(head, "RIFF") && head.size() >= 12 && StartsWith(head.subspan(8), "PAL ");
}

} // namespace

const TBinLayout* LayoutForFileSize(std::int64_t size)
{
    for (const TBinLayout* layout : {&kUnitLayout, &kWldfLayout})
        if (size == std::int64_t(layout->FileSize))
            return layout;
    return nullptr;
}

std::size_t BinReadLimit()
{
    return kWldfLayout.FileSize + 1;
}

std::string FileSizeIncorrect(std::size_t bytesRead)
{
    const std::string size = bytesRead > kWldfLayout.FileSize
                                 ? "more than " + Grouped(std::int64_t(kWldfLayout.FileSize)) + " bytes"
                                 : Grouped(std::int64_t(bytesRead)) + (bytesRead == 1 ? " byte" : " bytes");
    return "\r\nFile size incorrect.\r\nthe file has " + size + "; a UNIT.BIN has " +
           Grouped(std::int64_t(kUnitLayout.FileSize)) + ", a WLDFACE.BIN " + Grouped(std::int64_t(kWldfLayout.FileSize));
}

TFileKind RecogniseBytes(std::span<const std::uint8_t> head, std::int64_t size)
{
    if (IsPng(head))
        return TFileKind::Png;
    if (IsBmp(head, size))
        return TFileKind::Bmp;
    if (IsRiffPalette(head))
        return TFileKind::RiffPalette;
    if (StartsWith(head, "JASC-PAL"))
        return TFileKind::JascPalette;
    if (StartsWith(head, "GIMP Palette"))
        return TFileKind::GimpPalette;
    if (const TBinLayout* layout = LayoutForFileSize(size))
        return layout->Page == TPage::UNIT ? TFileKind::UnitBin : TFileKind::WldfBin;
    return TFileKind::Unknown;
}

TFileKind RecogniseFile(const std::string& path)
{
    TFileStream in(path, TFileMode::fmOpenRegular);
    std::array<std::uint8_t, kRecognitionBytes> head{};
    const std::size_t got = in.Read(head.data(), head.size());
    return RecogniseBytes(std::span(head.data(), got), in.Size());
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
    case TFileKind::GimpPalette: return TImportKind::Palette;
    default: return std::nullopt;
    }
}
