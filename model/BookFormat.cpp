// The format catalogue: millimetre tables and their conversion to pixels.
#include "model/BookFormat.h"

#include <cmath>
#include <cstdio>

namespace fl {

namespace {

// Whole-millimetre edges, not width and height: the 405 by 287 mm sheet is {0, 0, 405, 287}.
struct Mm {
    int left, top, right, bottom;
};

// One cover per format. In every row the back, spine and front share their edges and together span
// the cover area's width, and the back label lies inside the back cover.
struct CoverMm {
    Mm sheet, area, back, spine, front, backLabel;
};

// By format index: the cover grows with the page count (spines of 7, 7 and 9 mm).
const CoverMm kCovers[kFormatCount] = {
    {{0, 0, 405, 287}, {13, 12, 392, 275}, {13, 12, 199, 275}, {199, 12, 206, 275}, {206, 12, 392, 275}, {124, 250, 199, 275}},
    {{0, 0, 405, 287}, {13, 12, 392, 275}, {13, 12, 199, 275}, {199, 12, 206, 275}, {206, 12, 392, 275}, {124, 250, 199, 275}},
    {{0, 0, 407, 287}, {13, 12, 394, 275}, {13, 12, 199, 275}, {199, 12, 208, 275}, {208, 12, 394, 275}, {124, 250, 199, 275}},
    {{0, 0, 407, 160}, {10, 10, 397, 150}, {10, 10, 200, 150}, {200, 10, 207, 150}, {207, 10, 397, 150}, {125, 125, 200, 150}},
    {{0, 0, 407, 160}, {10, 10, 397, 150}, {10, 10, 200, 150}, {200, 10, 207, 150}, {207, 10, 397, 150}, {125, 125, 200, 150}},
    {{0, 0, 409, 160}, {10, 10, 399, 150}, {10, 10, 200, 150}, {200, 10, 209, 150}, {209, 10, 399, 150}, {125, 125, 200, 150}},
    {{0, 0, 401, 208}, {10, 10, 391, 198}, {10, 10, 197, 198}, {197, 10, 204, 198}, {204, 10, 391, 198}, {122, 173, 197, 198}},
    {{0, 0, 401, 208}, {10, 10, 391, 198}, {10, 10, 197, 198}, {197, 10, 204, 198}, {204, 10, 391, 198}, {122, 173, 197, 198}},
    {{0, 0, 403, 208}, {10, 10, 393, 198}, {10, 10, 197, 198}, {197, 10, 206, 198}, {206, 10, 393, 198}, {122, 173, 197, 198}},
};

// Page geometry of one trim size. The page, left image, right image and label are in the
// coordinates of a single page, as the constructor reuses the left page rect for the right page;
// spread and spreadImage span both pages.
struct PagesMm {
    const char* sizeCode;
    Mm page, spread, leftImage, spreadImage, rightImage, label;
};

// By size (the same for the three page counts of a size).
const PagesMm kPages[3] = {
    {"A4S", {0, 0, 183, 261}, {0, 0, 366, 261}, {0, 3, 180, 258}, {3, 3, 363, 258}, {3, 3, 183, 258}, {108, 233, 183, 258}},
    {"A5W", {0, 0, 187, 140}, {0, 0, 374, 140}, {0, 3, 184, 137}, {3, 3, 371, 137}, {3, 3, 187, 137}, {112, 112, 187, 137}},
    {"B5Q", {0, 0, 185, 188}, {0, 0, 370, 188}, {0, 3, 182, 185}, {3, 3, 367, 185}, {3, 3, 185, 185}, {110, 160, 185, 185}},
};

// Inner page counts indexed by format index % 3, so index 4 is A5W with 20 pages.
const int kPageCounts[3] = {12, 20, 28};

// Each edge is rounded on its own, so a pixel width can differ by one from converting the
// millimetre width.
Rect ToPixels(const Mm& mm, int resolution) {
    return {MmToPixels(mm.left, resolution), MmToPixels(mm.top, resolution), MmToPixels(mm.right, resolution),
            MmToPixels(mm.bottom, resolution)};
}

}  // namespace

// Worked example: 405 mm at 260 ppi is 105300 / 25.4 = 4145.67; adding 0.5 and flooring gives
// 4146. The int product mm * resolution is formed before the double multiply, and table values are
// a few hundred millimetres at most.
int MmToPixels(int mm, int resolution) {
    return static_cast<int>(std::floor(mm * resolution * 0.03937007874015748 + 0.5));
}

// The size comes from index / 3 and the count from index % 3. For example, index 7 gives "B5Q" +
// "20" = "B5Q20".
std::string FormatCode(int index) {
    if (index < 0 || index >= kFormatCount) return {};
    return kPages[index / 3].sizeCode + std::to_string(kPageCounts[index % 3]);
}

std::string ProductType(int index) {
    if (index < 0 || index >= kFormatCount) return {};
    return std::string("stitch-") + kPages[index / 3].sizeCode;
}

std::string SizeCodeOfKind(int sizeKind) {
    if (sizeKind < 1 || sizeKind > 3) return {};
    return kPages[sizeKind - 1].sizeCode;
}

// Spread 0 has no left page and the last spread (pageCount / 2) has no right page; both are
// written as 00. For 12 pages, spread 0 is "0001.jpg", 1 is "0203.jpg" and 6 is "1200.jpg". The
// 98-page limit keeps every number at two digits.
std::string SpreadImageName(int pageCount, int spread) {
    const int last = pageCount / 2;
    if (pageCount < 2 || pageCount > 98 || spread < 0 || spread > last) return {};
    const int left = spread == 0 ? 0 : 2 * spread;
    const int right = spread == last ? 0 : 2 * spread + 1;
    char name[32];
    std::snprintf(name, sizeof name, "%02d%02d.jpg", left, right);
    return name;
}

// Only reached through Create, which checks the index. Covers are looked up by the full index and
// pages by the size row index / 3, and every rectangle is converted to pixels once, here.
CBookFormat::CBookFormat(int index)
    : index_(index), sizeCode_(kPages[index / 3].sizeCode), pageCount_(kPageCounts[index % 3]) {
    const CoverMm& c = kCovers[index];
    coverSheet_ = ToPixels(c.sheet, kCoverResolution);
    coverArea_ = ToPixels(c.area, kCoverResolution);
    backCover_ = ToPixels(c.back, kCoverResolution);
    spine_ = ToPixels(c.spine, kCoverResolution);
    frontCover_ = ToPixels(c.front, kCoverResolution);
    backLabel_ = ToPixels(c.backLabel, kCoverResolution);
    const PagesMm& p = kPages[index / 3];
    leftPage_ = ToPixels(p.page, kPageResolution);
    spread_ = ToPixels(p.spread, kPageResolution);
    // Both pages of a spread share one page-sized rect, so the right page's areas are measured
    // from its own left edge.
    rightPage_ = leftPage_;
    leftImageArea_ = ToPixels(p.leftImage, kPageResolution);
    spreadImageArea_ = ToPixels(p.spreadImage, kPageResolution);
    rightImageArea_ = ToPixels(p.rightImage, kPageResolution);
    pageLabel_ = ToPixels(p.label, kPageResolution);
}

// The constructor is private, so the object is made with new rather than std::make_shared. An
// index outside 0..8 yields null before any table is indexed.
std::shared_ptr<const CBookFormat> CBookFormat::Create(int index) {
    if (index < 0 || index >= kFormatCount) return nullptr;
    return std::shared_ptr<const CBookFormat>(new CBookFormat(index));
}

}  // namespace fl
