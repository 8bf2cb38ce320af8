// The window's side of the file checks: their questions in warning boxes and
// their refusals in error boxes, through the window port.
#pragma once

#include "editors/game/FileCheck.h"
#include "editors/page/MessageBoxPort.h"

#include <string>

// A refusal's error box. A declined question needs none: the user has just
// answered it.
void ShowRefusal(MessageBoxPort& port, const TCheck& check);
// Questions asked in the port's warning boxes.
TAsk AskInBoxes(MessageBoxPort& port);
// The save guard (CheckSaveTarget) as the window runs it: true to go on.
bool ConfirmSaveTarget(MessageBoxPort& port, const std::string& name, bool askOverwrite);
