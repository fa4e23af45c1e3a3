// UndoRecord: what one edit overwrote, able to put it back; and UndoTarget, the side of the
// book that a record is applied to (it finds the editor that made the record).
#pragma once

#include <cstddef>
#include <memory>

namespace fl {

class CanvasEditor;

// Editor kinds: which editor made a record.
enum EditorKind { kPageEditor = 0, kCoverEditor = 1 };

class UndoTarget {
public:
    virtual ~UndoTarget() = default;
    // The editor of that kind, or null.
    virtual CanvasEditor* EditorOfKind(int editorKind) = 0;

protected:
    UndoTarget() = default;
    UndoTarget(const UndoTarget&) = default;
    UndoTarget& operator=(const UndoTarget&) = default;
};

class UndoRecord {
public:
    virtual ~UndoRecord() = default;
    UndoRecord(const UndoRecord&) = delete;
    UndoRecord& operator=(const UndoRecord&) = delete;

    int EditorKind() const { return editorKind_; }

    // Puts back what the edit overwrote and returns the record that takes this back again
    // (undo gives the redo step, redo the undo step). Null, changing nothing, when the page
    // the edit was made on is gone or its items are no longer those the edit left.
    virtual std::unique_ptr<UndoRecord> Apply(UndoTarget& target) = 0;

    // Memory the record keeps alive: items it owns count their pictures and private files.
    virtual size_t Bytes() const { return sizeof(*this); }

protected:
    explicit UndoRecord(int editorKind) : editorKind_(editorKind) {}

private:
    const int editorKind_;
};

}  // namespace fl
