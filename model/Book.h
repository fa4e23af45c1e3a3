// CBook: the book being edited: its format, inner spreads (the page editor), cover (the cover
// editor), the undo history both editors share, and the modified flag.
#pragma once

#include <memory>
#include <string>

#include "editor/CanvasEditor.h"
#include "editor/ModifiedFlag.h"
#include "editor/PhotoContext.h"
#include "editor/UndoRecord.h"
#include "editor/UndoHistory.h"
#include "model/BookFormat.h"
#include "model/CoverPart.h"
#include "model/PageSet.h"

namespace fl {

class CBook final : public UndoTarget {
public:
    // A new book of format 0 with empty spreads.
    CBook();
    ~CBook() override;
    CBook(const CBook&) = delete;
    CBook& operator=(const CBook&) = delete;

    // Name and extension of the project file last loaded or saved ("" for a new book).
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string name) { fileName_ = std::move(name); }

    const CBookFormat& Format() const { return *format_; }
    int FormatIndex() const { return format_->Index(); }

    // Starts over with a format: empty spreads, the first one current, an empty cover
    // without spine title, nothing to undo. False for an index outside 0..8.
    bool SetFormat(int index);
    // SetFormat for a new book, which also forgets the file name and the modified marks.
    bool NewBook(int index);
    // Changes the format of a book with content (see CPageSet::ChangeFormat); the cover keeps
    // its content. Empties the undo history and marks the book modified.
    bool ChangeFormat(int index);

    // Half modes and drawing areas of the spreads and the cover from the format (after the
    // project reader has filled them in).
    void RebuildGeometry();

    CPageSet& Pages() { return pages_; }
    const CPageSet& Pages() const { return pages_; }
    CCoverPart& Cover() { return cover_; }
    const CCoverPart& Cover() const { return cover_; }

    // Undo of the newest recorded edit of either editor, and redo of the newest undone one;
    // the modified flag follows (back at the state last saved it is clear). False when there
    // was nothing to undo (redo) or the step no longer applied.
    bool Undo();
    bool Redo();
    bool CanUndo() const { return undo_.CanUndo(); }
    bool CanRedo() const { return undo_.CanRedo(); }
    void ClearUndo() { undo_.Clear(); }
    UndoHistory& UndoStore() { return undo_; }
    // Stores one undo step for an edit made outside the editors (a book filled from a
    // folder) and marks the book modified.
    void RecordEdit(std::unique_ptr<UndoRecord> record);

    bool IsModified() const { return modified_.IsModified(); }
    // Load and save: the book equals its file.
    void ClearModified() {
        modified_.Clear();
        undo_.MarkSaved();
    }
    const CModifiedFlag& Modified() const { return modified_; }
    // A book that differs from its file without an edit of its own (a recovered copy).
    void MarkModified() { modified_.MarkEdit(); }

    // The temporary folder and preview limit for photos placed by either editor.
    void SetPhotoContext(const PhotoContext& context);

    // True when the cover or any spread holds a photo.
    bool HasAnyPhoto() const;

    CanvasEditor* EditorOfKind(int editorKind) override;

private:
    std::string fileName_;
    std::shared_ptr<const CBookFormat> format_;
    CPageSet pages_;
    CCoverPart cover_;
    UndoHistory undo_;
    CModifiedFlag modified_;
};

}  // namespace fl
