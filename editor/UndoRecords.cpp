// The page undo records: each finds its page through the editor that made it, checks that
// the page still holds the items the edit left, puts back what the edit overwrote, and hands
// back the record that puts the edit back again.
#include "editor/UndoRecords.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "editor/CanvasEditor.h"
#include "editor/PhotoItem.h"

namespace fl {

namespace {

// What an item keeps alive while a record owns it: a photo its preview (with the smaller
// copies made from it) and its private file.
size_t ItemBytes(const PageItem& item) {
    // sizeof(item) is the size of the static type PageItem, not of the object behind it; every
    // item that is not a PhotoItem gets a flat 1024 bytes on top of it.
    size_t bytes = sizeof(item);
    const auto* photo = dynamic_cast<const PhotoItem*>(&item);
    if (!photo) return bytes + 1024;  // text: a few hundred bytes of text and layout
    const Image24& preview = photo->Preview();
    // Three bytes per preview pixel, times 4/3 for the smaller copies. The multiplications come
    // before the division: a 1000 × 800 preview gives 2,400,000 × 4 / 3 = 3,200,000 bytes.
    bytes += size_t(preview.Width()) * size_t(preview.Height()) * 3 * 4 / 3;
    std::error_code ec;
    // The error_code overload does not throw, so a source file that is missing or unreadable only
    // leaves its size uncounted.
    const auto fileSize = std::filesystem::file_size(photo->Source(), ec);
    if (!ec) bytes += size_t(fileSize);
    return bytes;
}

// Shared checking for every page record: Apply finds the page, matches it against the items the
// edit left, lets the subclass's Restore change it, and then stamps the inverse with the page as
// it now is.
class PageRecord : public UndoRecord {
public:
    explicit PageRecord(UndoPlace place) : UndoRecord(place.editorKind), place_(std::move(place)) {}

    std::unique_ptr<UndoRecord> Apply(UndoTarget& target) final {
        CanvasEditor* editor = target.EditorOfKind(EditorKind());
        CanvasPage* page = editor ? editor->FindPage(place_.pageId) : nullptr;
        // itemsAfter holds the page's items as the edit left them. A page whose items have since
        // been added, removed or restacked does not match, and nothing is touched.
        if (!page || page->Snapshot() != place_.itemsAfter) return nullptr;
        std::unique_ptr<PageRecord> inverse = Restore(*page);
        if (!inverse) return nullptr;
        // This must follow Restore, so that the inverse is tied to the restored items and applies
        // only while the page stays in this state.
        inverse->place_ = PlaceAfterEdit(EditorKind(), *page);
        // The editor hears of the change only after a successful restore, never after a rejected
        // one.
        editor->OnUndoApplied(*page);
        return inverse;
    }

protected:
    // Puts the page back and returns the record that reverses that (its place is filled in
    // afterwards); null when the page does not fit the record, with nothing changed.
    virtual std::unique_ptr<PageRecord> Restore(CanvasPage& page) = 0;
    // The place of an inverse record: this record's editor; the page is filled in by Apply.
    UndoPlace Blank() const { return UndoPlace{EditorKind(), 0, {}}; }

private:
    // Filled by the constructor for records made by the factories, and by Apply for the inverses
    // that Restore returns with a blank place.
    UndoPlace place_;
};

// Items to put back at their indices (undo of a delete, redo of an add), owned until then.
class InsertItemsRecord final : public PageRecord {
public:
    InsertItemsRecord(UndoPlace place, std::vector<IndexedItem> items) : PageRecord(std::move(place)), items_(std::move(items)) {}

