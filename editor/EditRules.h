// The geometry rules of page editing: hit codes, clamping to the page, grid snapping and the
// two resize rules (free edges for text boxes, kept aspect for photos).
#pragma once

#include <cstdint>

#include "editor/EditorGeometry.h"

namespace fl {

// Smallest side of any item, in page units.
inline constexpr int MinItemSize = 100;

// Where a point lies on an item (and, for the canvas, on the page-turn corners).
enum HitCode {
    kHitNone = 0,
    kHitPreviousSpread = 1,
    kHitNextSpread = 2,
    kHitBody = 3,
    kHitTopLeft = 4,
    kHitTopRight = 5,
    kHitBottomRight = 6,
    kHitBottomLeft = 7,
    kHitTop = 8,
    kHitRight = 9,
    kHitBottom = 10,
    kHitLeft = 11,
};

// Hit code of point p on an item whose visible rectangle is r, with handle margin m.
// Handles exist only when m >= 1 and the item can be resized by them.
int HitTestRect(const Rect& r, Point p, int m, bool hasHandles);

// r moved (size kept) so that at least half of its width and height lie inside page.
Rect ClampToPage(const Rect& r, const Rect& page);

// The offset that brings v to the nearest multiple of g (ties to the larger multiple,
// multiples truncated to integers); 0 when g < 1. Used by resizing.
int SnapOffset(int v, double g);

// The offset that snaps coordinate v of a moved item to the grid: back to the multiple below
// when the remainder is less than half the grid, else on to the next one. grid > 0.
int MoveSnapOffset(int64_t v, int grid);

// A visible rectangle moved by delta: the left or right edge (by the sign of the move) and
// the top or bottom edge snapped to the grid (0 = none), then clamped to the page.
Rect MoveRect(const Rect& visible, Point delta, const Rect& page, int grid);

// A text box resized by the edge or corner `code`: the moved edges follow delta, snap to the
// grid and stop where the box would become smaller than minSize; the opposite edges stay.
Rect ResizeBox(const Rect& r0, int code, Point delta, int minSize, double grid);

// A photo's visible rectangle resized by `code` keeping the aspect of r0 (see the photo rules:
// edges keep the opposite corner, corners take whichever of the x- and y-driven results is
// larger). r0 must not be empty.
Rect ResizeKeepingAspect(const Rect& r0, int code, Point delta, int minSize, double grid);

}  // namespace fl
