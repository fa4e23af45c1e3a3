// TrimGeometry: the arithmetic of the trim view, without its window: where the whole image is
// shown in the control, the maps between image and control pixels, the hit zones of the crop
// box and how dragging moves or resizes it.
#pragma once

#include "editor/EditorGeometry.h"

namespace fl {

class TrimGeometry {
public:
    // Hit-zone flags of the crop box.
    enum Zone { kZoneNone = 0, kZoneLeft = 1, kZoneTop = 2, kZoneRight = 4, kZoneBottom = 8, kZoneMove = 16 };
    // How close to an edge (control pixels) a point grabs it.
    static constexpr int kEdgeGrip = 3;

    // The image is shown as large as fits into the client shrunk by 8 pixels, centred.
    TrimGeometry(const Rect& client, int imageWidth, int imageHeight);

    const Rect& Shown() const { return shown_; }

    // Image pixels to control pixels (rounded): 0 maps to the shown image's left or top, the
    // full width or height to its right or bottom.
    Point ImageToControl(Point image) const;
    Rect ImageToControl(const Rect& crop) const;
    // A crop box in control pixels back to image pixels: the whole image when the box covers
    // the shown image, otherwise rounded, at least one pixel each way and inside the image.
    Rect ControlToImage(const Rect& box) const;

    // The zone flags of a point for the crop box: edges within kEdgeGrip inside the box,
    // kZoneMove elsewhere inside, kZoneNone outside.
    static int HitZone(const Rect& box, Point p);

    // The box dragged by delta from where it was at the start, kept inside the shown image.
    Rect MoveBox(const Rect& start, Point delta) const;
    // The flagged edges of the start box moved by delta, kept inside the shown image and at
    // least `minimum` (itself at most the shown size) wide and high.
    Rect ResizeBox(const Rect& start, int zones, Point delta, Size minimum) const;

private:
    Rect shown_;
    int imageWidth_;
    int imageHeight_;
};

}  // namespace fl
