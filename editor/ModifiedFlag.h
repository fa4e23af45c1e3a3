// CModifiedFlag: whether the book has unsaved edits, with the value before the last edit so
// that undoing that edit can restore it.
#pragma once

namespace fl {

class CModifiedFlag {
public:
    bool IsModified() const { return modified_; }
    bool WasModifiedBeforeLastEdit() const { return before_; }

    // Every recorded edit.
    void MarkEdit() {
        before_ = modified_;
        modified_ = true;
    }
    // Undo of the last edit.
    void RestoreBeforeLastEdit() { modified_ = before_; }
    // Load and save.
    void Clear() { modified_ = before_ = false; }

private:
    bool modified_ = false;
    bool before_ = false;
};

}  // namespace fl
