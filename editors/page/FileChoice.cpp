/*
 * Fills a dialog's settings through the window port before showing it, then turns the chosen file
 * name into a full path. PrepareDialog resets the title, filter, filter index and default
 * extension each time, so settings left by one command do not carry into the next.
 */
#include "editors/page/FileChoice.h"

#include "editors/game/PathText.h"

TFileDialogSettings& PrepareDialog(WindowPort& port, TFileDialog dialog, const std::string& filter,
                                   const std::string& defaultExt, const std::string& initialDir)
{
    TFileDialogSettings& settings = port.Dialog(dialog);
    settings.Title.clear();
    settings.Filter = filter;
    settings.DefaultExt = defaultExt;
    settings.FilterIndex = 0;
    if (!initialDir.empty())
        settings.InitialDir = initialDir;
    return settings;
}

void KeepFileNameWithExtension(TFileDialogSettings& settings, const std::string& extension)
{
    // A name with another extension is cleared rather than offered to a command that opens a
    // different kind of file.
    if (!HasExtension(settings.FileName, extension))
        settings.FileName.clear();
}

std::string ChooseFile(WindowPort& port, TFileDialog dialog)
{
    // Callers take the empty text as a cancel and stop there.
    if (!port.ExecuteDialog(dialog))
        return {};
    return AbsolutePath(port.Dialog(dialog).FileName);
}
