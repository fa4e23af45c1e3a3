// PageTurnAnimator: turning to the next or previous spread as a page folding over the spine.
// It works on two pictures only: what the window shows now (the old spread, taken from the
// window's own picture) and the new spread painted off screen at the same scale. Phase 1
// folds the old page on the turning side onto the spine while the new page appears under
// it; phase 2 unfolds the new page on the other side over the old one. Frames follow each
// other as fast as they are drawn; a click between two frames ends the turn at once.
//
//   PageTurnAnimator animator;
//   animator.SetFrameCount(settings.GetInt(kSetAnimationCount, 10));
//   if (!animator.Run(window, x, y, w, h, newSpread, backward, present, clicked)) repaintAll();
#pragma once

#include "imaging/Dib.h"

#include <functional>

namespace fl::ui {

class PageTurnAnimator {
public:
    static constexpr int kDefaultFrameCount = 10;

    // Frames per half-turn; 0 or less only swaps the halves.
    void SetFrameCount(int n) { frames_ = n; }
    int FrameCount() const { return frames_; }

    // window: the 24-bit picture the window shows, holding the old spread at (left, top) with
    // that size; it is drawn into frame by frame and present() shows it after each frame.
    // newSpread: the new spread, width x height, 24 bits. clicked() is asked before every
    // frame after the first and answers whether a mouse button was pressed (and takes that
    // press). backward: turning to the previous spread. True when the turn completed; false
    // when a click cut it short (the window then shows a partly turned page) or the
    // pictures do not fit.
    bool Run(CDib& window, int left, int top, int width, int height, const CDib& newSpread, bool backward,
             const std::function<void()>& present, const std::function<bool()>& clicked);

    // The width of the folding page at frame d of n in phase 1 (shrinking) or 2 (growing),
    // for half a spread of h pixels.
    static int FoldWidth(int phase, int d, int n, int h);

private:
    int frames_ = kDefaultFrameCount;
};

}  // namespace fl::ui
