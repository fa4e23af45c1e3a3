// The editing rules of one page: hit testing, selection, moving, resizing, stacking,
// deleting, rotating, adding, fitting to frames, trimming and drawing.
#include "editor/CanvasPage.h"

#include <algorithm>
#include <atomic>

#include "editor/ImageDecode.h"
#include "editor/PhotoItem.h"
#include "editor/PhotoLoader.h"
#include "imaging/Resample.h"

namespace fl {

namespace {

// Shared by every page and incremented atomically, so pages constructed on different threads still
// get distinct ids; the first page gets 1.
std::atomic<uint64_t> g_nextPageId{1};

// Tells a photo from a text item by its kind tag rather than by IsText.
bool IsPhoto(const PageItem* item) { return item->Kind() == kPhotoKind; }

// True when no text item comes before a photo.
bool PhotosFirst(const std::vector<PageItem*>& order) {
    // An empty order or one holding only one kind also passes; ReorderTo relies on this test to
    // keep the stacking rule.
    return std::is_partitioned(order.begin(), order.end(), IsPhoto);
}

// Fills r, clipped to the target, with one colour; only 24-bit buffers are written and any other
// depth is left untouched. The low byte of colour is red and bits 16 to 23 are blue, stored per
// pixel as blue, green, red; the first row is filled pixel by pixel and then copied into every
// later row.
void FillRect(PixelBuffer& target, const Rect& r, uint32_t colour) {
    const Rect c = IntersectRect(r, {0, 0, target.Width(), target.Height()});
    if (c.IsEmpty() || target.BitsPerPixel() != 24) return;
    const uint8_t b = uint8_t(colour >> 16), g = uint8_t(colour >> 8), red = uint8_t(colour);
    uint8_t* first = target.Row(c.top) + 3 * size_t(c.left);
    for (int x = c.left; x < c.right; ++x) {
        uint8_t* p = first + 3 * size_t(x - c.left);
        p[0] = b;
        p[1] = g;
        p[2] = red;
    }
    for (int y = c.top + 1; y < c.bottom; ++y)
        std::copy(first, first + 3 * size_t(c.Width()), target.Row(y) + 3 * size_t(c.left));
}

// Stretches all of src over area of the target (clipped to the target).
void StretchInto(PixelBuffer& target, const Rect& area, const PixelBuffer& src) {
    const Rect whole{0, 0, src.Width(), src.Height()};
    // Shrinks by area averaging when the destination is narrower than the source, otherwise
    // enlarges bilinearly; the choice looks only at the width.
    auto resample = [&](PixelBuffer& dst, const Rect& d) {
        return d.Width() < src.Width() ? ShrinkArea(dst, d, src, whole) : EnlargeBilinear(dst, d, src, whole);
    };
    const Rect visible = IntersectRect(area, {0, 0, target.Width(), target.Height()});
    if (visible.IsEmpty()) return;
    // When area lies wholly on the target the picture is resampled straight into it.
    if (visible == area) {
        resample(target, area);
        return;
    }
    // Otherwise the whole area is resampled into a scratch buffer of its size and only the part
    // that falls on the target is copied; if the scratch cannot be created or filled the target is
    // left unchanged.
    CDib scratch;
    if (!scratch.Create(area.Width(), -area.Height(), 24) || !resample(scratch, {0, 0, area.Width(), area.Height()}))
        return;
    for (int y = visible.top; y < visible.bottom; ++y) {
        // Scratch row y - area.top, column visible.left - area.left, is the source of target pixel
        // (visible.left, y), at 3 bytes per pixel.
        const uint8_t* in = scratch.Row(y - area.top) + 3 * size_t(visible.left - area.left);
        std::copy(in, in + 3 * size_t(visible.Width()), target.Row(y) + 3 * size_t(visible.left));
    }
}

}  // namespace

// Ids come from the global counter, so a page never reuses one, even after another page is
// destroyed.
CanvasPage::CanvasPage(int halfMode) : id_(g_nextPageId++), halfMode_(halfMode) {}

CanvasPage::~CanvasPage() = default;

void CanvasPage::SetGeometry(int halfMode, const Rect& surface) {
    halfMode_ = halfMode;
    surface_ = surface;
    const int half = surface.Width() / 2;
    switch (halfMode) {
        case kHalfRight: pageRect_ = {surface.left + half, surface.top, surface.right, surface.bottom}; break;
        case kHalfLeft: pageRect_ = {surface.left, surface.top, surface.left + half, surface.bottom}; break;
        default: pageRect_ = surface; break;
    }
}

PageItem* CanvasPage::ItemAt(int index) const {
    // Out-of-range indices, negative ones included, give nullptr rather than failing.
    if (index < 0 || size_t(index) >= items_.size()) return nullptr;
    return items_[size_t(index)].get();
}

int CanvasPage::PhotoCount() const {
    // Counts the items before the first text item, which equals the number of photos only while
    // photos stay below text; the methods here that add or reorder items keep that order.
    return static_cast<int>(std::find_if(items_.begin(), items_.end(), [](const auto& i) { return i->IsText(); }) -
                            items_.begin());
}

std::vector<const PageItem*> CanvasPage::Snapshot() const {
    // Borrowed pointers in bottom-first order; they stay valid only while the items remain on the
    // page.
    std::vector<const PageItem*> out;
    out.reserve(items_.size());
    for (const auto& item : items_) out.push_back(item.get());
    return out;
}

std::vector<PageItem*> CanvasPage::Order() const {
    std::vector<PageItem*> out;
    out.reserve(items_.size());
    for (const auto& item : items_) out.push_back(item.get());
    return out;
}

void CanvasPage::AppendItem(std::unique_ptr<PageItem> item) {
    // A null item is ignored. Text goes to the very top; a photo is inserted at the first text
    // index, so it lands above every photo and below every text item.
    if (!item) return;
    if (item->IsText()) items_.push_back(std::move(item));
    else items_.insert(items_.begin() + PhotoCount(), std::move(item));
}

bool CanvasPage::InsertItemAt(int index, std::unique_ptr<PageItem> item) {
    if (!item || index < 0 || size_t(index) > items_.size()) return false;
    const int photos = PhotoCount();
    // With 2 photos and 1 text item, a text item may go at 2 or 3 and a photo at 0, 1 or 2. On
    // false the item is destroyed along with the argument.
    if (item->IsText() ? index < photos : index > photos) return false;
    items_.insert(items_.begin() + index, std::move(item));
    return true;
}

std::unique_ptr<PageItem> CanvasPage::RemoveItemAt(int index) {
    // Removing never breaks the photos-before-text order, so no check is needed; an invalid index
    // returns nullptr.
    if (index < 0 || size_t(index) >= items_.size()) return nullptr;
    std::unique_ptr<PageItem> item = std::move(items_[size_t(index)]);
    items_.erase(items_.begin() + index);
    return item;
}

bool CanvasPage::ReorderTo(const std::vector<PageItem*>& order) {
    // Rejects a wrong size, or a text item below a photo, before the costlier comparison.
    if (order.size() != items_.size() || !PhotosFirst(order)) return false;
    std::vector<PageItem*> want(order), have = Order();
    // Sorting both pointer lists and comparing them checks that order names exactly the current
    // items; adjacent_find rejects an item named twice.
    std::sort(want.begin(), want.end());
    std::sort(have.begin(), have.end());
    if (want != have || std::adjacent_find(want.begin(), want.end()) != want.end()) return false;
    // Ownership is moved out to a side list and then moved back in the requested order; every
    // lookup finds its item because the two sets were shown equal above.
    std::vector<std::unique_ptr<PageItem>> released;
    for (auto& item : items_) released.push_back(std::move(item));
    items_.clear();
    for (PageItem* p : order) {
        auto it = std::find_if(released.begin(), released.end(), [p](const auto& u) { return u.get() == p; });
        items_.push_back(std::move(*it));
    }
    return true;
}

bool CanvasPage::HasSelection() const {
    return std::any_of(items_.begin(), items_.end(), [](const auto& i) { return i->IsSelected(); });
}

int CanvasPage::SelectedCount() const {
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const auto& i) { return i->IsSelected(); }));
}

