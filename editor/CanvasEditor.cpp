// The editor controller: coordinate conversion and one undo step per successful edit.
#include "editor/CanvasEditor.h"

#include "editor/PhotoItem.h"
#include "editor/UndoRecords.h"
#include "imaging/Resample.h"

namespace fl {

// The view area is first inset by 2 pixels on each side, and the top is pushed down by
// reservedTop. Example: area {0,0,804,604}, no reserved top, surface 1000x500. The inset area is
// 800x600. If the fit comes back as 800x400, the page is at left 2, top 2+(600-400)/2 = 102, with
// drawScale 0.8 and inputScale 1.25.
CanvasFit CanvasEditor::FitCanvas(const Rect& area, int reservedTop, Size surface) {
    Rect a{area.left + 2, area.top + 2 + reservedTop, area.right - 2, area.bottom - 2};
    // An empty area or a surface with no size gives a zero-size rectangle at the inset corner and
    // unit scales. This keeps the division below from running with a zero width.
    if (a.IsEmpty() || surface.width <= 0 || surface.height <= 0) return {{a.left, a.top, a.left, a.top}, 1.0, 1.0};
    const Size fit = FitInside(a.Width(), a.Height(), surface.width, surface.height);
    const int left = a.left + (a.Width() - fit.width) / 2;
    const int top = a.top + (a.Height() - fit.height) / 2;
    // Only the widths set the scale. The input scale returned is its reciprocal, so the two always
    // multiply to 1.
    const double draw = double(fit.width) / surface.width;
    return {{left, top, left + fit.width, top + fit.height}, draw, 1.0 / draw};
}

void CanvasEditor::SetDisplayScale(double pageUnitsPerPixel) {
    // The test is written as !(x > 0) so that zero, negative and NaN values are all rejected. The
    // previous pair of scales is kept, so drawScale_ is never computed by dividing by zero.
    if (!(pageUnitsPerPixel > 0)) return;
    inputScale_ = pageUnitsPerPixel;
    drawScale_ = 1.0 / pageUnitsPerPixel;
}

Point CanvasEditor::ToPage(Point window) const {
    // Both absolute points and drag deltas go through this one conversion, with each axis
    // multiplied by inputScale_ and passed through TruncToInt separately.
    return {TruncToInt(window.x * inputScale_), TruncToInt(window.y * inputScale_)};
}

// The modified state is read before MarkEdit, so the record is stored with the state the book had
// before this edit. With no flag attached, that state counts as unmodified. The book is marked
// modified even when no undo history is attached.
void CanvasEditor::Record(std::unique_ptr<UndoRecord> record) {
    const bool before = modified_ && modified_->IsModified();
    if (undo_) undo_->Store(std::move(record), before);
    if (modified_) modified_->MarkEdit();
}

void CanvasEditor::ClearUndo() {
    if (undo_) undo_->Clear();
}

// Unlike Record, no record is stored and no earlier modified state is captured. The history is
// cleared before marking, and the book ends up modified either way.
void CanvasEditor::MarkUnrecordedEdit() {
    ClearUndo();
    if (modified_) modified_->MarkEdit();
}

// A single record covers the whole batch, and the `true` flag marks photos, as opposed to the text
// case below. Nothing is recorded when no file was added.
int CanvasEditor::AddPhotos(const std::vector<std::string>& files) {
    CanvasPage* page = CurrentPage();
    if (!page) return 0;
    const int added = page->AddPhotos(files, photoContext_);
    if (added > 0) Record(MakeAddedRecord(PlaceAfterEdit(editorKind_, *page), added, true));
    return added;
}

// Once a page exists, every call records one step, because the page's AddText has no failure
// result here.
int CanvasEditor::AddText(const TextProperties& props) {
    CanvasPage* page = CurrentPage();
    if (!page) return -1;
    const int index = page->AddText(props);
    Record(MakeAddedRecord(PlaceAfterEdit(editorKind_, *page), 1, false));
    return index;
}

// The page fills in the previous properties and rectangle only when it succeeds, and those become
// the record's data. A false return leaves the history untouched.
bool CanvasEditor::ModifyText(int index, const TextProperties& props) {
    CanvasPage* page = CurrentPage();
    TextProperties old;
    Rect oldRect;
    if (!page || !page->ModifyText(index, props, old, oldRect)) return false;
    Record(MakeTextChangedRecord(PlaceAfterEdit(editorKind_, *page), index, std::move(old), oldRect));
    return true;
}

// Only a click that changed the stacking order becomes an undo step; a change of selection alone
// is not recorded. `previous` holds the order as it was before the click.
int CanvasEditor::ClickSelect(Point window, bool additive) {
    CanvasPage* page = CurrentPage();
    if (!page) return kClickNoChange;
    std::vector<PageItem*> previous;
    const int result = page->ClickSelect(ToPage(window), additive, previous);
    if (result == kClickOrderChanged) Record(MakeReorderedRecord(PlaceAfterEdit(editorKind_, *page), std::move(previous)));
    return result;
}

// An empty list of old rectangles means nothing moved, for example when nothing is selected, so
// nothing is recorded.
bool CanvasEditor::MoveSelected(Point windowDelta, int grid) {
    CanvasPage* page = CurrentPage();
    if (!page) return false;
    std::vector<IndexedRect> old = page->MoveSelected(ToPage(windowDelta), grid);
    if (old.empty()) return false;
    Record(MakeMovedRecord(PlaceAfterEdit(editorKind_, *page), std::move(old)));
    return true;
}

// The start and end points are converted to page units separately, and the page reports which item
// it resized together with that item's old rectangle.
int CanvasEditor::ResizeSelected(int code, Point from, Point to, int grid) {
    CanvasPage* page = CurrentPage();
    if (!page) return -1;
    Rect old;
    const int index = page->ResizeSelected(code, ToPage(from), ToPage(to), grid, old);
    if (index >= 0) Record(MakeResizedRecord(PlaceAfterEdit(editorKind_, *page), {index, old}));
    return index;
}

bool CanvasEditor::DeleteSelected() {
    CanvasPage* page = CurrentPage();
    if (!page) return false;
    std::vector<IndexedItem> deleted = page->DeleteSelected();
    if (deleted.empty()) return false;
    Record(MakeDeletedRecord(PlaceAfterEdit(editorKind_, *page), std::move(deleted)));
    return true;
}

bool CanvasEditor::RotateSelected(int delta) {
    CanvasPage* page = CurrentPage();
    if (!page) return false;
    std::vector<IndexedAngle> old = page->RotateSelected(delta);
    if (old.empty()) return false;
    Record(MakeRotatedRecord(PlaceAfterEdit(editorKind_, *page), std::move(old)));
    return true;
}

// The order is copied before the step runs, so the record restores it exactly. If the step reports
// no change, the copy is dropped and nothing is recorded.
bool CanvasEditor::Reorder(bool (CanvasPage::*step)()) {
    CanvasPage* page = CurrentPage();
    if (!page) return false;
    std::vector<PageItem*> previous = page->Order();
    if (!(page->*step)()) return false;
    Record(MakeReorderedRecord(PlaceAfterEdit(editorKind_, *page), std::move(previous)));
    return true;
}

bool CanvasEditor::BringToFront() { return Reorder(&CanvasPage::BringToFront); }
bool CanvasEditor::SendToBack() { return Reorder(&CanvasPage::SendToBack); }
bool CanvasEditor::BringForward() { return Reorder(&CanvasPage::BringForward); }
bool CanvasEditor::SendBackward() { return Reorder(&CanvasPage::SendBackward); }

// Ids other than the four stacking commands return false without touching the page or the history.
bool CanvasEditor::StackingCommand(int commandId) {
    switch (commandId) {
        case kCmdBringToFront: return BringToFront();
        case kCmdBringForward: return BringForward();
        case kCmdSendBackward: return SendBackward();
        case kCmdSendToBack: return SendToBack();
        default: return false;
    }
}

bool CanvasEditor::FitPhotosToFrames(const std::vector<Rect>& frames) {
    CanvasPage* page = CurrentPage();
    if (!page) return false;
    std::vector<Rect> old = page->FitPhotosToFrames(frames);
    if (old.empty()) return false;
    Record(MakeFramesAppliedRecord(PlaceAfterEdit(editorKind_, *page), std::move(old)));
    return true;
}

// Any call with a page records a step, even when the colour equals the current one.
bool CanvasEditor::SetBackgroundColour(uint32_t colour) {
    CanvasPage* page = CurrentPage();
    if (!page) return false;
    const uint32_t old = page->BackgroundColour();
    page->SetBackgroundColour(colour);
    Record(MakeBackgroundColourRecord(PlaceAfterEdit(editorKind_, *page), old));
    return true;
}

bool CanvasEditor::SetBackgroundImage(const PageBackground& background) {
    CanvasPage* page = CurrentPage();
    if (!page) return false;
    PageBackground old = page->Background();
    page->SetBackground(background);
    Record(MakeBackgroundImageRecord(PlaceAfterEdit(editorKind_, *page), std::move(old)));
    return true;
}

// Clearing sets a default-constructed background, and it is recorded like any other background
// change.
bool CanvasEditor::ClearBackground() { return SetBackgroundImage({}); }

int CanvasEditor::SetTrim(const Rect& crop) {
    CanvasPage* page = CurrentPage();
    if (!page) return -1;
    Rect old;
    const int index = page->SetTrim(crop, old);
    if (index >= 0) Record(MakeTrimmedRecord(PlaceAfterEdit(editorKind_, *page), {index, old}));
    return index;
}

HitResult CanvasEditor::HitTest(Point window) const {
    const CanvasPage* page = CurrentPage();
    if (!page) return {};
    return page->HitTest(ToPage(window), TruncToInt(5 * inputScale_));
}

// A tolerance of 0 means handles do not widen the hit, so only the item's own area counts. The
// result is -1 unless ItemAt yields a text item.
int CanvasEditor::TextItemAt(Point window) const {
    const CanvasPage* page = CurrentPage();
    if (!page) return -1;
    const HitResult hit = page->HitTest(ToPage(window), 0);
    const PageItem* item = page->ItemAt(hit.index);
    return item && item->IsText() ? hit.index : -1;
}

// The page fills `out` in image units, and the scaling is applied only afterwards. Example: a
// minimum of 100x75 at trimScale 0.5 becomes 50x37 after TruncToInt.
bool CanvasEditor::GetTrimSource(CDib& target, double trimScale, TrimSource& out) const {
    const CanvasPage* page = CurrentPage();
    if (!page || !page->GetTrimSource(target, out)) return false;
    out.crop = ScaleRect(out.crop, trimScale);
    out.visible = ScaleRect(out.visible, trimScale);
    out.minimum = {TruncToInt(out.minimum.width * trimScale), TruncToInt(out.minimum.height * trimScale)};
    return true;
}

bool CanvasEditor::HasSelection() const {
    const CanvasPage* page = CurrentPage();
    return page && page->HasSelection();
}

PhotoItem* CanvasEditor::SelectedPhoto() const {
    const CanvasPage* page = CurrentPage();
    return page ? page->SelectedPhoto() : nullptr;
}

bool CanvasEditor::HasSelectedPhoto() const { return SelectedPhoto() != nullptr; }

bool CanvasEditor::SelectionIsSinglePhoto() const {
    const CanvasPage* page = CurrentPage();
    return page && page->SelectionIsSinglePhoto();
}

void CanvasEditor::SelectAll() {
    if (CanvasPage* page = CurrentPage()) page->SelectAll();
}

void CanvasEditor::ClearSelection() {
    if (CanvasPage* page = CurrentPage()) page->ClearSelection();
}

void CanvasEditor::DrawItems(PixelBuffer& target, double scale) {
    if (CanvasPage* page = CurrentPage()) page->DrawItems(target, scale);
}

void CanvasEditor::RenderItems(PixelBuffer& target) {
    if (CanvasPage* page = CurrentPage()) page->RenderItems(target);
}

// Selection outlines always use the stored display scale, whereas DrawItems takes its scale from
// the caller.
void CanvasEditor::DrawSelection(PixelBuffer& colour, PixelBuffer& mask) const {
    if (const CanvasPage* page = CurrentPage()) page->DrawSelection(colour, mask, drawScale_);
}

// Every selected item draws its track with the same page-unit delta, kept inside the page
// rectangle and snapped to the grid by each item.
void CanvasEditor::DrawMoveFeedback(PixelBuffer& colour, PixelBuffer& mask, Point windowDelta, int grid) const {
    const CanvasPage* page = CurrentPage();
    if (!page) return;
    const Point delta = ToPage(windowDelta);
    for (const auto& item : page->Items())
        if (item->IsSelected()) item->DrawMoveTrack(colour, mask, delta, drawScale_, page->PageRect(), grid);
}

// Only the first selected item in item order draws resize feedback; the loop returns right after
// it.
void CanvasEditor::DrawResizeFeedback(PixelBuffer& colour, PixelBuffer& mask, int code, Point from, Point to,
                                      int grid) const {
    const CanvasPage* page = CurrentPage();
    if (!page) return;
    const Point a = ToPage(from), b = ToPage(to);
    for (const auto& item : page->Items()) {
        if (!item->IsSelected()) continue;
        item->DrawResizeTrack(colour, mask, code, Difference(a, b), drawScale_, page->PageRect(), grid);
        return;
    }
}

}  // namespace fl
