// Painting the cover and the spreads at output resolution.
#include "render/SurfacePainter.h"

#include <algorithm>
#include <vector>

#include "editor/PhotoItem.h"
#include "editor/VerticalTextItem.h"
#include "model/Book.h"
#include "render/PrintPhoto.h"
#include "render/SideBySide.h"

namespace fl {

namespace {

void FillWhite(PixelBuffer& surface, const Rect& r) {
    const Rect c = IntersectRect(r, {0, 0, surface.Width(), surface.Height()});
    for (int y = c.top; y < c.bottom; ++y) std::fill_n(surface.Row(y) + 3 * size_t(c.left), 3 * size_t(c.Width()), 0xFF);
}

}  // namespace

Size SurfacePainter::CoverSize() const {
    const Rect& r = book_.Format().CoverSheet();
    return {r.Width(), r.Height()};
}

Size SurfacePainter::SpreadSize() const {
    const Rect& r = book_.Format().Spread();
    return {r.Width(), r.Height()};
}

void SurfacePainter::PaintCover(PixelBuffer& surface) {
    CCoverPart& cover = book_.Cover();
    CanvasPage& page = cover.CoverPage();
    page.DrawBackground(surface, {0, 0, surface.Width(), surface.Height()}, false);
    PaintItems(page, surface);
    if (const VerticalTextItem* title = cover.SpineTitle(); title && !(skip_ && skip_(*title))) {
        // The cover part hands its title out read-only; a copy renders the same.
        VerticalTextItem copy;
        copy.SetProperties(title->Properties());
        copy.SetRect(title->PlacementRect());
        copy.SetTextBounds(title->TextBounds());
        copy.Render(surface, true);
    }
}

bool SurfacePainter::PaintSpread(int index, PixelBuffer& surface, bool whitenUnusedHalf) {
    CanvasPage* spread = book_.Pages().SpreadAt(index);
    if (!spread) return false;
    const int w = surface.Width();
    const int h = surface.Height();
    spread->DrawBackground(surface, {0, 0, w, h}, false);
    PaintItems(*spread, surface);
    if (whitenUnusedHalf) {
        if (spread->HalfMode() == kHalfRight) FillWhite(surface, {0, 0, w / 2, h});
        // Up to the last column, which an odd width leaves outside both halves.
        if (spread->HalfMode() == kHalfLeft) FillWhite(surface, {w / 2, 0, w, h});
    }
    return true;
}

void SurfacePainter::PaintItems(CanvasPage& page, PixelBuffer& surface) {
    const Size size{surface.Width(), surface.Height()};
    std::vector<PageItem*> items;
    for (const auto& item : page.Items())
        if (!(skip_ && skip_(*item))) items.push_back(item.get());
    const bool fullPage = page.IsCover();
    auto photoAt = [&](size_t i) { return i < items.size() ? dynamic_cast<const PhotoItem*>(items[i]) : nullptr; };

    for (size_t i = 0; i < items.size(); ++i) {
        const PhotoItem* first = photoAt(i);
        if (!first) {
            items[i]->Render(surface, fullPage);
            continue;
        }
        // Photos in pairs, prepared side by side and put on the surface in order; at most
        // two scaled photos exist at a time.
        const PhotoItem* second = photoAt(i + 1);
        PrintPhoto a, b;
        RunSideBySide(
            parallel_ && second, [&] { a.Prepare(*first, size, shrinkOnLoad_); },
            [&] {
                if (second) b.Prepare(*second, size, shrinkOnLoad_);
            });
        unreadablePhotos_ += int(a.Unreadable()) + int(b.Unreadable());
        a.Blit(surface);
        b.Blit(surface);
        if (second) ++i;
    }
}

}  // namespace fl