PhotoItem* CanvasPage::SelectedPhoto() const {
    for (const auto& item : items_)
        if (item->IsSelected())
            if (auto* photo = dynamic_cast<PhotoItem*>(item.get())) return photo;
    return nullptr;
}

bool CanvasPage::HasSelectedPhoto() const { return SelectedPhoto() != nullptr; }

bool CanvasPage::SelectionIsSinglePhoto() const { return SelectedCount() == 1 && HasSelectedPhoto(); }

void CanvasPage::SelectAll() {
    for (auto& item : items_) item->SetSelected(true);
}

void CanvasPage::ClearSelection() {
    for (auto& item : items_) item->SetSelected(false);
}

HitResult CanvasPage::HitTest(Point p, int margin) const {
    // A multiple selection has no handles on its selected items.
    const bool multiple = SelectedCount() > 1;
    // Searches from the top of the stack down, so the topmost item under p wins; the result is its
    // hit code and index, or kHitNone and -1.
    for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i) {
        const PageItem& item = *items_[size_t(i)];
        // Margin 0 goes to the selected items of a multiple selection, while every other item
        // still gets the full margin.
        const int code = item.HitTestItem(p, multiple && item.IsSelected() ? 0 : margin);
        if (code != kHitNone) return {code, i};
    }
    return {};
}

