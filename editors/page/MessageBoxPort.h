// The modal boxes of the window, on their own: the part of the window port that
// the file checks (save guard, palette and bitmap readers) use. The vxr command
// implements only this part, turning every box into a message on its own
// terms.
#pragma once

#include <string>

class MessageBoxPort {
public:
    virtual ~MessageBoxPort() = default;

    // Modal box with the warning icon and the buttons OK and Cancel; true when
    // the user chose OK, which means go on.
    virtual bool ShowWarning(const std::string& text) = 0;
    // Modal box with the error icon and an OK button.
    virtual void ShowError(const std::string& text) = 0;
};
