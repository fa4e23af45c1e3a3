// SurfacePainter: paints the cover or one spread of a book at full output resolution (one
// pixel per page unit), in the fixed order: background, the items bottom to top (photos,
// then text), and on the cover the spine title last. Spread previews also whiten the unused
// half of a one-page spread.
//
// Photos are decoded and scaled two at a time (this thread and one helper) and then put on
// the surface one by one in stacking order, so overlapping photos come out as if rendered
// in turn. Text is drawn on the calling thread only.
#pragma once

#include <functional>

#include "editor/CanvasPage.h"
#include "imaging/Geometry.h"
#include "imaging/PixelBuffer.h"

namespace fl {

class CBook;

class SurfacePainter {
public:
    explicit SurfacePainter(CBook& book) : book_(book) {}

    // The surface sizes: the cover sheet and the spread rectangle of the book's format.
    Size CoverSize() const;
    Size SpreadSize() const;

    // Paints the cover into a 24-bit surface of CoverSize().
    void PaintCover(PixelBuffer& surface);
    // Paints spread `index` into a 24-bit surface of SpreadSize(); false for an index the
    // book does not have. With whitenUnusedHalf (previews) the half of a one-page spread
    // that holds no page ends white even where items reach into it.
    bool PaintSpread(int index, PixelBuffer& surface, bool whitenUnusedHalf);

    // Photos drawn at half their size or less are decoded reduced (on by default).
    void SetShrinkOnLoad(bool on) { shrinkOnLoad_ = on; }
    // Photos are prepared two at a time on this thread and a helper (on by default).
    void SetParallel(bool on) { parallel_ = on; }
    // Items for which skip answers true (the spine title included) are left out of the
    // surface: a PDF page draws them itself. Empty: every item is painted.
    void SetSkip(std::function<bool(const PageItem&)> skip) { skip_ = std::move(skip); }

    // How many photos so far reached a surface but could not be decoded (and were left out).
    // A book opened without previews has only had its photos' headers read: this is where a
    // photo damaged further in shows.
    int UnreadablePhotos() const { return unreadablePhotos_; }

private:
    void PaintItems(CanvasPage& page, PixelBuffer& surface);

    CBook& book_;
    bool shrinkOnLoad_ = true;
    bool parallel_ = true;
    std::function<bool(const PageItem&)> skip_;
    int unreadablePhotos_ = 0;
};

}  // namespace fl