int CanvasPage::ClickSelect(Point p, bool additive, std::vector<PageItem*>& previousOrder) {
    // A plain click on empty page clears any selection, while an additive one does nothing. An
    // additive hit toggles that item. A plain hit on an already selected item changes nothing, so
    // a multiple selection survives; otherwise only that item is selected and then lifted.
    const HitResult hit = HitTest(p, 0);
    if (hit.index < 0) {
        if (additive || !HasSelection()) return kClickNoChange;
        ClearSelection();
        return kClickSelectionChanged;
    }
    PageItem* item = items_[size_t(hit.index)].get();
    if (additive) {
        item->SetSelected(!item->IsSelected());
        return kClickSelectionChanged;
    }
    if (item->IsSelected()) return kClickNoChange;
    ClearSelection();
    item->SetSelected(true);
    // Bring it to the top of its group: a photo just under the first text item, text to the end.
    const int top = item->IsText() ? static_cast<int>(items_.size()) - 1 : PhotoCount() - 1;
    // With 3 photos and 2 text items, a photo's top index is 2 and a text item's is 4; an item
    // already there keeps the order and only the selection changes.
    if (hit.index == top) return kClickSelectionChanged;
    // previousOrder is written only on this path, before the order changes.
    previousOrder = Order();
    // After the removal the vector is one shorter, so inserting at top puts the item last in its
    // group: clicking photo 0 of 3 moves it to index 2, just below the first text item.
    std::unique_ptr<PageItem> moved = RemoveItemAt(hit.index);
    items_.insert(items_.begin() + top, std::move(moved));
    return kClickOrderChanged;
}

// Moves every selected item and returns their indices with the placements they had before, in
// index order; the result is empty when nothing is selected.
std::vector<IndexedRect> CanvasPage::MoveSelected(Point delta, int grid) {
    std::vector<IndexedRect> old;
    for (size_t i = 0; i < items_.size(); ++i) {
        PageItem& item = *items_[i];
        if (!item.IsSelected()) continue;
        old.push_back({static_cast<int>(i), item.PlacementRect()});
        const Rect from = item.GetRect();
        // MovedRect gives where the visible rectangle should go; the item is shifted by the
        // difference, computed in 64 bits so that edges near the int limits do not overflow.
        const Rect to = item.MovedRect(delta, pageRect_, grid);
        item.Offset(int64_t{to.left} - from.left, int64_t{to.top} - from.top);
    }
    return old;
}

