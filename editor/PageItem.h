// PageItem: the abstract base of everything placed on a page (photos and text boxes), with
// the placement rectangle, the selection flag, hit testing and the feedback outlines.
#pragma once

#include <memory>

#include "editor/EditRules.h"
#include "editor/EditorGeometry.h"
#include "imaging/PixelBuffer.h"

namespace fl {

enum ItemKind { kPhotoKind = 0, kTextKind = 1, kVerticalTextKind = 2 };

class PageItem {
public:
    virtual ~PageItem() = default;
    PageItem(const PageItem&) = delete;
    PageItem& operator=(const PageItem&) = delete;

    int Kind() const { return kind_; }
    bool IsText() const { return kind_ != kPhotoKind; }

    // The placement rectangle in page units. For a photo it is where the whole (uncropped,
    // unturned) image would lie; for text it is the box.
    const Rect& PlacementRect() const { return rect_; }
    void SetRect(const Rect& r) { rect_ = r; }
    // Moves the placement; coordinates stay within the int range.
    void Offset(int64_t dx, int64_t dy);

    bool IsSelected() const { return selected_; }
    void SetSelected(bool selected) { selected_ = selected; }

    virtual bool IsValid() const = 0;
    // The rectangle the user sees and hits.
    virtual Rect GetRect() const { return rect_; }
    virtual int GetAngle() const { return 0; }
    virtual void SetAngle(int) {}
    virtual void Rotate(int) {}

    // The visible rectangle that dragging handle `code` by delta (page units) would give,
    // before the page clamp. ApplyResize carries it out.
    virtual Rect ResizedRect(int code, Point delta, int grid) const = 0;
    virtual void ApplyResize(int code, Point from, Point to, int grid) = 0;

    // Screen and preview drawing at `scale` (pixels per page unit) from the item's preview
    // data, and page-image rendering at one pixel per page unit from the full source.
    // fullPage is set on the cover (text then measures at the cover resolution).
    virtual void Draw(PixelBuffer& target, double scale, bool fullPage) = 0;
    virtual void Render(PixelBuffer& target, bool fullPage) = 0;

    // A copy holding what a project file stores of the item and nothing it only shows (no
    // preview pixels, and a photo copy never deletes the file it names), for saving in the
    // background while editing goes on. Null for items that cannot be saved.
    virtual std::unique_ptr<PageItem> CloneForSave() const { return nullptr; }

    // Hit code of a page point with handle margin m.
    int HitTestItem(Point p, int m) const;

    // Feedback outlines on the canvas overlay layers (see DrawTrackRect). scale is pixels per
    // page unit; move and resize arguments are in page units and follow exactly the rules of
    // the operations they preview.
    void DrawMoveTrackScaled(PixelBuffer& colour, PixelBuffer& mask, double scale) const;
    void DrawMoveTrack(PixelBuffer& colour, PixelBuffer& mask, Point delta, double scale,
                       const Rect& pageRect, int grid) const;
    void DrawResizeTrack(PixelBuffer& colour, PixelBuffer& mask, int code, Point delta, double scale,
                         const Rect& pageRect, int grid) const;

    // The visible rectangle after moving by delta with grid snapping and the page clamp.
    Rect MovedRect(Point delta, const Rect& pageRect, int grid) const;

    // A 1-pixel outline of r: pure red (0x0000FF) into the 24-bit colour layer and black
    // into the mask layer. A 1-bit mask has colour-table entry 0 white and entry 1 black, so
    // the outline sets its bits to 1; a 24-bit mask gets black pixels. Parts of r outside a
    // layer are skipped.
    static void DrawTrackRect(PixelBuffer& colour, PixelBuffer& mask, const Rect& r);

protected:
    explicit PageItem(int kind) : kind_(kind) {}

private:
    const int kind_;
    Rect rect_;
    bool selected_ = false;
};

}  // namespace fl
