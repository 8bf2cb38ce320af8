/*
 * Lets any TQvGraphic take its picture from the clipboard, through the handles of its own format
 * and of the palette, and hands every other source to TGraphic::Assign.
 */
#include "qvdib/QvGraph.h"

#include "platform/Clipboard.h"

namespace {

// Keeps the clipboard open for a scope, however it is left.
class OpenClipboard {
public:
    // Close runs in the destructor, so even if loading throws the clipboard is closed.
    explicit OpenClipboard(const TClipboard& clipboard) : clipboard_(clipboard) { clipboard_.Open(); }
    ~OpenClipboard() { clipboard_.Close(); }
    OpenClipboard(const OpenClipboard&) = delete;
    OpenClipboard& operator=(const OpenClipboard&) = delete;

private:
    const TClipboard& clipboard_;
};

} // namespace

void TQvGraphic::Assign(const TPersistent* source)
{
    if (const auto* clipboard = dynamic_cast<const TClipboard*>(source)) {
        const OpenClipboard scope(*clipboard);
        const std::uint16_t format = GetClipboardFormat();
        LoadFromClipboardFormat(format, HGLOBAL(clipboard->GetAsHandle(format)),
                                HPALETTE(clipboard->GetAsHandle(CF_PALETTE)));
        return;
    }
    TGraphic::Assign(source);
}
