// The kinds of undo record the page editors make, one factory per kind. Every page record
// names the page it was made on and remembers that page's items as the edit left them; it is
// applied only to that page and only while the items are still the same.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/CanvasPage.h"
#include "editor/TextItem.h"
#include "editor/UndoRecord.h"

namespace fl {

// Where an edit was made: the editor kind, the page and its items right after the edit.
struct UndoPlace {
    int editorKind = kPageEditor;
    uint64_t pageId = 0;
    std::vector<const PageItem*> itemsAfter;
};

UndoPlace PlaceAfterEdit(int editorKind, const CanvasPage& page);

// Undo of AddPhotos / AddText: removes the top `count` photos (photos) or the last `count` items.
std::unique_ptr<UndoRecord> MakeAddedRecord(UndoPlace place, int count, bool photos);
// Undo of MoveSelected: the old placements.
std::unique_ptr<UndoRecord> MakeMovedRecord(UndoPlace place, std::vector<IndexedRect> old);
// Undo of ResizeSelected: the old placement of the resized item.
std::unique_ptr<UndoRecord> MakeResizedRecord(UndoPlace place, IndexedRect old);
// Undo of a reorder (click selection and the stacking commands): the whole previous order.
std::unique_ptr<UndoRecord> MakeReorderedRecord(UndoPlace place, std::vector<PageItem*> previousOrder);
// Undo of ModifyText.
std::unique_ptr<UndoRecord> MakeTextChangedRecord(UndoPlace place, int index, TextProperties old, Rect oldRect);
// Undo of DeleteSelected: owns the deleted items until they go back.
std::unique_ptr<UndoRecord> MakeDeletedRecord(UndoPlace place, std::vector<IndexedItem> deleted);
// Undo of RotateSelected: the old angles.
std::unique_ptr<UndoRecord> MakeRotatedRecord(UndoPlace place, std::vector<IndexedAngle> old);
// Undo of SetTrim: the old crop.
std::unique_ptr<UndoRecord> MakeTrimmedRecord(UndoPlace place, IndexedRect oldCrop);
// Undo of SetBackgroundColour.
std::unique_ptr<UndoRecord> MakeBackgroundColourRecord(UndoPlace place, uint32_t oldColour);
// Undo of SetBackgroundImage / ClearBackground.
std::unique_ptr<UndoRecord> MakeBackgroundImageRecord(UndoPlace place, PageBackground old);
// Undo of FitPhotosToFrames: the old placements of all photos, in order.
std::unique_ptr<UndoRecord> MakeFramesAppliedRecord(UndoPlace place, std::vector<Rect> old);

// One step made of several records, possibly on several pages and both editors (a book
// filled from a folder): undone last part first. When a part no longer applies, the parts
// already undone are redone, nothing is left changed, and the step fails as a whole.
std::unique_ptr<UndoRecord> MakeCompositeRecord(std::vector<std::unique_ptr<UndoRecord>> parts);
}  // namespace fl
