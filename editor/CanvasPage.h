// CanvasPage: the editable content of one spread (or one half of it) or of the cover: the
// items in stacking order, the background and the rectangle the items may occupy, with the
// editing rules that act on them. Coordinates are page units; the editor controller
// (CanvasEditor) converts window pixels and records undo around these operations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorGeometry.h"
#include "editor/PageItem.h"
#include "editor/PhotoContext.h"
#include "editor/TextItem.h"
#include "imaging/Dib.h"
#include "imaging/PixelBuffer.h"

namespace fl {

class PhotoItem;

// Which part of a spread a page uses.
enum HalfMode {
    kHalfRight = 0,  // only the right page (the first page of the book)
    kHalfBoth = 1,   // both pages
    kHalfLeft = 2,   // only the left page (the last page)
    kHalfCover = 3,  // the cover: no spread
};

struct HitResult {
    int code = kHitNone;
    int index = -1;
    friend bool operator==(const HitResult&, const HitResult&) = default;
};

struct IndexedRect {
    int index;
    Rect rect;
};

struct IndexedAngle {
    int index;
    int angle;
};

struct IndexedItem {
    int index;
    std::unique_ptr<PageItem> item;
};

// The background picture of a page: an image of a background set, or none.
struct PageBackground {
    std::string setName;
    int setVersion = 0;
    std::string imagePath;  // empty: no picture
    bool operator==(const PageBackground&) const = default;
};

// What the trim view is opened with: the crop (image pixels), the unturned visible
// rectangle and the smallest crop allowed.
struct TrimSource {
    Rect crop;
    Rect visible;
    Size minimum;
};

// Results of ClickSelect.
enum ClickResult { kClickNoChange = 0, kClickOrderChanged = 2, kClickSelectionChanged = 3 };

class CanvasPage {
public:
    explicit CanvasPage(int halfMode = kHalfCover);
    ~CanvasPage();
    CanvasPage(const CanvasPage&) = delete;
    CanvasPage& operator=(const CanvasPage&) = delete;

    // A number no other page of this process has had; undo records name their page by it.
    uint64_t Id() const { return id_; }

    // Geometry: the surface is the whole spread (or cover sheet); the page rect is the part
    // the half mode uses, and bounds the items.
    int HalfMode() const { return halfMode_; }
    bool IsCover() const { return halfMode_ == kHalfCover; }
    const Rect& SurfaceRect() const { return surface_; }
    const Rect& PageRect() const { return pageRect_; }
    void SetGeometry(int halfMode, const Rect& surface);

    // Background.
    uint32_t BackgroundColour() const { return colour_; }
    void SetBackgroundColour(uint32_t colour) { colour_ = colour; }
    const PageBackground& Background() const { return background_; }
    void SetBackground(PageBackground background) { background_ = std::move(background); }

    // Items, bottom first. Photos always precede text items.
    const std::vector<std::unique_ptr<PageItem>>& Items() const { return items_; }
    size_t ItemCount() const { return items_.size(); }
    PageItem* ItemAt(int index) const;
    int PhotoCount() const;  // also the index of the first text item
    std::vector<const PageItem*> Snapshot() const;
    // Appends an item on top of its group (a photo under every text item).
    void AppendItem(std::unique_ptr<PageItem> item);
    // Inserts at an index that keeps photos under text; false (item dropped) otherwise.
    bool InsertItemAt(int index, std::unique_ptr<PageItem> item);
    std::unique_ptr<PageItem> RemoveItemAt(int index);
    // Puts the items into the given order, which must hold exactly the current items and keep
    // photos under text; false (nothing changed) otherwise.
    bool ReorderTo(const std::vector<PageItem*>& order);
    std::vector<PageItem*> Order() const;

    // Selection.
    bool HasSelection() const;
    int SelectedCount() const;
    PhotoItem* SelectedPhoto() const;  // the first selected photo
    bool HasSelectedPhoto() const;
    bool SelectionIsSinglePhoto() const;
    void SelectAll();
    void ClearSelection();
    bool HasPhoto() const { return PhotoCount() > 0; }

    // Editing rules. Each returns what undoing it needs; an empty result means nothing changed.
    HitResult HitTest(Point p, int margin) const;
    // previousOrder receives the order before a reorder (when the result is kClickOrderChanged).
    int ClickSelect(Point p, bool additive, std::vector<PageItem*>& previousOrder);
    std::vector<IndexedRect> MoveSelected(Point delta, int grid);
    // Resizes the first selected item; its index (and old placement) or -1.
    int ResizeSelected(int code, Point from, Point to, int grid, Rect& oldRect);
    std::vector<IndexedItem> DeleteSelected();
    std::vector<IndexedAngle> RotateSelected(int delta);
    bool BringToFront();
    bool SendToBack();
    bool BringForward();
    bool SendBackward();
    // Old placements of all photos, in order; empty when no photo was placed.
    std::vector<Rect> FitPhotosToFrames(const std::vector<Rect>& frames);
    // The number of photos added.
    int AddPhotos(const std::vector<std::string>& files, const PhotoContext& context);
    // The index of the new text item.
    int AddText(const TextProperties& props);
    bool ModifyText(int index, const TextProperties& props, TextProperties& oldProps, Rect& oldRect);
    bool GetTrimSource(CDib& target, TrimSource& out) const;
    // Sets the crop of the first selected photo; its index (and old crop) or -1.
    int SetTrim(const Rect& crop, Rect& oldCrop);

    // Drawing. target rect t is where the whole surface lies on the target.
    void DrawBackground(PixelBuffer& target, const Rect& t, bool forScreen) const;
    void DrawItems(PixelBuffer& target, double scale);
    void RenderItems(PixelBuffer& target);
    // The red outline of every selected item, on the canvas overlay layers.
    void DrawSelection(PixelBuffer& colour, PixelBuffer& mask, double scale) const;

private:
    // Reorders each kind group with `step` (applied to the group's items, bottom first).
    template <typename Step>
    bool ReorderGroups(Step step);

    const uint64_t id_;
    int halfMode_;
    Rect surface_;
    Rect pageRect_;
    uint32_t colour_ = 0xFFFFFF;
    PageBackground background_;
    std::vector<std::unique_ptr<PageItem>> items_;
};

}  // namespace fl
