/*
 * Error boxes appear only for failed checks the user did not decline; ConfirmSaveTarget runs the
 * save guard with its questions in warning boxes.
 */
#include "editors/page/RefusalBoxes.h"

#include "editors/operations/SaveGuard.h"

void ShowRefusal(MessageBoxPort& port, const TCheck& check)
{
    if (!check.Passed() && !check.Declined)
        port.ShowError(check.Text);
}

TAsk AskInBoxes(MessageBoxPort& port)
{
    // The question function keeps a reference to port and must not outlive it.
    return [&port](const std::string& question) { return port.ShowWarning(question); };
}

bool ConfirmSaveTarget(MessageBoxPort& port, const std::string& name, bool askOverwrite)
{
    const TCheck check = CheckSaveTarget(name, askOverwrite, AskInBoxes(port));
    ShowRefusal(port, check);
    return check.Passed();
}
