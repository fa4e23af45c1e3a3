// The checks before ordering.
#include "model/Preflight.h"

#include <algorithm>

#include "editor/PhotoItem.h"
#include "model/Book.h"

namespace fl {

namespace {

// Open edges: two rectangles that only touch along a shared edge do not intersect.
bool Intersects(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Edges count as inside, so an item exactly the size of the page is contained.
bool Contains(const Rect& outer, const Rect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// The photo's pixels per inch at the size it is printed: image pixels per page unit times
// the page units per inch.
int EffectivePpi(const PhotoItem& photo, int resolution) {
    // For example, an image 3000 pixels wide placed 6000 units wide at a resolution of 300 units
    // per inch gives 3000 * 300 / 6000 = 150 ppi. That is not below kMinimumPpi but is below
    // kGoodPpi, so it is reported as a warning.
    const Rect& placement = photo.PlacementRect();
    // A placement with no width gives 0, which CheckItems then reports as an error below the
    // minimum.
    if (placement.Width() <= 0) return 0;
    return static_cast<int>(double(photo.ImageWidth()) * resolution / placement.Width());
}

void CheckItems(const CanvasPage& page, int spread, int resolution, std::vector<PreflightFinding>& out) {
    // i is the item's position in the page's item list, and the finding carries it as the item
    // index.
    for (int i = 0; i < static_cast<int>(page.ItemCount()); ++i) {
        const PageItem* item = page.ItemAt(i);
        if (const auto* photo = dynamic_cast<const PhotoItem*>(item)) {
            // A photo with no image size or no preview gets only the not-loaded error. The
            // continue skips both the resolution check and the outside-page check for it.
            if (photo->ImageWidth() <= 0 || photo->ImageHeight() <= 0 || photo->Preview().Width() <= 0) {
                out.push_back({FindingKind::kPhotoNotLoaded, FindingSeverity::kError, spread, 0, i, 0});
                continue;
            }
            const int ppi = EffectivePpi(*photo, resolution);
            // Below 150 is an error, 150 to 249 is a warning, and 250 or more adds nothing.
            if (ppi < kMinimumPpi) {
                out.push_back({FindingKind::kResolutionTooLow, FindingSeverity::kError, spread, 0, i, ppi});
            } else if (ppi < kGoodPpi) {
                out.push_back({FindingKind::kResolutionLow, FindingSeverity::kWarning, spread, 0, i, ppi});
            }
        }
        // Every item is tested against the page rectangle, photo or not.
        if (!Contains(page.PageRect(), item->GetRect())) {
            out.push_back({FindingKind::kOutsidePage, FindingSeverity::kWarning, spread, 0, i, 0});
        }
    }
}

// A page is empty when no item reaches into it and it has no background picture.
bool PageIsEmpty(const CanvasPage& page, const Rect& area) {
    // A background picture alone makes the page count as filled, even with no items on it.
    if (!page.Background().imagePath.empty()) return false;
    return std::none_of(page.Items().begin(), page.Items().end(),
                        [&](const auto& item) { return Intersects(item->GetRect(), area); });
}

}  // namespace

std::vector<PreflightFinding> CheckBook(const CBook& book) {
    std::vector<PreflightFinding> out;
    const CBookFormat& format = book.Format();
    const CanvasPage& cover = book.Cover().CoverPage();
    // Cover findings carry spread -1. Item -1 marks this one as a finding for the whole cover.
    if (!cover.HasPhoto()) out.push_back({FindingKind::kCoverWithoutPhoto, FindingSeverity::kWarning, -1, 0, -1, 0});
    CheckItems(cover, -1, format.CoverResolution(), out);

    const CPageSet& pages = book.Pages();
    for (int s = 0; s < pages.SpreadCount(); ++s) {
        const CanvasPage* spread = pages.SpreadAt(s);
        if (!spread) continue;
        const Rect& surface = spread->SurfaceRect();
        // Integer halving: a surface 1001 units wide gives a left half of 500 and a right half of
        // 501.
        const int half = surface.Width() / 2;
        const Rect left{surface.left, surface.top, surface.left + half, surface.bottom};
        const Rect right{surface.left + half, surface.top, surface.right, surface.bottom};
        // A spread side without a page has number 0 and is skipped, such as the left side of the
        // first spread.
        for (const int number : {pages.LeftPageNumber(s), pages.RightPageNumber(s)}) {
            if (number == 0) continue;
            const bool isLeft = number == pages.LeftPageNumber(s);
            if (PageIsEmpty(*spread, isLeft ? left : right)) {
                out.push_back({FindingKind::kEmptyPage, FindingSeverity::kWarning, s, number, -1, 0});
            }
        }
        // The item checks run after the page checks, so a spread's empty-page findings come before
        // its item findings.
        CheckItems(*spread, s, format.PageResolution(), out);
    }
    return out;
}

int PreflightExitCode(const std::vector<PreflightFinding>& findings) {
    int code = 0;
    // Severities are 1 and 2, so the result is the highest severity present, or 0 for an empty
    // list.
    for (const PreflightFinding& f : findings) code = std::max(code, static_cast<int>(f.severity));
    return code;
}

std::string DescribeFinding(const PreflightFinding& f) {
    // A page number replaces the spread as the location, and an item index is appended to either:
    // "page 5" or "spread 3, item 2".
    std::string where = f.spread < 0 ? "cover" : "spread " + std::to_string(f.spread);
    if (f.page > 0) where = "page " + std::to_string(f.page);
    if (f.item >= 0) where += ", item " + std::to_string(f.item);
    std::string what;
    switch (f.kind) {
        case FindingKind::kPhotoNotLoaded: what = "the photo's picture cannot be read"; break;
        case FindingKind::kResolutionTooLow:
            what = "photo at " + std::to_string(f.ppi) + " ppi, below " + std::to_string(kMinimumPpi) + " ppi: it will print blurred";
            break;
        case FindingKind::kResolutionLow:
            what = "photo at " + std::to_string(f.ppi) + " ppi, below " + std::to_string(kGoodPpi) + " ppi: it may print soft";
            break;
        case FindingKind::kEmptyPage: what = "the page is empty"; break;
        case FindingKind::kOutsidePage: what = "the item reaches beyond the page and will be cut off"; break;
        case FindingKind::kCoverWithoutPhoto: what = "the cover has no photo"; break;
    }
    return std::string(f.severity == FindingSeverity::kError ? "error: " : "warning: ") + where + ": " + what;
}

}  // namespace fl
