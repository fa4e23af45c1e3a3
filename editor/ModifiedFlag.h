// CModifiedFlag: whether the book has unsaved edits. The undo history sets it back when an
// undo or redo returns to the state last saved.
#pragma once

namespace fl {

class CModifiedFlag {
public:
    bool IsModified() const { return modified_; }
    // Every recorded edit, and edits that cannot be undone (format and spread changes).
    void MarkEdit() {
        modified_ = true;
        ++changes_;
    }
    void Set(bool modified) {
        modified_ = modified;
        ++changes_;
    }
    // Load and save.
    void Clear() { modified_ = false; }

    // Counts the edits, undos and redos: equal counts mean the same state of the book.
    unsigned long long Changes() const { return changes_; }

private:
    bool modified_ = false;
    unsigned long long changes_ = 0;
};

}  // namespace fl
