// Choosing a file through the window's dialogs: preparing a dialog the way
// every command of the pages does, then showing it through the port.
#pragma once

#include "editors/page/WindowPort.h"

// Sets the dialog's title (empty: the platform's own), filter (its first
// file type chosen) and default extension, and its folder when initialDir is not empty (else the dialog
// keeps the folder it had). Returns the settings for the file name.
TFileDialogSettings& PrepareDialog(WindowPort& port, TFileDialog dialog, const std::string& filter,
                                   const std::string& defaultExt, const std::string& initialDir);

// An open dialog keeps its last file name only when it has the extension the
// command opens.
void KeepFileNameWithExtension(TFileDialogSettings& settings, const std::string& extension);

// Shows the dialog; the chosen file's full path, or an empty text when the
// user cancelled.
std::string ChooseFile(WindowPort& port, TFileDialog dialog);
