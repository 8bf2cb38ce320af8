/*
 * Keeps logical palettes in one function-local table that maps handle numbers to copies of their
 * entries. Handles are handed out counting up from 1, so 0 stays free to mean "none". Each
 * function looks its handle up in that table, and CopyPalette makes its copy through
 * CreatePalette.
 */
#include "platform/LogicalPalette.h"

#include <map>

namespace {

// One thread uses the library, as with the GUI objects this stands in for.
struct PaletteTable {
    std::map<HPALETTE, std::vector<PALETTEENTRY>> palettes;
    HPALETTE next = 1;
};

PaletteTable& Table()
{
    static PaletteTable table;
    return table;
}

} // namespace

HPALETTE CreatePalette(std::span<const PALETTEENTRY> entries)
{
    if (entries.empty() || entries.size() > 0xFFFF)
        return 0;
    PaletteTable& table = Table();
    // A handle is never given out again after its palette is deleted, because the counter only
    // grows.
    const HPALETTE handle = table.next++;
    table.palettes.emplace(handle, std::vector<PALETTEENTRY>(entries.begin(), entries.end()));
    return handle;
}

bool DeletePalette(HPALETTE palette)
{
    return Table().palettes.erase(palette) == 1;
}

std::vector<PALETTEENTRY> GetPaletteEntries(HPALETTE palette)
{
    const auto& palettes = Table().palettes;
    const auto found = palettes.find(palette);
    return found == palettes.end() ? std::vector<PALETTEENTRY>{} : found->second;
}

HPALETTE CopyPalette(HPALETTE palette)
{
    const auto& palettes = Table().palettes;
    const auto found = palettes.find(palette);
    // Going through CreatePalette gives the copy a fresh handle and applies the same size checks
    // to it.
    return found == palettes.end() ? 0 : CreatePalette(std::vector<PALETTEENTRY>(found->second));
}

std::size_t LivePaletteCount()
{
    return Table().palettes.size();
}
