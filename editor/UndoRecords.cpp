// The page undo records: each finds its page through the editor that made it, checks that
// the page still holds the items the edit left, and puts back what the edit overwrote.
#include "editor/UndoRecords.h"

#include <utility>

#include "editor/CanvasEditor.h"
#include "editor/PhotoItem.h"

namespace fl {

namespace {

class PageRecord : public UndoRecord {
public:
    explicit PageRecord(UndoPlace place) : UndoRecord(place.editorKind), place_(std::move(place)) {}

    bool Apply(UndoTarget& target) final {
        CanvasEditor* editor = target.EditorOfKind(EditorKind());
        CanvasPage* page = editor ? editor->FindPage(place_.pageId) : nullptr;
        if (!page || page->Snapshot() != place_.itemsAfter) return false;
        if (!Restore(*page)) return false;
        editor->OnUndoApplied(*page);
        return true;
    }

protected:
    virtual bool Restore(CanvasPage& page) = 0;

private:
    UndoPlace place_;
};

class AddedRecord final : public PageRecord {
public:
    AddedRecord(UndoPlace place, int count, bool photos) : PageRecord(std::move(place)), count_(count), photos_(photos) {}

private:
    bool Restore(CanvasPage& page) override {
        const int end = photos_ ? page.PhotoCount() : static_cast<int>(page.ItemCount());
        if (count_ < 0 || count_ > end) return false;
        for (int i = end - 1; i >= end - count_; --i) page.RemoveItemAt(i);
        return true;
    }
    int count_;
    bool photos_;
};

class RectsRecord final : public PageRecord {
public:
    RectsRecord(UndoPlace place, std::vector<IndexedRect> old) : PageRecord(std::move(place)), old_(std::move(old)) {}

private:
    bool Restore(CanvasPage& page) override {
        for (const IndexedRect& r : old_)
            if (!page.ItemAt(r.index)) return false;
        for (const IndexedRect& r : old_) page.ItemAt(r.index)->SetRect(r.rect);
        return true;
    }
    std::vector<IndexedRect> old_;
};

class ReorderedRecord final : public PageRecord {
public:
    ReorderedRecord(UndoPlace place, std::vector<PageItem*> order) : PageRecord(std::move(place)), order_(std::move(order)) {}

private:
    bool Restore(CanvasPage& page) override { return page.ReorderTo(order_); }
    std::vector<PageItem*> order_;
};

class TextChangedRecord final : public PageRecord {
public:
    TextChangedRecord(UndoPlace place, int index, TextProperties old, Rect oldRect)
        : PageRecord(std::move(place)), index_(index), old_(std::move(old)), oldRect_(oldRect) {}

private:
    bool Restore(CanvasPage& page) override {
        auto* text = dynamic_cast<TextItem*>(page.ItemAt(index_));
        if (!text) return false;
        text->SetProperties(old_);
        text->SetRect(oldRect_);
        return true;
    }
    int index_;
    TextProperties old_;
    Rect oldRect_;
};

class DeletedRecord final : public PageRecord {
public:
    DeletedRecord(UndoPlace place, std::vector<IndexedItem> deleted) : PageRecord(std::move(place)), deleted_(std::move(deleted)) {}

private:
    bool Restore(CanvasPage& page) override {
        // The indices were taken in ascending order from the full list, so inserting in the
        // same order rebuilds it; check every step before the first item moves.
        int count = static_cast<int>(page.ItemCount());
        for (const IndexedItem& d : deleted_) {
            if (!d.item || d.index < 0 || d.index > count) return false;
            ++count;
        }
        for (IndexedItem& d : deleted_) page.InsertItemAt(d.index, std::move(d.item));
        deleted_.clear();
        return true;
    }
    std::vector<IndexedItem> deleted_;
};

class RotatedRecord final : public PageRecord {
public:
    RotatedRecord(UndoPlace place, std::vector<IndexedAngle> old) : PageRecord(std::move(place)), old_(std::move(old)) {}

private:
    bool Restore(CanvasPage& page) override {
        for (const IndexedAngle& a : old_)
            if (!page.ItemAt(a.index)) return false;
        for (const IndexedAngle& a : old_) page.ItemAt(a.index)->SetAngle(a.angle);
        return true;
    }
    std::vector<IndexedAngle> old_;
};

class TrimmedRecord final : public PageRecord {
public:
    TrimmedRecord(UndoPlace place, IndexedRect old) : PageRecord(std::move(place)), old_(old) {}

private:
    bool Restore(CanvasPage& page) override {
        auto* photo = dynamic_cast<PhotoItem*>(page.ItemAt(old_.index));
        return photo && photo->SetCrop(old_.rect);
    }
    IndexedRect old_;
};

class BackgroundColourRecord final : public PageRecord {
public:
    BackgroundColourRecord(UndoPlace place, uint32_t old) : PageRecord(std::move(place)), old_(old) {}

private:
    bool Restore(CanvasPage& page) override {
        page.SetBackgroundColour(old_);
        return true;
    }
    uint32_t old_;
};

class BackgroundImageRecord final : public PageRecord {
public:
    BackgroundImageRecord(UndoPlace place, PageBackground old) : PageRecord(std::move(place)), old_(std::move(old)) {}

private:
    bool Restore(CanvasPage& page) override {
        page.SetBackground(old_);
        return true;
    }
    PageBackground old_;
};

class FramesAppliedRecord final : public PageRecord {
public:
    FramesAppliedRecord(UndoPlace place, std::vector<Rect> old) : PageRecord(std::move(place)), old_(std::move(old)) {}

private:
    bool Restore(CanvasPage& page) override {
        if (old_.size() != size_t(page.PhotoCount())) return false;
        for (size_t i = 0; i < old_.size(); ++i) page.ItemAt(int(i))->SetRect(old_[i]);
        return true;
    }
    std::vector<Rect> old_;
};

}  // namespace

UndoPlace PlaceAfterEdit(int editorKind, const CanvasPage& page) { return {editorKind, page.Id(), page.Snapshot()}; }

std::unique_ptr<UndoRecord> MakeAddedRecord(UndoPlace place, int count, bool photos) {
    return std::make_unique<AddedRecord>(std::move(place), count, photos);
}
std::unique_ptr<UndoRecord> MakeMovedRecord(UndoPlace place, std::vector<IndexedRect> old) {
    return std::make_unique<RectsRecord>(std::move(place), std::move(old));
}
std::unique_ptr<UndoRecord> MakeResizedRecord(UndoPlace place, IndexedRect old) {
    return std::make_unique<RectsRecord>(std::move(place), std::vector<IndexedRect>{old});
}
std::unique_ptr<UndoRecord> MakeReorderedRecord(UndoPlace place, std::vector<PageItem*> previousOrder) {
    return std::make_unique<ReorderedRecord>(std::move(place), std::move(previousOrder));
}
std::unique_ptr<UndoRecord> MakeTextChangedRecord(UndoPlace place, int index, TextProperties old, Rect oldRect) {
    return std::make_unique<TextChangedRecord>(std::move(place), index, std::move(old), oldRect);
}
std::unique_ptr<UndoRecord> MakeDeletedRecord(UndoPlace place, std::vector<IndexedItem> deleted) {
    return std::make_unique<DeletedRecord>(std::move(place), std::move(deleted));
}
std::unique_ptr<UndoRecord> MakeRotatedRecord(UndoPlace place, std::vector<IndexedAngle> old) {
    return std::make_unique<RotatedRecord>(std::move(place), std::move(old));
}
std::unique_ptr<UndoRecord> MakeTrimmedRecord(UndoPlace place, IndexedRect oldCrop) {
    return std::make_unique<TrimmedRecord>(std::move(place), oldCrop);
}
std::unique_ptr<UndoRecord> MakeBackgroundColourRecord(UndoPlace place, uint32_t oldColour) {
    return std::make_unique<BackgroundColourRecord>(std::move(place), oldColour);
}
std::unique_ptr<UndoRecord> MakeBackgroundImageRecord(UndoPlace place, PageBackground old) {
    return std::make_unique<BackgroundImageRecord>(std::move(place), std::move(old));
}
std::unique_ptr<UndoRecord> MakeFramesAppliedRecord(UndoPlace place, std::vector<Rect> old) {
    return std::make_unique<FramesAppliedRecord>(std::move(place), std::move(old));
}

}  // namespace fl
