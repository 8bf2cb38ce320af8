/*
 * On failure the command's status text is set first, then the error box gives TryReplaceFile's
 * reason, with afterwards on its own line.
 */
#include "editors/page/WindowSave.h"

#include "editors/game/FileWrite.h"

bool SaveForWindow(WindowPort& port, const std::string& name, std::span<const std::uint8_t> bytes,
                   const std::string& failedStatus, AtomicFileOptions options, const std::string& afterwards)
{
    const std::optional<std::string> failure = TryReplaceFile(name, bytes, options);
    if (!failure)
        return true;
    port.SetStatusText(failedStatus);
    port.ShowError(afterwards.empty() ? *failure : *failure + "\r\n" + afterwards);
    return false;
}