    // Once Restore has moved the items onto the page, items_ is empty and the count falls back to
    // the record's own size.
    size_t Bytes() const override {
        size_t bytes = sizeof(*this);
        for (const IndexedItem& i : items_)
            if (i.item) bytes += ItemBytes(*i.item);
        return bytes;
    }

private:
    std::unique_ptr<PageRecord> Restore(CanvasPage& page) override;
    // Each index is a position in the list after the earlier items have been inserted, so the
    // items go in front to back.
    std::vector<IndexedItem> items_;  // ascending indices
};

// Items to take off at their indices (undo of an add, redo of a delete).
class RemoveItemsRecord final : public PageRecord {
public:
    RemoveItemsRecord(UndoPlace place, std::vector<int> indices) : PageRecord(std::move(place)), indices_(std::move(indices)) {}

private:
    std::unique_ptr<PageRecord> Restore(CanvasPage& page) override {
        // Every index is checked before any item is removed, so a rejected record leaves the page
        // as it was.
        const int count = static_cast<int>(page.ItemCount());
        for (size_t i = 0; i < indices_.size(); ++i) {
            if (indices_[i] < 0 || indices_[i] >= count) return nullptr;
            // Indices must be strictly ascending. A duplicate or a backward step rejects the whole
            // record.
            if (i > 0 && indices_[i] <= indices_[i - 1]) return nullptr;
        }
        std::vector<IndexedItem> removed(indices_.size());
        // The loop removes from the highest index down, so the positions still to be removed do
        // not shift. With indices {1, 3} on five items, 3 goes first and then 1. Each item lands
        // in the slot of its index, so the vector stays ascending, as InsertItemsRecord needs.
        for (size_t i = indices_.size(); i-- > 0;) removed[i] = {indices_[i], page.RemoveItemAt(indices_[i])};
        return std::make_unique<InsertItemsRecord>(Blank(), std::move(removed));
    }
    std::vector<int> indices_;  // ascending
};

std::unique_ptr<PageRecord> InsertItemsRecord::Restore(CanvasPage& page) {
    // The indices are ascending positions in the full list, so inserting in order rebuilds
    // it; check every step before the first item moves.
    int count = static_cast<int>(page.ItemCount());
    // count grows by one for each earlier insertion, and an index equal to count appends. On a
    // three-item page, items at {1, 4} pass: 1 ≤ 3, then 4 ≤ 4.
    for (const IndexedItem& d : items_) {
        if (!d.item || d.index < 0 || d.index > count) return nullptr;
        ++count;
    }
    std::vector<int> indices;
    for (IndexedItem& d : items_) {
        // The indices are gathered in the same ascending order, so the inverse removal takes back
        // exactly these items.
        indices.push_back(d.index);
        if (!page.InsertItemAt(d.index, std::move(d.item))) return nullptr;
    }
    // Ownership has passed to the page, and the emptied vector no longer counts toward Bytes.
    items_.clear();
    return std::make_unique<RemoveItemsRecord>(Blank(), std::move(indices));
}

class RectsRecord final : public PageRecord {
public:
    RectsRecord(UndoPlace place, std::vector<IndexedRect> old) : PageRecord(std::move(place)), old_(std::move(old)) {}

private:
    // The first pass checks every index and saves the current placements before the second pass
    // changes anything, so a missing item leaves the page untouched.
    std::unique_ptr<PageRecord> Restore(CanvasPage& page) override {
        std::vector<IndexedRect> now;
        for (const IndexedRect& r : old_) {
            const PageItem* item = page.ItemAt(r.index);
            if (!item) return nullptr;
            now.push_back({r.index, item->PlacementRect()});
        }
        for (const IndexedRect& r : old_) page.ItemAt(r.index)->SetRect(r.rect);
        return std::make_unique<RectsRecord>(Blank(), std::move(now));
    }
    std::vector<IndexedRect> old_;
};

class ReorderedRecord final : public PageRecord {
public:
    ReorderedRecord(UndoPlace place, std::vector<PageItem*> order) : PageRecord(std::move(place)), order_(std::move(order)) {}

private:
    std::unique_ptr<PageRecord> Restore(CanvasPage& page) override {
        // The current order is taken before ReorderTo runs, so the inverse puts this order back.
        std::vector<PageItem*> now = page.Order();
        if (!page.ReorderTo(order_)) return nullptr;
        return std::make_unique<ReorderedRecord>(Blank(), std::move(now));
    }
    std::vector<PageItem*> order_;
};

class TextChangedRecord final : public PageRecord {
public:
    TextChangedRecord(UndoPlace place, int index, TextProperties old, Rect oldRect)
        : PageRecord(std::move(place)), index_(index), old_(std::move(old)), oldRect_(oldRect) {}

private:
    std::unique_ptr<PageRecord> Restore(CanvasPage& page) override {
        // dynamic_cast of a null pointer yields null, so an index with no item and an item that is
        // not text both reject the record.
        auto* text = dynamic_cast<TextItem*>(page.ItemAt(index_));
        if (!text) return nullptr;
        // The inverse saves both the properties and the placement before either is overwritten,
        // since a change of text may have moved the box as well.
        auto inverse = std::make_unique<TextChangedRecord>(Blank(), index_, text->Properties(), text->PlacementRect());
        text->SetProperties(old_);
        text->SetRect(oldRect_);
        return inverse;
    }
    int index_;
    TextProperties old_;
    Rect oldRect_;
};

class RotatedRecord final : public PageRecord {
public:
    RotatedRecord(UndoPlace place, std::vector<IndexedAngle> old) : PageRecord(std::move(place)), old_(std::move(old)) {}

private:
    // The same two passes as RectsRecord: every index is checked and its current angle saved
    // before any angle is set.
    std::unique_ptr<PageRecord> Restore(CanvasPage& page) override {
        std::vector<IndexedAngle> now;
        for (const IndexedAngle& a : old_) {
            const PageItem* item = page.ItemAt(a.index);
            if (!item) return nullptr;
            now.push_back({a.index, item->GetAngle()});
        }
        for (const IndexedAngle& a : old_) page.ItemAt(a.index)->SetAngle(a.angle);
        return std::make_unique<RotatedRecord>(Blank(), std::move(now));
    }
    std::vector<IndexedAngle> old_;
};

class TrimmedRecord final : public PageRecord {
public:
    TrimmedRecord(UndoPlace place, IndexedRect old) : PageRecord(std::move(place)), old_(old) {}

private:
    std::unique_ptr<PageRecord> Restore(CanvasPage& page) override {
        auto* photo = dynamic_cast<PhotoItem*>(page.ItemAt(old_.index));
        if (!photo) return nullptr;
        // The current crop is read before SetCrop; if SetCrop refuses the old crop, null is
        // returned and no inverse is made.
        const Rect now = photo->GetCrop();
        if (!photo->SetCrop(old_.rect)) return nullptr;
        return std::make_unique<TrimmedRecord>(Blank(), IndexedRect{old_.index, now});
    }
    IndexedRect old_;
};

class BackgroundColourRecord final : public PageRecord {
public:
    BackgroundColourRecord(UndoPlace place, uint32_t old) : PageRecord(std::move(place)), old_(old) {}

private:
    std::unique_ptr<PageRecord> Restore(CanvasPage& page) override {
        // No check is needed beyond the page match: the colour is always swapped, and the inverse
        // holds the colour that was there.
        auto inverse = std::make_unique<BackgroundColourRecord>(Blank(), page.BackgroundColour());
        page.SetBackgroundColour(old_);
        return inverse;
    }
    uint32_t old_;
};

class BackgroundImageRecord final : public PageRecord {
public:
    BackgroundImageRecord(UndoPlace place, PageBackground old) : PageRecord(std::move(place)), old_(std::move(old)) {}

private:
    std::unique_ptr<PageRecord> Restore(CanvasPage& page) override {
        // The inverse saves the current background before it is replaced, so the swap can go back
        // and forth indefinitely.
        auto inverse = std::make_unique<BackgroundImageRecord>(Blank(), page.Background());
        page.SetBackground(old_);
        return inverse;
    }
    PageBackground old_;
};

class FramesAppliedRecord final : public PageRecord {
public:
    FramesAppliedRecord(UndoPlace place, std::vector<Rect> old) : PageRecord(std::move(place)), old_(std::move(old)) {}

private:
    std::unique_ptr<PageRecord> Restore(CanvasPage& page) override {
        // The first PhotoCount() items are treated as the photos, in list order. A page with a
        // different number of photos rejects the record.
        if (old_.size() != size_t(page.PhotoCount())) return nullptr;
        std::vector<Rect> now;
        // Every current placement is saved in this loop before the next loop sets any of them.
        for (size_t i = 0; i < old_.size(); ++i) now.push_back(page.ItemAt(int(i))->PlacementRect());
        for (size_t i = 0; i < old_.size(); ++i) page.ItemAt(int(i))->SetRect(old_[i]);
        return std::make_unique<FramesAppliedRecord>(Blank(), std::move(now));
    }
    std::vector<Rect> old_;
};

// Several records applied as one, the last first.
class CompositeRecord final : public UndoRecord {
public:
    // The composite's own kind comes from its first part, or kPageEditor when it has no parts. Its
    // Apply ignores the kind, because every part finds its own editor.
    explicit CompositeRecord(std::vector<std::unique_ptr<UndoRecord>> parts)
        : UndoRecord(parts.empty() ? kPageEditor : parts.front()->EditorKind()), parts_(std::move(parts)) {}

