// The book: format changes, shared undo and the modified flag.
#include "model/Book.h"

namespace fl {

CBook::CBook() {
    // Both editors are tied to the same undo history and modified flag before SetFormat formats
    // them.
    pages_.AttachBook(&undo_, &modified_);
    cover_.AttachBook(&undo_, &modified_);
    SetFormat(0);
}

CBook::~CBook() = default;

bool CBook::SetFormat(int index) {
    std::shared_ptr<const CBookFormat> format = CBookFormat::Create(index);
    // An unknown index leaves the book as it was.
    if (!format) return false;
    format_ = format;
    // The history is cleared before the editors take the new format. The cover is reset, unlike in
    // ChangeFormat.
    undo_.Clear();
    pages_.SetFormat(format);
    cover_.SetFormat(format);
    cover_.Reset();
    return true;
}

bool CBook::NewBook(int index) {
    if (!SetFormat(index)) return false;
    fileName_.clear();
    // The modified marks are cleared only here. SetFormat alone leaves them.
    modified_.Clear();
    return true;
}

bool CBook::ChangeFormat(int index) {
    std::shared_ptr<const CBookFormat> format = CBookFormat::Create(index);
    if (!format) return false;
    format_ = format;
    // The pages keep their content through CPageSet::ChangeFormat, and the cover only takes the
    // new format.
    pages_.ChangeFormat(format);
    cover_.SetFormat(format);
    undo_.Clear();
    modified_.MarkEdit();
    return true;
}

void CBook::RebuildGeometry() {
    pages_.RebuildGeometry();
    cover_.RebuildGeometry();
}

bool CBook::Undo() { return undo_.Undo(*this, modified_); }

bool CBook::Redo() { return undo_.Redo(*this, modified_); }

void CBook::SetPhotoContext(const PhotoContext& context) {
    pages_.SetPhotoContext(context);
    cover_.SetPhotoContext(context);
}

bool CBook::HasAnyPhoto() const { return cover_.CoverPage().HasPhoto() || pages_.HasAnyPhoto(); }

void CBook::RecordEdit(std::unique_ptr<UndoRecord> record) {
    // Store takes whether the book was modified before this edit, so the flag is read before
    // MarkEdit sets it.
    undo_.Store(std::move(record), modified_.IsModified());
    modified_.MarkEdit();
}

CanvasEditor* CBook::EditorOfKind(int editorKind) {
    switch (editorKind) {
        case kPageEditor: return &pages_;
        case kCoverEditor: return &cover_;
        // Any other kind gives null.
        default: return nullptr;
    }
}

}  // namespace fl
