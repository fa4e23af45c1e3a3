// UndoSlot: the book's one-step undo. It holds the newest record only; storing a record
// destroys the one held before, and undoing empties the slot.
#pragma once

#include <memory>

#include "editor/UndoRecord.h"

namespace fl {

class UndoSlot {
public:
    void Store(std::unique_ptr<UndoRecord> record) { record_ = std::move(record); }
    bool CanUndo() const { return record_ != nullptr; }
    void Clear() { record_.reset(); }
    const UndoRecord* Held() const { return record_.get(); }

    // Applies the held record and empties the slot. False when nothing was held or the
    // record no longer matched its page (the record is dropped then too).
    bool Undo(UndoTarget& target);

private:
    std::unique_ptr<UndoRecord> record_;
};

}  // namespace fl