    std::unique_ptr<UndoRecord> Apply(UndoTarget& target) override {
        std::vector<std::unique_ptr<UndoRecord>> inverses;
        // Parts are applied last first. An empty composite succeeds and yields an empty inverse.
        for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
            std::unique_ptr<UndoRecord> inverse = (*it)->Apply(target);
            // A part that fails has changed nothing itself, so only the inverses gathered so far
            // need applying.
            if (inverse) {
                inverses.push_back(std::move(inverse));
                continue;
            }
            // Put back what this application changed, newest first.
            for (auto back = inverses.rbegin(); back != inverses.rend(); ++back) (*back)->Apply(target);
            // This rollback also tells the caller to drop the step. Undo and Redo then forget
            // every undo or redo step that remains on that side.
            return nullptr;
        }
        // The inverses are stored in the order they were made. For parts [A, B, C] that is [C',
        // B', A'], which the inverse composite applies as A', B', C'.
        return std::make_unique<CompositeRecord>(std::move(inverses));
    }

    // The sum nests, so a composite of composites counts every leaf record once, plus each
    // wrapper's own size.
    size_t Bytes() const override {
        size_t bytes = sizeof(*this);
        for (const auto& part : parts_) bytes += part->Bytes();
        return bytes;
    }

private:
    std::vector<std::unique_ptr<UndoRecord>> parts_;
};

}  // namespace

