// The outcome of a file check: passed, or refused with the text the user is
// to be told. The checks return it and show nothing, so that the window can
// put the text in its error box and vxr can print it.
#pragma once

#include <functional>
#include <string>
#include <utility>

struct [[nodiscard]] TCheck {
    int Code = 0;          // 0: passed; negative: refused, the check's own code
    std::string Text;      // the refusal as the window's box shows it, from "\r\n"
    bool Declined = false; // Text is a question the user has answered Cancel

    bool Passed() const { return Code == 0; }
};

inline TCheck RefusedCheck(int code, std::string text)
{
    return TCheck{code, std::move(text), false};
}

inline TCheck DeclinedCheck(int code, std::string question)
{
    return TCheck{code, std::move(question), true};
}

// How a check puts a question to the user: the text, and true for OK.
using TAsk = std::function<bool(const std::string& question)>;
