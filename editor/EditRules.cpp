// Hit testing, clamping, snapping and resizing rules of page items.
#include "editor/EditRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace fl {

namespace {

// Clamps a 64-bit value to the int range instead of letting it wrap.
int Saturate(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// An edge moved by d and snapped to the grid.
int64_t MovedEdge(int edge, int d, double grid) {
    // An edge at 95 moved by 10 on grid 20 gives 105, which snaps to 100.
    const int moved = Saturate(int64_t{edge} + d);
    return int64_t{moved} + SnapOffset(moved, grid);
}

struct Extent {
    int64_t w;
    int64_t h;
};

// The other side from a driven width (or height), at least minSize; when the derived side
// is too small it becomes minSize and the driven side follows from it.
// Sides beyond this are not photos on any page; resizing leaves such a rectangle alone, so
// that the products below stay far inside 64 bits.
constexpr int64_t kLargestSide = int64_t{1} << 30;

Extent FromWidth(int64_t w, const Rect& r0, int minSize) {
    // The derived side is truncated: r0 200 by 100 with w 300 gives h 150. With minSize 50, w 60
    // would give h 30, so h becomes 50 and w 100. Capping at kLargestSide keeps w * h0 within 64
    // bits.
    const int64_t w0 = WidthOf(r0), h0 = HeightOf(r0);
    w = std::min(w, kLargestSide);
    int64_t h = w * h0 / w0;
    if (h < minSize) {
        h = minSize;
        w = h * w0 / h0;
    }
    return {w, h};
}

Extent FromHeight(int64_t h, const Rect& r0, int minSize) {
    const int64_t w0 = WidthOf(r0), h0 = HeightOf(r0);
    h = std::min(h, kLargestSide);
    int64_t w = h * w0 / h0;
    if (w < minSize) {
        w = minSize;
        h = w * h0 / w0;
    }
    return {w, h};
}

// Width from the left edge moved by dx, the right edge staying; at least minSize.
int64_t WidthFromLeft(const Rect& r0, int dx, int minSize, double grid) {
    // Each of these four measures from the edge that stays fixed; dragging past that edge gives
    // minSize rather than a negative size.
    return std::max<int64_t>(r0.right - MovedEdge(r0.left, dx, grid), minSize);
}
int64_t WidthFromRight(const Rect& r0, int dx, int minSize, double grid) {
    return std::max<int64_t>(MovedEdge(r0.right, dx, grid) - r0.left, minSize);
}
int64_t HeightFromTop(const Rect& r0, int dy, int minSize, double grid) {
    return std::max<int64_t>(r0.bottom - MovedEdge(r0.top, dy, grid), minSize);
}
int64_t HeightFromBottom(const Rect& r0, int dy, int minSize, double grid) {
    return std::max<int64_t>(MovedEdge(r0.bottom, dy, grid) - r0.top, minSize);
}

enum Anchor { kKeepTopLeft, kKeepTopRight, kKeepBottomRight, kKeepBottomLeft };

Rect Place(const Rect& r0, Extent e, Anchor a) {
    // Puts a box of size e against the kept corner of r0, saturating each computed edge.
    const int w = Saturate(e.w), h = Saturate(e.h);
    switch (a) {
        case kKeepTopLeft: return {r0.left, r0.top, Saturate(int64_t{r0.left} + w), Saturate(int64_t{r0.top} + h)};
        case kKeepTopRight: return {Saturate(int64_t{r0.right} - w), r0.top, r0.right, Saturate(int64_t{r0.top} + h)};
        case kKeepBottomRight: return {Saturate(int64_t{r0.right} - w), Saturate(int64_t{r0.bottom} - h), r0.right, r0.bottom};
        case kKeepBottomLeft: return {r0.left, Saturate(int64_t{r0.bottom} - h), Saturate(int64_t{r0.left} + w), r0.bottom};
    }
    return r0;
}

}  // namespace

int HitTestRect(const Rect& r, Point p, int m, bool hasHandles) {
    // Corners are tested before edges, so a point near two edges gets the corner code: with r
    // 0..100 and m 5, (3, 50) is kHitLeft and (3, 2) is kHitTopLeft. A margin below 1, or no
    // handles, reports only the body.
    if (!Contains(r, p)) return kHitNone;
    if (m < 1 || !hasHandles) return kHitBody;
    const int64_t x = p.x, y = p.y;
    const bool nearLeft = x <= int64_t{r.left} + m;
    const bool nearTop = y <= int64_t{r.top} + m;
    const bool nearRight = x >= int64_t{r.right} - m;
    const bool nearBottom = y >= int64_t{r.bottom} - m;
    if (nearLeft && nearTop) return kHitTopLeft;
    if (nearRight && nearTop) return kHitTopRight;
    if (nearRight && nearBottom) return kHitBottomRight;
    if (nearLeft && nearBottom) return kHitBottomLeft;
    if (nearLeft) return kHitLeft;
    if (nearTop) return kHitTop;
    if (nearRight) return kHitRight;
    if (nearBottom) return kHitBottom;
    return kHitBody;
}

namespace {

struct WideRect {
    int64_t left, top, right, bottom;
};

WideRect Widen(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

Rect Narrow(const WideRect& r) { return {Saturate(r.left), Saturate(r.top), Saturate(r.right), Saturate(r.bottom)}; }

WideRect Clamp(const WideRect& r, const Rect& page) {
    // Keeps at least half the width and height over the page by moving the box, never resizing it:
    // on a page 0..1000, a box 200 wide at left 950 has only 50 inside, so left becomes 900.
    const int64_t w = r.right - r.left, h = r.bottom - r.top;
    const int64_t w2 = w / 2, h2 = h / 2;
    int64_t left = r.left, top = r.top;
    if (page.right - r.left < w2) left = page.right - w2;
    else if (r.right - page.left < w2) left = page.left - w2;
    if (page.bottom - r.top < h2) top = page.bottom - h2;
    else if (r.bottom - page.top < h2) top = page.top - h2;
    return {left, top, left + w, top + h};
}

}  // namespace

Rect ClampToPage(const Rect& r, const Rect& page) { return Narrow(Clamp(Widen(r), page)); }

Rect MoveRect(const Rect& visible, Point delta, const Rect& page, int grid) {
    WideRect v = Widen(visible);
    v = {v.left + delta.x, v.top + delta.y, v.right + delta.x, v.bottom + delta.y};
    if (grid > 0) {
        // Snaps the leading edge: the right or bottom edge when moving by 1 or more, the left or
        // top edge otherwise, including no movement at all.
        const int dx = MoveSnapOffset(delta.x < 1 ? v.left : v.right, grid);
        const int dy = MoveSnapOffset(delta.y < 1 ? v.top : v.bottom, grid);
        v = {v.left + dx, v.top + dy, v.right + dx, v.bottom + dy};
    }
    return Narrow(Clamp(v, page));
}

int SnapOffset(int v, double g) {
    // Returns the offset that brings v to the nearest truncated multiple of g, with ties going
    // away from zero; g below 1, or NaN, gives 0. With g 20, 35 gives 5, -35 gives -5 and 30 gives
    // 10.
    if (!(g >= 1)) return 0;
    const int64_t av = std::llabs(int64_t{v});
    // The smallest n with trunc(n * g) > |v|; g >= 1 puts it within a step or two of |v| / g.
    int64_t n = std::max<int64_t>(0, static_cast<int64_t>(double(av) / g) - 2);
    while (static_cast<int64_t>(double(n) * g) <= av) ++n;
    const int64_t k = (double(av) - double(n - 1) * g < double(n) * g - double(av)) ? n - 1 : n;
    const int64_t multiple = static_cast<int64_t>(double(k) * g);
    return Saturate(v >= 0 ? multiple - v : -multiple - v);
}

int MoveSnapOffset(int64_t v, int grid) {
    // With a positive v and grid 20, 47 leaves 7 and snaps back to 40, while 55 leaves 15 and
    // moves on to 60; grid must be positive.
    const int r = static_cast<int>(v % grid);
    return r < grid / 2 ? -r : grid - r;
}

Rect ResizeBox(const Rect& r0, int code, Point delta, int minSize, double grid) {
    // Free resize: each side the handle names moves by delta and is snapped, and the other sides
    // stay. The body or an unknown code returns r0 unchanged.
    Rect r = r0;
    const bool left = code == kHitLeft || code == kHitTopLeft || code == kHitBottomLeft;
    const bool right = code == kHitRight || code == kHitTopRight || code == kHitBottomRight;
    const bool top = code == kHitTop || code == kHitTopLeft || code == kHitTopRight;
    const bool bottom = code == kHitBottom || code == kHitBottomLeft || code == kHitBottomRight;
    if (left) r.left = Saturate(r0.right - WidthFromLeft(r0, delta.x, minSize, grid));
    if (right) r.right = Saturate(r0.left + WidthFromRight(r0, delta.x, minSize, grid));
    if (top) r.top = Saturate(r0.bottom - HeightFromTop(r0, delta.y, minSize, grid));
    if (bottom) r.bottom = Saturate(r0.top + HeightFromBottom(r0, delta.y, minSize, grid));
    return r;
}

Rect ResizeKeepingAspect(const Rect& r0, int code, Point delta, int minSize, double grid) {
    // Empty or oversized rectangles are returned unchanged.
    if (r0.IsEmpty() || WidthOf(r0) > kLargestSide || HeightOf(r0) > kLargestSide) return r0;
    const int a = minSize;
    auto byLeft = [&] { return FromWidth(WidthFromLeft(r0, delta.x, a, grid), r0, a); };
    auto byRight = [&] { return FromWidth(WidthFromRight(r0, delta.x, a, grid), r0, a); };
    auto byTop = [&] { return FromHeight(HeightFromTop(r0, delta.y, a, grid), r0, a); };
    auto byBottom = [&] { return FromHeight(HeightFromBottom(r0, delta.y, a, grid), r0, a); };
    const int64_t pointerTop = int64_t{r0.top} + delta.y;
    const int64_t pointerBottom = int64_t{r0.bottom} + delta.y;
    // An edge handle drives one side and keeps the opposite corner. A corner tries the width first
    // and keeps that box when it reaches the pointer; otherwise the height drives. For r0
    // 0,0,200,100 dragged at the top-left by (-20, -40) with no grid, width 220 gives top -10,
    // short of the pointer at -40, so height 140 drives and the box becomes -80,-40,200,100.
    switch (code) {
        case kHitLeft: return Place(r0, byLeft(), kKeepBottomRight);
        case kHitTop: return Place(r0, byTop(), kKeepBottomRight);
        case kHitRight: return Place(r0, byRight(), kKeepTopLeft);
        case kHitBottom: return Place(r0, byBottom(), kKeepTopLeft);
        case kHitTopLeft: {
            Rect r = Place(r0, byLeft(), kKeepBottomRight);
            return pointerTop >= r.top ? r : Place(r0, byTop(), kKeepBottomRight);
        }
        case kHitTopRight: {
            Rect r = Place(r0, byRight(), kKeepBottomLeft);
            return pointerTop >= r.top ? r : Place(r0, byTop(), kKeepBottomLeft);
        }
        case kHitBottomRight: {
            Rect r = Place(r0, byRight(), kKeepTopLeft);
            return r.bottom >= pointerBottom ? r : Place(r0, byBottom(), kKeepTopLeft);
        }
        case kHitBottomLeft: {
            Rect r = Place(r0, byLeft(), kKeepTopRight);
            return r.bottom >= pointerBottom ? r : Place(r0, byBottom(), kKeepTopRight);
        }
        default: return r0;
    }
}

}  // namespace fl