// Called once an edit is done, and by Apply once Restore has run. The snapshot then holds the
// items as they stand at that moment.
UndoPlace PlaceAfterEdit(int editorKind, const CanvasPage& page) { return {editorKind, page.Id(), page.Snapshot()}; }

std::unique_ptr<UndoRecord> MakeCompositeRecord(std::vector<std::unique_ptr<UndoRecord>> parts) {
    return std::make_unique<CompositeRecord>(std::move(parts));
}

std::unique_ptr<UndoRecord> MakeAddedRecord(UndoPlace place, int count, bool photos) {
    // The added items are the top `count` photos, or the last `count` items.
    const int photoCount = static_cast<int>(std::count_if(place.itemsAfter.begin(), place.itemsAfter.end(),
                                                          [](const PageItem* i) { return i && i->Kind() == kPhotoKind; }));
    // Photos sit in front of the other items, so the newest photos end at photoCount. With 3
    // photos and 2 texts and count 2, photos give indices {1, 2}, and otherwise {3, 4}.
    const int end = photos ? photoCount : static_cast<int>(place.itemsAfter.size());
    std::vector<int> indices;
    // A count larger than end is clamped to start at 0. A count of zero or less gives no indices,
    // and that record removes nothing.
    for (int i = std::max(0, end - count); i < end; ++i) indices.push_back(i);
    return std::make_unique<RemoveItemsRecord>(std::move(place), std::move(indices));
}
std::unique_ptr<UndoRecord> MakeMovedRecord(UndoPlace place, std::vector<IndexedRect> old) {
    return std::make_unique<RectsRecord>(std::move(place), std::move(old));
}
std::unique_ptr<UndoRecord> MakeResizedRecord(UndoPlace place, IndexedRect old) {
    // A resize is stored as a move of a single item, so both are undone by the same RectsRecord.
    return std::make_unique<RectsRecord>(std::move(place), std::vector<IndexedRect>{old});
}
std::unique_ptr<UndoRecord> MakeReorderedRecord(UndoPlace place, std::vector<PageItem*> previousOrder) {
    return std::make_unique<ReorderedRecord>(std::move(place), std::move(previousOrder));
}
std::unique_ptr<UndoRecord> MakeTextChangedRecord(UndoPlace place, int index, TextProperties old, Rect oldRect) {
    return std::make_unique<TextChangedRecord>(std::move(place), index, std::move(old), oldRect);
}
std::unique_ptr<UndoRecord> MakeDeletedRecord(UndoPlace place, std::vector<IndexedItem> deleted) {
    return std::make_unique<InsertItemsRecord>(std::move(place), std::move(deleted));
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
