#include "editors/page/PageHistory.h"

#include <utility>

void TPageHistory::Reset()
{
    undo_.clear();
    redo_.clear();
    saved_ = current_;
}

void TPageHistory::Record(std::vector<std::uint8_t> before, std::string what)
{
    undo_.push_back({std::move(before), current_, std::move(what)});
    redo_.clear();
    current_ = next_++;
}

// Takes the last step of from into the buffer, keeping the buffer's state as
// the last step of to under the same change's name.
std::string TPageHistory::Move(std::vector<Step>& from, std::vector<Step>& to, std::vector<std::uint8_t>& buffer,
                               std::uint64_t& current)
{
    Step step = std::move(from.back());
    from.pop_back();
    std::swap(buffer, step.bytes);
    std::swap(current, step.state);
    to.push_back(std::move(step));
    return to.back().what;
}

std::string TPageHistory::Undo(std::vector<std::uint8_t>& buffer)
{
    return Move(undo_, redo_, buffer, current_);
}

std::string TPageHistory::Redo(std::vector<std::uint8_t>& buffer)
{
    return Move(redo_, undo_, buffer, current_);
}