int CanvasPage::ResizeSelected(int code, Point from, Point to, int grid, Rect& oldRect) {
    // Only the first selected item in stacking order is resized; the rest of a multiple selection
    // is left as it is.
    for (size_t i = 0; i < items_.size(); ++i) {
        PageItem& item = *items_[i];
        if (!item.IsSelected()) continue;
        oldRect = item.PlacementRect();
        item.ApplyResize(code, from, to, grid);
        const Rect v = item.GetRect();
        // After the resize the item is shifted, not shrunk, so that at least half of its width and
        // height lies over the page.
        const Rect c = ClampToPage(v, pageRect_);
        item.Offset(int64_t{c.left} - v.left, int64_t{c.top} - v.top);
        return static_cast<int>(i);
    }
    return -1;
}

std::vector<IndexedItem> CanvasPage::DeleteSelected() {
    // Splits items_ into kept and removed in one pass, each keeping its relative order, so photos
    // stay below text. Each removed entry carries its index before deletion, in ascending order;
    // reinserting them in that order at those indices rebuilds the previous stack.
    std::vector<IndexedItem> removed;
    std::vector<std::unique_ptr<PageItem>> kept;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->IsSelected()) removed.push_back({static_cast<int>(i), std::move(items_[i])});
        else kept.push_back(std::move(items_[i]));
    }
    items_ = std::move(kept);
    return removed;
}

std::vector<IndexedAngle> CanvasPage::RotateSelected(int delta) {
    // Records each selected item's angle before rotating it by delta; an empty result means
    // nothing was selected.
    std::vector<IndexedAngle> old;
    for (size_t i = 0; i < items_.size(); ++i) {
        PageItem& item = *items_[i];
        if (!item.IsSelected()) continue;
        old.push_back({static_cast<int>(i), item.GetAngle()});
        item.Rotate(delta);
    }
    return old;
}

template <typename Step>
bool CanvasPage::ReorderGroups(Step step) {
    // Works on a copy of the order and steps the photo group and the text group separately, so no
    // item crosses from one kind to the other. The result is false when nothing is selected or the
    // step left the order as it was; otherwise it is what ReorderTo returns.
    if (!HasSelection()) return false;
    std::vector<PageItem*> order = Order();
    // textBegin is taken before either step; the steps only permute within their range, so it
    // still marks the group boundary afterwards.
    const auto textBegin = order.begin() + PhotoCount();
    step(order.begin(), textBegin);
    step(textBegin, order.end());
    if (order == Order()) return false;
    return ReorderTo(order);
}

namespace {

using OrderIt = std::vector<PageItem*>::iterator;
bool Selected(const PageItem* p) { return p->IsSelected(); }
bool Unselected(const PageItem* p) { return !p->IsSelected(); }

}  // namespace

bool CanvasPage::BringToFront() {
    // stable_partition with the unselected items first leaves the selected ones at the top of each
    // group, keeping the order within both sets.
    return ReorderGroups([](OrderIt b, OrderIt e) { std::stable_partition(b, e, Unselected); });
}

bool CanvasPage::SendToBack() {
    // The mirror of BringToFront: the selected items move to the bottom of their group.
    return ReorderGroups([](OrderIt b, OrderIt e) { std::stable_partition(b, e, Selected); });
}

bool CanvasPage::BringForward() {
    // Every run of selected items that is not at the top swaps with the item above it.
    return ReorderGroups([](OrderIt b, OrderIt e) {
        OrderIt it = b;
        while (it != e) {
            if (!Selected(*it)) {
                ++it;
                continue;
            }
            OrderIt runEnd = std::find_if(it, e, Unselected);
            // A run that reaches the top of its group has nothing above it and stays.
            if (runEnd == e) break;
            // The rotate moves the unselected item at runEnd below the run, so A S1 S2 B C becomes
            // A B S1 S2 C; scanning resumes after the run's new end, so a run moves one step per
            // call.
            std::rotate(it, runEnd, runEnd + 1);
            it = runEnd + 1;
        }
    });
}

