// Coordinate maps, hit zones and drag rules of the trim view.
#include "editor/TrimGeometry.h"

#include <algorithm>
#include <cstdint>

#include "imaging/Resample.h"

namespace fl {

TrimGeometry::TrimGeometry(const Rect& client, int imageWidth, int imageHeight)
    : imageWidth_(std::max(imageWidth, 1)), imageHeight_(std::max(imageHeight, 1)) {
    const int w = std::max(client.Width() - 16, 1), h = std::max(client.Height() - 16, 1);
    const Size fit = FitInside(w, h, imageWidth_, imageHeight_);
    // Sums are taken in 64 bits. For example, a client {0, 0, 416, 316} with a 400 x 200 fit puts
    // the image at left 8 and top 58.
    const int left = static_cast<int>((int64_t{client.left} + client.right - fit.width) / 2);
    const int top = static_cast<int>((int64_t{client.top} + client.bottom - fit.height) / 2);
    shown_ = {left, top, left + fit.width, top + fit.height};
}

Point TrimGeometry::ImageToControl(Point p) const {
    const int64_t s = shown_.Width(), i = imageWidth_;
    const int64_t t = shown_.Height(), j = imageHeight_;
    // Rounds half up: with 800 image pixels shown across 400, image x = 3 gives (1200 + 400) / 800
    // = 2.
    return {static_cast<int>(shown_.left + (p.x * s + i / 2) / i), static_cast<int>(shown_.top + (p.y * t + j / 2) / j)};
}

Rect TrimGeometry::ImageToControl(const Rect& crop) const {
    const Point a = ImageToControl(Point{crop.left, crop.top});
    const Point b = ImageToControl(Point{crop.right, crop.bottom});
    return {a.x, a.y, b.x, b.y};
}

Rect TrimGeometry::ControlToImage(const Rect& box) const {
    // A box that exactly covers the shown image yields the whole image, so rounding cannot shave a
    // pixel off its edges.
    if (box == shown_) return {0, 0, imageWidth_, imageHeight_};
    const int64_t s = shown_.Width(), i = imageWidth_;
    const int64_t t = shown_.Height(), j = imageHeight_;
    auto mapX = [&](int x) { return static_cast<int>(std::clamp<int64_t>(((x - shown_.left) * i + s / 2) / s, 0, i)); };
    auto mapY = [&](int y) { return static_cast<int>(std::clamp<int64_t>(((y - shown_.top) * j + t / 2) / t, 0, j)); };
    Rect r{mapX(box.left), mapY(box.top), mapX(box.right), mapY(box.bottom)};
    // A box that rounds to nothing becomes one pixel wide. At the right edge, where both sides map
    // to 800 in an 800-wide image, it becomes 799..800.
    if (r.right - r.left < 1) {
        r.right = r.left + 1;
        if (r.right > imageWidth_) r = {imageWidth_ - 1, r.top, imageWidth_, r.bottom};
    }
    if (r.bottom - r.top < 1) {
        r.bottom = r.top + 1;
        if (r.bottom > imageHeight_) r = {r.left, imageHeight_ - 1, r.right, imageHeight_};
    }
    r.right = std::min(r.right, imageWidth_);
    r.bottom = std::min(r.bottom, imageHeight_);
    return r;
}

int TrimGeometry::HitZone(const Rect& box, Point p) {
    if (!Contains(box, p)) return kZoneNone;
    int zones = 0;
    // In a box narrower than six pixels, one point can flag both left and right.
    if (p.x < box.left + kEdgeGrip) zones |= kZoneLeft;
    if (p.x >= box.right - kEdgeGrip) zones |= kZoneRight;
    if (p.y < box.top + kEdgeGrip) zones |= kZoneTop;
    if (p.y >= box.bottom - kEdgeGrip) zones |= kZoneBottom;
    return zones ? zones : kZoneMove;
}

Rect TrimGeometry::MoveBox(const Rect& start, Point delta) const {
    // The limits are min(..., 0) and max(..., 0), so the low bound never exceeds the high one. A
    // box already past a side of the shown image cannot be dragged further out that way.
    const int dx = std::clamp(delta.x, std::min(shown_.left - start.left, 0), std::max(shown_.right - start.right, 0));
    const int dy = std::clamp(delta.y, std::min(shown_.top - start.top, 0), std::max(shown_.bottom - start.bottom, 0));
    return OffsetRect(start, dx, dy);
}

Rect TrimGeometry::ResizeBox(const Rect& start, int zones, Point delta, Size minimum) const {
    // The minimum is held between 1 and the shown size.
    const int minW = std::clamp(minimum.width, 1, shown_.Width());
    const int minH = std::clamp(minimum.height, 1, shown_.Height());
    Rect r = start;
    // Each moved edge stays inside the shown image and at least minW from the opposite start edge.
    // With shown left 8, start 100..150, minW 20 and delta.x = 60, left becomes clamp(160, 8, 130)
    // = 130; the max and min keep each low bound below its high one.
    if (zones & kZoneLeft) r.left = std::clamp(start.left + delta.x, shown_.left, std::max(shown_.left, start.right - minW));
    if (zones & kZoneRight) r.right = std::clamp(start.right + delta.x, std::min(shown_.right, start.left + minW), shown_.right);
    if (zones & kZoneTop) r.top = std::clamp(start.top + delta.y, shown_.top, std::max(shown_.top, start.bottom - minH));
    if (zones & kZoneBottom) r.bottom = std::clamp(start.bottom + delta.y, std::min(shown_.bottom, start.top + minH), shown_.bottom);
    return r;
}

}  // namespace fl
