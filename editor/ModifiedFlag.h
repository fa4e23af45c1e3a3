// CModifiedFlag: whether the book has unsaved edits. The undo history sets it back when an
// undo or redo returns to the state last saved.
#pragma once

namespace fl {

class CModifiedFlag {
public:
    bool IsModified() const { return modified_; }
    // Every recorded edit, and edits that cannot be undone (format and spread changes).
    void MarkEdit() { modified_ = true; }
    void Set(bool modified) { modified_ = modified; }
    // Load and save.
    void Clear() { modified_ = false; }

private:
    bool modified_ = false;
};

}  // namespace fl