bool CanvasPage::SendBackward() {
    // Every run of selected items that is not at the bottom swaps with the item below it.
    return ReorderGroups([](OrderIt b, OrderIt e) {
        OrderIt it = std::find_if(b, e, Unselected);  // a run at the bottom stays
        while (it != e) {
            OrderIt runBegin = std::find_if(it, e, Selected);
            if (runBegin == e) break;
            OrderIt runEnd = std::find_if(runBegin, e, Unselected);
            // runBegin - 1 is unselected, because scanning starts at an unselected item and
            // runBegin is the first selected one after it; the rotate moves that item above the
            // run, so A S1 S2 B becomes S1 S2 A B.
            std::rotate(runBegin - 1, runBegin, runEnd);
            it = runEnd;
        }
    });
}

std::vector<Rect> CanvasPage::FitPhotosToFrames(const std::vector<Rect>& frames) {
    // Fits photo i to frame i for as many pairs as both lists have; extra photos keep their
    // placement and extra frames are ignored.
    const int photos = PhotoCount();
    const size_t n = std::min(size_t(photos), frames.size());
    if (n == 0) return {};
    std::vector<Rect> old;
    // The returned placements cover every photo, fitted or not, in stacking order.
    for (int i = 0; i < photos; ++i) old.push_back(items_[size_t(i)]->PlacementRect());
    // Frames of the first page are written for the right page alone.
    const int shift = halfMode_ == kHalfRight ? surface_.Width() / 2 : 0;
    // For a right-half page on a surface 2000 wide, each frame moves 1000 to the right, onto the
    // right page.
    for (size_t i = 0; i < n; ++i)
        if (auto* photo = dynamic_cast<PhotoItem*>(items_[i].get())) photo->FitToFrame(OffsetRect(frames[i], shift, 0));
    return old;
}

int CanvasPage::AddPhotos(const std::vector<std::string>& files, const PhotoContext& context) {
    // Decodes all files, then places the loaded ones in a cascade from the page's top-left corner,
    // each 100 units right of and below the previous one.
    const Point origin{pageRect_.left, pageRect_.top};
    Point p = origin;
    int added = 0;
    // Decoded side by side, placed in the order given.
    std::vector<std::unique_ptr<PhotoItem>> photos;
    std::vector<int> results;
    {
        // The loader lives only in this block, so its work is finished and it is gone before any
        // photo is placed; results is read alongside photos by index.
        PhotoLoader loader(context.loadThreads);
        for (const std::string& file : files) {
            photos.push_back(std::make_unique<PhotoItem>());
            loader.Add(*photos.back(), file, PhotoFileUse::kCopy, context);
        }
        results = loader.Finish();
    }
    for (size_t i = 0; i < photos.size(); ++i) {
        // Photos that failed to load are skipped without advancing the cascade, and are destroyed
        // with the photos vector on return.
        if (results[i] != PhotoItem::kLoaded) continue;
        std::unique_ptr<PhotoItem>& photo = photos[i];
        photo->Offset(p.x, p.y);
        // A photo that does not lie wholly inside the page goes back to the origin and the cascade
        // restarts there: on a page 1000 high, a photo 800 high that would start at y 300 is
        // placed at 0 instead.
        if (IntersectRect(photo->PlacementRect(), pageRect_) != photo->PlacementRect()) {
            photo->Offset(origin.x - p.x, origin.y - p.y);
            p = origin;
        }
        // Inserted at the first text index, so each new photo sits above the earlier ones and
        // below all text.
        items_.insert(items_.begin() + PhotoCount(), std::move(photo));
        p = {p.x + 100, p.y + 100};
        ++added;
    }
    return added;
}

