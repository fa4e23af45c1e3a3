// Hit testing, moving rules and selection outlines common to all page items.
#include "editor/PageItem.h"

#include <algorithm>

namespace fl {

namespace {

// Points outside the layer are dropped. In a 1-bit layer only the mask sets a bit, most
// significant bit first. In a 24-bit layer bytes 0 and 1 get 0, and byte 2 gets 0xFF for colour or
// 0 for a mask. Other depths are left untouched.
void SetOutlinePixel(PixelBuffer& layer, int x, int y, bool isMask) {
    if (x < 0 || y < 0 || x >= layer.Width() || y >= layer.Height()) return;
    uint8_t* row = layer.Row(y);
    if (layer.BitsPerPixel() == 1) {
        if (isMask) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
        return;
    }
    if (layer.BitsPerPixel() != 24) return;
    uint8_t* p = row + 3 * x;
    p[0] = 0;
    p[1] = 0;
    p[2] = isMask ? 0 : 0xFF;
}

// The loop ranges stop one pixel beyond each side of the layer, so a rectangle spanning most of
// the int range costs only about the layer's width plus height. SetOutlinePixel still drops the
// pixels outside.
void Outline(PixelBuffer& layer, const Rect& r, bool isMask) {
    if (r.IsEmpty()) return;
    const int x0 = std::max(r.left, -1), x1 = std::min(r.right, layer.Width() + 1);
    const int y0 = std::max(r.top, -1), y1 = std::min(r.bottom, layer.Height() + 1);
    for (int x = x0; x < x1; ++x) {
        SetOutlinePixel(layer, x, r.top, isMask);
        SetOutlinePixel(layer, x, r.bottom - 1, isMask);
    }
    for (int y = y0; y < y1; ++y) {
        SetOutlinePixel(layer, r.left, y, isMask);
        SetOutlinePixel(layer, r.right - 1, y, isMask);
    }
}

}  // namespace

// Only kTextKind is tested without handles; photos and vertical text boxes get handle hits.
int PageItem::HitTestItem(Point p, int m) const {
    return HitTestRect(GetRect(), p, m, kind_ != kTextKind);
}

void PageItem::Offset(int64_t dx, int64_t dy) {
    // Each sum is taken in 64 bits and clamped to the int range, so a large move saturates instead
    // of overflowing.
    auto add = [](int v, int64_t d) { return static_cast<int>(std::clamp<int64_t>(v + d, INT32_MIN, INT32_MAX)); };
    rect_ = {add(rect_.left, dx), add(rect_.top, dy), add(rect_.right, dx), add(rect_.bottom, dy)};
}

Rect PageItem::MovedRect(Point delta, const Rect& pageRect, int grid) const {
    return MoveRect(GetRect(), delta, pageRect, grid);
}

void PageItem::DrawMoveTrackScaled(PixelBuffer& colour, PixelBuffer& mask, double scale) const {
    // Unselected items draw nothing here, while DrawMoveTrack below draws regardless of selection.
    if (!selected_) return;
    DrawTrackRect(colour, mask, ScaleRect(GetRect(), scale));
}

void PageItem::DrawMoveTrack(PixelBuffer& colour, PixelBuffer& mask, Point delta, double scale,
                             const Rect& pageRect, int grid) const {
    DrawTrackRect(colour, mask, ScaleRect(MovedRect(delta, pageRect, grid), scale));
}

void PageItem::DrawResizeTrack(PixelBuffer& colour, PixelBuffer& mask, int code, Point delta, double scale,
                               const Rect& pageRect, int grid) const {
    // The resized rectangle goes through ClampToPage with the page rectangle before it is scaled
    // to screen pixels.
    DrawTrackRect(colour, mask, ScaleRect(ClampToPage(ResizedRect(code, delta, grid), pageRect), scale));
}

// The same rectangle goes into both layers, red in the colour layer and black in the mask layer.
void PageItem::DrawTrackRect(PixelBuffer& colour, PixelBuffer& mask, const Rect& r) {
    Outline(colour, r, false);
    Outline(mask, r, true);
}

}  // namespace fl
