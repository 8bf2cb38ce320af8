/*
 * Picks a game layout by exact file size, trying the unit layout first, and an import kind by file
 * extension; any other size or name gives nullptr or no value.
 */
#include "editors/FileRouting.h"

#include "editors/UnitLayout.h"
#include "editors/WldfLayout.h"
#include "platform/TextCase.h"

const TBinLayout* LayoutForFileSize(std::int64_t size)
{
    for (const TBinLayout* layout : {&kUnitLayout, &kWldfLayout})
        if (size == std::int64_t(layout->FileSize))
            return layout;
    return nullptr;
}

std::optional<TImportKind> ImportKindForName(const std::string& path)
{
    if (HasExtension(path, ".bmp"))
        return TImportKind::Bitmap;
    if (HasExtension(path, ".pal"))
        return TImportKind::Palette;
    return std::nullopt;
}
