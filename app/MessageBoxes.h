// The program's modal boxes.
#pragma once

#include "editors/page/WindowPort.h"

#include <string>

class QWidget;

// Warning icon, OK and Cancel; true for OK.
bool ShowWarningBox(QWidget* parent, const std::string& text);
// Whether to save unsaved changes: warning icon, "Save" (the default),
// "Don't Save" and "Cancel"; Esc and closing the box answer Cancel.
TSaveAnswer ShowSaveQuestionBox(QWidget* parent, const std::string& text);
// Question icon, Yes and No; true for Yes.
bool ShowQuestionBox(QWidget* parent, const std::string& text);
// Question icon, Yes, No and Cancel; Esc and closing the box are Cancel.
TYesNoCancel ShowYesNoCancelBox(QWidget* parent, const std::string& text);
// Error icon and OK.
void ShowErrorBox(QWidget* parent, const std::string& text);
// What the toolkit shows for an error that ended a command: its message in an
// error box titled with the application's title.
void ShowExceptionBox(QWidget* parent, const std::string& message);
