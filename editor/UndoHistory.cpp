// Undo and redo steps with their bounds and the modified flag.
#include "editor/UndoHistory.h"

#include <algorithm>

namespace fl {

UndoHistory::UndoHistory(size_t maxSteps, size_t maxBytes)
    : maxSteps_(std::max<size_t>(maxSteps, 1)), maxBytes_(maxBytes) {}

void UndoHistory::Store(std::unique_ptr<UndoRecord> record, bool modifiedBefore) {
    if (!record) return;
    Forget(redo_, 0, redo_.size());
    const size_t bytes = record->Bytes();
    undo_.push_back({std::move(record), modifiedBefore, bytes});
    bytes_ += bytes;
    Trim();
}

bool UndoHistory::Undo(UndoTarget& target, CModifiedFlag& modified) {
    if (undo_.empty()) return false;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    bytes_ -= step.bytes;
    std::unique_ptr<UndoRecord> inverse = step.record->Apply(target);
    if (!inverse) {
        // Older steps were made on top of the state this one no longer finds.
        Forget(undo_, 0, undo_.size());
        return false;
    }
    const size_t bytes = inverse->Bytes();
    redo_.push_back({std::move(inverse), modified.IsModified(), bytes});
    bytes_ += bytes;
    modified.Set(step.modifiedAfter);
    Trim();
    return true;
}

bool UndoHistory::Redo(UndoTarget& target, CModifiedFlag& modified) {
    if (redo_.empty()) return false;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    bytes_ -= step.bytes;
    std::unique_ptr<UndoRecord> inverse = step.record->Apply(target);
    if (!inverse) {
        Forget(redo_, 0, redo_.size());
        return false;
    }
    const size_t bytes = inverse->Bytes();
    undo_.push_back({std::move(inverse), modified.IsModified(), bytes});
    bytes_ += bytes;
    modified.Set(step.modifiedAfter);
    Trim();
    return true;
}

void UndoHistory::Clear() {
    Forget(undo_, 0, undo_.size());
    Forget(redo_, 0, redo_.size());
}

void UndoHistory::MarkSaved() {
    for (Step& s : undo_) s.modifiedAfter = true;
    for (Step& s : redo_) s.modifiedAfter = true;
}

void UndoHistory::Trim() {
    // The oldest undo steps go first, then the farthest redo steps; the next step of either
    // side stays whatever its size.
    while (undo_.size() + redo_.size() > maxSteps_ || bytes_ > maxBytes_) {
        if (undo_.size() > 1) {
            Forget(undo_, 0, 1);
        } else if (redo_.size() > 1) {
            Forget(redo_, 0, 1);
        } else {
            break;
        }
    }
}

void UndoHistory::Forget(std::deque<Step>& steps, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) bytes_ -= steps[i].bytes;
    steps.erase(steps.begin() + std::ptrdiff_t(from), steps.begin() + std::ptrdiff_t(to));
}

}  // namespace fl
