/*
 * Holds one handle per format in a map and frees each with the call its kind needs: a palette for
 * CF_PALETTE, a memory block otherwise. SetAsHandle and Clear free whatever they drop, and Assign
 * replaces everything held with a graphic's block and palette.
 */
#include "platform/Clipboard.h"

void TClipboard::Free(std::uint16_t format, std::uintptr_t handle)
{
    if (format == CF_PALETTE)
        DeletePalette(HPALETTE(handle));
    else
        GlobalFree(HGLOBAL(handle));
}

void TClipboard::Clear()
{
    for (const auto& [format, handle] : handles_)
        Free(format, handle);
    handles_.clear();
}

std::uintptr_t TClipboard::GetAsHandle(std::uint16_t format) const
{
    const auto found = handles_.find(format);
    return found == handles_.end() ? 0 : found->second;
}

void TClipboard::SetAsHandle(std::uint16_t format, std::uintptr_t handle)
{
    // Storing the handle already held frees nothing, so it is not freed under its new owner.
    if (const auto found = handles_.find(format); found != handles_.end() && found->second != handle)
        Free(format, found->second);
    // A handle of 0 drops the format, so HasFormat then reports false.
    if (handle == 0)
        handles_.erase(format);
    else
        handles_[format] = handle;
}

void TClipboard::Assign(const TPersistent* source)
{
    const auto* graphic = dynamic_cast<const TGraphic*>(source);
    if (graphic == nullptr) {
        TPersistent::Assign(source);
        return;
    }
    std::uint16_t format = 0;
    HGLOBAL data = 0;
    HPALETTE palette = 0;
    graphic->SaveToClipboardFormat(format, data, palette);
    Open();
    Clear();
    SetAsHandle(format, data);
    if (palette != 0)
        SetAsHandle(CF_PALETTE, palette);
    Close();
}

TClipboard& Clipboard()
{
    static TClipboard clipboard;
    return clipboard;
}
