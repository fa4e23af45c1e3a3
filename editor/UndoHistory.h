// UndoHistory: the book's undo and redo. Both editors record into it; undoing moves a step
// to the redo side and redoing moves it back, and a new edit forgets what could be redone.
// Past a number of steps or of bytes (records that own photos count their pictures and
// files) the oldest steps go first; the newest step is always kept.
//
// The history also keeps the book's modified flag right: each step remembers whether the
// book was modified on the side it leads to, so undoing back to the state last saved clears
// the flag again.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>

#include "editor/ModifiedFlag.h"
#include "editor/UndoRecord.h"

namespace fl {

class UndoHistory {
public:
    static constexpr size_t kDefaultMaxSteps = 200;
    static constexpr size_t kDefaultMaxBytes = size_t{512} << 20;

    explicit UndoHistory(size_t maxSteps = kDefaultMaxSteps, size_t maxBytes = kDefaultMaxBytes);

    // A recorded edit; `modifiedBefore` is the book's flag before the edit.
    void Store(std::unique_ptr<UndoRecord> record, bool modifiedBefore);
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    size_t UndoCount() const { return undo_.size(); }
    size_t RedoCount() const { return redo_.size(); }
    size_t Bytes() const { return bytes_; }

    // Applies the newest undo (redo) step and sets the modified flag for the state it leads
    // to. A step that no longer matches its page is dropped with every older undo step
    // (every later redo step), and false is returned.
    bool Undo(UndoTarget& target, CModifiedFlag& modified);
    bool Redo(UndoTarget& target, CModifiedFlag& modified);

    void Clear();
    // The book was saved: it now equals its file, so every other state is a modified one.
    void MarkSaved();

private:
    struct Step {
        std::unique_ptr<UndoRecord> record;
        bool modifiedAfter;  // the flag once the record is applied
        size_t bytes;
    };
    void Trim();
    void Forget(std::deque<Step>& steps, size_t from, size_t to);

    size_t maxSteps_;
    size_t maxBytes_;
    std::deque<Step> undo_;  // oldest first
    std::deque<Step> redo_;  // the next step to redo last
    size_t bytes_ = 0;
};

}  // namespace fl
