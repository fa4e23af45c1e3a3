// The one-entry undo holder.
#include "editor/UndoSlot.h"

namespace fl {

bool UndoSlot::Undo(UndoTarget& target) {
    std::unique_ptr<UndoRecord> record = std::move(record_);
    return record && record->Apply(target);
}

}  // namespace fl
