// Sizing, hit testing, maximising and start placement of the main frame.
#include "ui/FrameGeometry.h"

#include <algorithm>

namespace fl::ui::frame {

namespace {

bool MovesLeft(int edge) { return edge == kEdgeLeft || edge == kEdgeTopLeft || edge == kEdgeBottomLeft; }
bool MovesTop(int edge) { return edge == kEdgeTop || edge == kEdgeTopLeft || edge == kEdgeTopRight; }

}  // namespace

Size LargestFittingSize(Size desktop) {
    const int w = desktop.width, h = desktop.height;
    if (h < kDesignHeight * w / kDesignWidth) return {h * kDesignWidth / kDesignHeight, h};
    return {w, kDesignHeight * w / kDesignWidth};
}

Rect SizingRect(int edge, const Rect& proposed, Size desktop) {
    int width = proposed.Width(), height = proposed.Height();
    // 1. Not below the minimum. (Growing on the dragged side and then writing back with the
    // opposite edge fixed come to the same thing, so the size alone is carried on.)
    width = std::max(width, kMinTrackWidth);
    height = std::max(height, kMinTrackHeight);
    // 2. The 4:3 proportion.
    switch (edge) {
        case kEdgeTop:
        case kEdgeBottom: width = kDesignWidth * height / kDesignHeight; break;
        case kEdgeLeft:
        case kEdgeRight: height = width * kDesignHeight / kDesignWidth; break;
        default: {
            const int byWidth = width * kDesignHeight / kDesignWidth;
            if (byWidth < height) {
                width = kDesignWidth * height / kDesignHeight;
            } else {
                height = byWidth;
            }
        }
    }
    // 3. Not beyond the largest fitting size.
    const Size largest = LargestFittingSize(desktop);
    if (width > largest.width || height > largest.height) {
        width = largest.width;
        height = largest.height;
    }
    // 4. The edge opposite the dragged one stays.
    Rect r = proposed;
    if (MovesLeft(edge)) {
        r.left = proposed.right - width;
    } else {
        r.right = proposed.left + width;
    }
    if (MovesTop(edge)) {
        r.top = proposed.bottom - height;
    } else {
        r.bottom = proposed.top + height;
    }
    return r;
}

int HitCodeOf(int x, int y, int clientWidth, int clientHeight, bool inTitleStrip) {
    const bool left = x < kBorderWidth;
    const bool right = x >= clientWidth - kBorderWidth;
    const bool top = y < kBorderWidth;
    const bool bottom = y >= clientHeight - kBorderWidth;
    if (left || right || top || bottom) {
        const int bits = (left ? 1 : 0) | (right ? 2 : 0) | (top ? 4 : 0) | (bottom ? 8 : 0);
        switch (bits) {
            case 1: return kHtLeft;
            case 2: return kHtRight;
            case 4: return kHtTop;
            case 5: return kHtTopLeft;
            case 6: return kHtTopRight;
            case 8: return kHtBottom;
            case 9: return kHtBottomLeft;
            case 10: return kHtBottomRight;
            default: return kHtCaption;
        }
    }
    return inTitleStrip ? kHtCaption : kHtClient;
}

int EdgeOfHitCode(int hitCode) {
    if (hitCode < kHtLeft || hitCode > kHtBottomRight) return 0;
    return hitCode - kHtLeft + kEdgeLeft;
}

Rect MoveEdgesTo(const Rect& window, int hitCode, int screenX, int screenY) {
    Rect r = window;
    switch (EdgeOfHitCode(hitCode)) {
        case kEdgeLeft: r.left = screenX; break;
        case kEdgeRight: r.right = screenX; break;
        case kEdgeTop: r.top = screenY; break;
        case kEdgeTopLeft: r.left = screenX; r.top = screenY; break;
        case kEdgeTopRight: r.right = screenX; r.top = screenY; break;
        case kEdgeBottom: r.bottom = screenY; break;
        case kEdgeBottomLeft: r.left = screenX; r.bottom = screenY; break;
        case kEdgeBottomRight: r.right = screenX; r.bottom = screenY; break;
        default: break;
    }
    return r;
}

Rect MaximizedRect(const Rect& desktop) {
    int w = desktop.Width();
    int h = w * kDesignHeight / kDesignWidth;
    if (h > desktop.Height()) {
        h = desktop.Height();
        w = h * kDesignWidth / kDesignHeight;
    }
    return {desktop.left, desktop.top, desktop.left + w, desktop.top + h};
}

Rect CentredIn(const Rect& area, Size size) {
    const int left = area.left + (area.Width() - size.width) / 2;
    const int top = area.top + (area.Height() - size.height) / 2;
    return {left, top, left + size.width, top + size.height};
}

Rect PullIntoWorkArea(const Rect& r, const Rect& workArea) {
    Rect out = r;
    auto offset = [&out](int dx, int dy) {
        out.left += dx;
        out.right += dx;
        out.top += dy;
        out.bottom += dy;
    };
    if (out.bottom > workArea.bottom) offset(0, workArea.bottom - out.bottom);
    if (out.right > workArea.right) offset(workArea.right - out.right, 0);
    if (out.top < workArea.top) offset(0, workArea.top - out.top);
    if (out.left < workArea.left) offset(workArea.left - out.left, 0);
    return out;
}

Placement StartPlacement(bool firstRun, bool settingsExist, const StoredPlacement& stored, const Rect& desktop,
                         const Rect& workArea) {
    const Size design{kDesignWidth, kDesignHeight};
    if (firstRun || !settingsExist) return {CentredIn(workArea, design), false};
    const Size largest = LargestFittingSize({desktop.Width(), desktop.Height()});
    // A stored width below the smallest window (a damaged or hand-edited file) would give a
    // window the screens cannot be laid out in; it starts at the smallest size instead.
    int width = std::min(std::max(stored.width, kMinTrackWidth), largest.width);
    int height = width * kDesignHeight / kDesignWidth;
    if (height > largest.height) {
        height = largest.height;
        width = height * kDesignWidth / kDesignHeight;
    }
    // Any stored position is pulled into the work area below; far-off values are first
    // brought near, so that the arithmetic stays in range.
    constexpr int kFar = 1 << 20;
    const int left = std::clamp(stored.left, -kFar, kFar), top = std::clamp(stored.top, -kFar, kFar);
    const Rect r{left, top, left + width, top + height};
    return {PullIntoWorkArea(r, workArea), stored.maximize != 0};
}

}  // namespace fl::ui::frame
