// The page-turn animation: block copies and one column stretch per frame.
#include "ui/PageTurnAnimator.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace fl::ui {

namespace {

constexpr double kPi = 3.1415926;

bool Is24(const CDib& dib) { return !dib.IsNull() && dib.BitsPerPixel() == 24; }

// Copies w x h pixels from (sx, sy) of src to (dx, dy) of dst; both 24 bits, in bounds.
void Copy(CDib& dst, int dx, int dy, const CDib& src, int sx, int sy, int w, int h) {
    if (w <= 0 || h <= 0) return;
    for (int y = 0; y < h; ++y) std::memcpy(dst.Row(dy + y) + 3 * dx, src.Row(sy + y) + 3 * sx, size_t(3) * w);
}

// Stretches the sw columns from sx of src into dw columns from dx of dst (rows 0 .. h).
void StretchColumns(CDib& dst, int dx, int dw, const CDib& src, int sx, int sw, int h) {
    if (dw <= 0 || sw <= 0 || h <= 0) return;
    std::vector<int> from(static_cast<size_t>(dw));
    for (int x = 0; x < dw; ++x) from[size_t(x)] = 3 * (sx + int(int64_t(x) * sw / dw));
    for (int y = 0; y < h; ++y) {
        uint8_t* out = dst.Row(y) + 3 * dx;
        const uint8_t* in = src.Row(y);
        for (int x = 0; x < dw; ++x) std::memcpy(out + 3 * x, in + from[size_t(x)], 3);
    }
}

}  // namespace

int PageTurnAnimator::FoldWidth(int phase, int d, int n, int h) {
    if (n <= 0) return phase == 1 ? 0 : h;
    const int shrinking = static_cast<int>(std::cos(d * kPi * 0.5 / n) * h);
    return phase == 1 ? shrinking : h - shrinking;
}

bool PageTurnAnimator::Run(CDib& window, int left, int top, int width, int height, const CDib& newSpread,
                           bool backward, const std::function<void()>& present,
                           const std::function<bool()>& clicked) {
    const int h = width / 2;
    if (!Is24(window) || !Is24(newSpread) || h <= 0 || height <= 0 || left < 0 || top < 0 ||
        left + 2 * h > window.Width() || top + height > window.Height() || newSpread.Width() < 2 * h ||
        newSpread.Height() < height) {
        return false;
    }
    // Columns 0 .. 2h: the old spread; 2h .. 3h: the work area.
    CDib off;
    if (!off.Create(3 * h, -height, 24)) return false;
    Copy(off, 0, 0, window, left, top, 2 * h, height);
    const int work = 2 * h;

    // The window's top rows map to off's rows 0 .. height: copy through a view of the window.
    auto toWindow = [&](int side) { Copy(window, left + side, top, off, work, 0, h, height); };
    auto newHalfToWindow = [&](int side) { Copy(window, left + side, top, newSpread, side, 0, h, height); };
    // The new spread's rows as source of the stretch need the same row origin as off: both
    // start at row 0.
    bool first = true;
    auto nextFrame = [&]() {
        if (!first && clicked && clicked()) return false;
        first = false;
        return true;
    };

    for (int phase = 1; phase <= 2; ++phase) {
        // Forward turns the right page first, backward the left one.
        const bool rightSide = (phase == 1) != backward;
        const int side = rightSide ? h : 0;
        // Phase 1 folds the old page over the new; phase 2 the new page over the old.
        const CDib& folding = phase == 1 ? off : newSpread;
        const CDib& uncovered = phase == 1 ? newSpread : off;
        for (int d = 1; d <= frames_; ++d) {
            if (!nextFrame()) return false;
            const int w = FoldWidth(phase, d, frames_, h);
            if (rightSide) {
                // The page lies against the spine at the left of the work area.
                StretchColumns(off, work, w, folding, h, h, height);
                Copy(off, work + w, 0, uncovered, h + w, 0, h - w, height);
            } else {
                StretchColumns(off, work + h - w, w, folding, 0, h, height);
                Copy(off, work, 0, uncovered, 0, 0, h - w, height);
            }
            toWindow(side);
            if (present) present();
        }
        newHalfToWindow(side);
        if (present) present();
    }
    return true;
}

}  // namespace fl::ui
