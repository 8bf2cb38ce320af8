// The three file dialogs of the window as Qt widgets, shown from the settings
// a command prepared (filter, default extension, initial folder, proposed name).
#pragma once

#include "editors/page/WindowPort.h"

#include <QStringList>

class QWidget;

// Shows the dialog modally. On a choice, settings.FileName becomes the chosen
// file's full path and the result is true; on Cancel nothing changes.
bool ExecuteFileDialog(QWidget* parent, TFileDialog kind, TFileDialogSettings& settings);

// "display|pattern|display|pattern" as Qt name filters, each showing its
// display text as written and matching its pattern.
QStringList NameFilters(const std::string& filter);