int CanvasPage::AddText(const TextProperties& props) {
    // Builds the text item, sizes its box to the text and centres it on the page rectangle; it
    // goes on top of everything.
    auto text = std::make_unique<TextItem>();
    text->SetProperties(props);
    text->FitToText(IsCover());
    const Rect& box = text->PlacementRect();
    // The centre is summed in 64 bits; a page 0..1000 and a box 300 wide give x 350.
    const int x = static_cast<int>((int64_t{pageRect_.left} + pageRect_.right) / 2 - box.Width() / 2);
    const int y = static_cast<int>((int64_t{pageRect_.top} + pageRect_.bottom) / 2 - box.Height() / 2);
    text->Offset(x - box.left, y - box.top);
    items_.push_back(std::move(text));
    // The new item is last, so its index is the item count minus one.
    return static_cast<int>(items_.size()) - 1;
}

bool CanvasPage::ModifyText(int index, const TextProperties& props, TextProperties& oldProps, Rect& oldRect) {
    // ItemAt gives nullptr for a bad index and dynamic_cast keeps that nullptr, so an out-of-range
    // index and a photo both return false, with the out values untouched.
    auto* text = dynamic_cast<TextItem*>(ItemAt(index));
    if (!text) return false;
    // The old properties and placement are captured before the change; the box is then refitted to
    // the new text.
    oldProps = text->Properties();
    oldRect = text->PlacementRect();
    text->SetProperties(props);
    text->FitToText(IsCover());
    return true;
}

bool CanvasPage::GetTrimSource(CDib& target, TrimSource& out) const {
    // Fails when no photo is selected or its whole image cannot be drawn into target. On success
    // out holds the photo's crop, its unturned rectangle and a square minimum of MinItemSize.
    const PhotoItem* photo = SelectedPhoto();
    if (!photo || !photo->DrawWholeImage(target)) return false;
    out = {photo->GetCrop(), photo->UnturnedRect(), {MinItemSize, MinItemSize}};
    return true;
}

int CanvasPage::SetTrim(const Rect& crop, Rect& oldCrop) {
    // Acts on the first selected photo only; when SetCrop refuses the crop the result is -1 and
    // oldCrop is left unchanged.
    for (size_t i = 0; i < items_.size(); ++i) {
        auto* photo = items_[i]->IsSelected() ? dynamic_cast<PhotoItem*>(items_[i].get()) : nullptr;
        if (!photo) continue;
        const Rect before = photo->GetCrop();
        if (!photo->SetCrop(crop)) return -1;
        oldCrop = before;
        return static_cast<int>(i);
    }
    return -1;
}

void CanvasPage::DrawBackground(PixelBuffer& target, const Rect& t, bool forScreen) const {
    // The half of a one-page spread that is not used is white.
    Rect area = t;
    const int half = t.Width() / 2;
    if (halfMode_ == kHalfRight) {
        area.left = t.left + half;
        FillRect(target, {t.left, t.top, area.left, t.bottom}, 0xFFFFFF);
    } else if (halfMode_ == kHalfLeft) {
        area.right = t.left + half;
        FillRect(target, {area.right, t.top, t.right, t.bottom}, 0xFFFFFF);
    }
    // A background picture is stretched over the used area when it decodes; otherwise, or with no
    // picture, the area is filled with the page colour.
    if (!background_.imagePath.empty()) {
        CDib picture;
        if (DecodeImageFile(background_.imagePath, picture, forScreen ? 3 : 0)) {
            StretchInto(target, area, picture);
            return;
        }
    }
    FillRect(target, area, colour_);
}

void CanvasPage::DrawItems(PixelBuffer& target, double scale) {
    // Items draw bottom first, so later ones paint over earlier ones; each is told whether the
    // page is the cover.
    for (auto& item : items_) item->Draw(target, scale, IsCover());
}

void CanvasPage::RenderItems(PixelBuffer& target) {
    // The same bottom-first walk as DrawItems, through each item's unscaled Render.
    for (auto& item : items_) item->Render(target, IsCover());
}

void CanvasPage::DrawSelection(PixelBuffer& colour, PixelBuffer& mask, double scale) const {
    // Every item is called in turn, selected or not, with both overlay buffers and the scale.
    for (const auto& item : items_) item->DrawMoveTrackScaled(colour, mask, scale);
}

}  // namespace fl
