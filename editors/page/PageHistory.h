// The undo and redo history of one page: whole copies of the buffer, since a
// game file is only 64 or 128 KiB, and which state was last opened or saved,
// so that the page marker can say whether the buffer differs from the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TPageHistory {
public:
    // A file was opened: nothing to undo or redo, and this state is the file's.
    void Reset();
    // The buffer was changed; before holds it as it was, what names the change
    // (the command's status text). Whatever could be redone is forgotten.
    void Record(std::vector<std::uint8_t> before, std::string what);
    // The buffer was written to the file: this state is the file's.
    void MarkSaved() { saved_ = current_; }

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // Swaps buffer with the state before (after) the last change undone (done)
    // and returns that change's name. Only when CanUndo (CanRedo).
    std::string Undo(std::vector<std::uint8_t>& buffer);
    std::string Redo(std::vector<std::uint8_t>& buffer);

    // Whether the buffer is the state last opened or saved. Every change makes
    // a new state, even one whose bytes equal an earlier one.
    bool AtSavedState() const { return current_ == saved_; }

private:
    struct Step {
        std::vector<std::uint8_t> bytes;
        std::uint64_t state; // the state these bytes are
        std::string what;    // the change between this state and the next
    };
    static std::string Move(std::vector<Step>& from, std::vector<Step>& to, std::vector<std::uint8_t>& buffer,
                            std::uint64_t& current);

    std::vector<Step> undo_;
    std::vector<Step> redo_;
    std::uint64_t current_ = 0;
    std::uint64_t saved_ = 0;
    std::uint64_t next_ = 1;
};
