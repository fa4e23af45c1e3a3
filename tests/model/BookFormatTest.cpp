// The format catalogue: codes, product types, the millimetre tables in pixels, spread names.
#include "model/BookFormat.h"

#include <gtest/gtest.h>

namespace fl {
namespace {

TEST(BookFormat, CodesAndProductTypes) {
    // Format index is the size times three plus the page-count slot, so index 4 is A5W with 20
    // pages.
    const char* codes[] = {"A4S12", "A4S20", "A4S28", "A5W12", "A5W20", "A5W28", "B5Q12", "B5Q20", "B5Q28"};
    const int pages[] = {12, 20, 28};
    for (int i = 0; i < kFormatCount; ++i) {
        std::shared_ptr<const CBookFormat> f = CBookFormat::Create(i);
        ASSERT_TRUE(f);
        EXPECT_EQ(FormatCode(i), codes[i]);
        EXPECT_EQ(f->Code(), codes[i]);
        EXPECT_EQ(f->SizeCode(), std::string(codes[i]).substr(0, 3));
        EXPECT_EQ(f->ProductType(), "stitch-" + f->SizeCode());
        EXPECT_EQ(f->PageCount(), pages[i % 3]);
        // A book has one spread more than half its pages, e.g. 12 pages give 7 spreads, since the
        // first and last spread show only one page each.
        EXPECT_EQ(f->SpreadCount(), pages[i % 3] / 2 + 1);
        // Size kinds count from 1: A4S is 1, A5W 2, B5Q 3.
        EXPECT_EQ(f->SizeKind(), i / 3 + 1);
        EXPECT_EQ(f->CoverResolution(), 260);
        EXPECT_EQ(f->PageResolution(), 271);
    }
    // Indices outside 0 to 8 give no format and empty strings instead of failing.
    for (int bad : {-1, 9, 100}) {
        EXPECT_FALSE(CBookFormat::Create(bad));
        EXPECT_EQ(FormatCode(bad), "");
        EXPECT_EQ(ProductType(bad), "");
    }
    EXPECT_EQ(SizeCodeOfKind(1), "A4S");
    EXPECT_EQ(SizeCodeOfKind(3), "B5Q");
    // Kinds 0 and 4 lie outside 1 to 3 and give an empty size code.
    EXPECT_EQ(SizeCodeOfKind(0), "");
    EXPECT_EQ(SizeCodeOfKind(4), "");
}

TEST(BookFormat, MillimetresToPixels) {
    struct Case { int mm; int resolution; int px; };
    const Case cases[] = {
        {0, 260, 0}, {407, 260, 4166}, {405, 260, 4146}, {287, 260, 2938}, {366, 271, 3905}, {183, 271, 1952},
        {3, 271, 32}, {1, 260, 10},
    };
    // The values fit millimetres over 25.4 times the resolution, rounded to the nearest pixel: 405
    // × 260 / 25.4 = 4145.7 gives 4146, and 1 × 260 / 25.4 = 10.24 gives 10.
    for (const Case& c : cases) EXPECT_EQ(MmToPixels(c.mm, c.resolution), c.px) << c.mm << " mm at " << c.resolution;

    std::shared_ptr<const CBookFormat> f2 = CBookFormat::Create(2);
    EXPECT_EQ(f2->CoverSheet().Width(), 4166);  // 407 mm at 260 ppi
    // For format 2 the spine runs from 199 to 208 mm, the widest spine among the A4S formats.
    EXPECT_EQ(f2->Spine().left, MmToPixels(199, 260));
    EXPECT_EQ(f2->Spine().right, MmToPixels(208, 260));
    EXPECT_EQ(f2->FrontCover().right, MmToPixels(394, 260));
    std::shared_ptr<const CBookFormat> f4 = CBookFormat::Create(4);
    // Page geometry uses the page resolution 271, cover geometry the cover resolution 260.
    EXPECT_EQ(f4->Spread().right, MmToPixels(374, 271));
    EXPECT_EQ(f4->RightPage().right, MmToPixels(187, 271));
    EXPECT_EQ(f4->RightPageImageArea().left, MmToPixels(3, 271));
    EXPECT_EQ(f4->LeftPageImageArea().right, MmToPixels(184, 271));
    EXPECT_EQ(f4->PageLabelArea().top, MmToPixels(112, 271));
    std::shared_ptr<const CBookFormat> f8 = CBookFormat::Create(8);
    EXPECT_EQ(f8->BackLabelArea().left, MmToPixels(122, 260));
    EXPECT_EQ(f8->CoverArea().bottom, MmToPixels(198, 260));
}

// Rectangles in millimetres, as the catalogue gives them.
struct MmRect {
    // Left, top, right and bottom edges in whole millimetres, converted per edge with MmToPixels.
    int left, top, right, bottom;
};

// Converts a cover rectangle at the cover resolution, 260.
Rect Cover(const MmRect& r) {
    return {MmToPixels(r.left, 260), MmToPixels(r.top, 260), MmToPixels(r.right, 260), MmToPixels(r.bottom, 260)};
}
// Converts a page rectangle at the page resolution, 271.
Rect Page(const MmRect& r) {
    return {MmToPixels(r.left, 271), MmToPixels(r.top, 271), MmToPixels(r.right, 271), MmToPixels(r.bottom, 271)};
}

// Every cover of the catalogue, all nine formats.
TEST(BookFormat, CoverGeometryOfEveryFormat) {
    struct Row {
        int index;
        int sheetWidth, sheetHeight;
        // The formats of one size differ only in spine width, 7 mm for 12 and 20 pages and 9 mm
        // for 28, and the front cover and sheet widen to match.
        MmRect area, back, spine, front, label;
    } rows[] = {
        {0, 405, 287, {13, 12, 392, 275}, {13, 12, 199, 275}, {199, 12, 206, 275}, {206, 12, 392, 275}, {124, 250, 199, 275}},
        {1, 405, 287, {13, 12, 392, 275}, {13, 12, 199, 275}, {199, 12, 206, 275}, {206, 12, 392, 275}, {124, 250, 199, 275}},
        {2, 407, 287, {13, 12, 394, 275}, {13, 12, 199, 275}, {199, 12, 208, 275}, {208, 12, 394, 275}, {124, 250, 199, 275}},
        {3, 407, 160, {10, 10, 397, 150}, {10, 10, 200, 150}, {200, 10, 207, 150}, {207, 10, 397, 150}, {125, 125, 200, 150}},
        {4, 407, 160, {10, 10, 397, 150}, {10, 10, 200, 150}, {200, 10, 207, 150}, {207, 10, 397, 150}, {125, 125, 200, 150}},
        {5, 409, 160, {10, 10, 399, 150}, {10, 10, 200, 150}, {200, 10, 209, 150}, {209, 10, 399, 150}, {125, 125, 200, 150}},
        {6, 401, 208, {10, 10, 391, 198}, {10, 10, 197, 198}, {197, 10, 204, 198}, {204, 10, 391, 198}, {122, 173, 197, 198}},
        {7, 401, 208, {10, 10, 391, 198}, {10, 10, 197, 198}, {197, 10, 204, 198}, {204, 10, 391, 198}, {122, 173, 197, 198}},
        {8, 403, 208, {10, 10, 393, 198}, {10, 10, 197, 198}, {197, 10, 206, 198}, {206, 10, 393, 198}, {122, 173, 197, 198}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        std::shared_ptr<const CBookFormat> f = CBookFormat::Create(r.index);
        ASSERT_TRUE(f);
        // The sheet starts at the origin, so its rectangle is just its width and height in
        // millimetres.
        EXPECT_EQ(f->CoverSheet(), Cover({0, 0, r.sheetWidth, r.sheetHeight}));
        EXPECT_EQ(f->CoverArea(), Cover(r.area));
        EXPECT_EQ(f->BackCover(), Cover(r.back));
        EXPECT_EQ(f->Spine(), Cover(r.spine));
        EXPECT_EQ(f->FrontCover(), Cover(r.front));
        EXPECT_EQ(f->BackLabelArea(), Cover(r.label));
    }
}

// The three page sizes; the three page counts of one size share them.
TEST(BookFormat, PageGeometryOfEverySize) {
    struct Row {
        const char* size;
        MmRect page, spread, leftImage, spreadImage, rightImage, label;
    } rows[] = {
        {"A4S", {0, 0, 183, 261}, {0, 0, 366, 261}, {0, 3, 180, 258}, {3, 3, 363, 258}, {3, 3, 183, 258}, {108, 233, 183, 258}},
        {"A5W", {0, 0, 187, 140}, {0, 0, 374, 140}, {0, 3, 184, 137}, {3, 3, 371, 137}, {3, 3, 187, 137}, {112, 112, 187, 137}},
        {"B5Q", {0, 0, 185, 188}, {0, 0, 370, 188}, {0, 3, 182, 185}, {3, 3, 367, 185}, {3, 3, 185, 185}, {110, 160, 185, 185}},
    };
    for (int index = 0; index < kFormatCount; ++index) {
        SCOPED_TRACE(index);
        std::shared_ptr<const CBookFormat> f = CBookFormat::Create(index);
        ASSERT_TRUE(f);
        // Three consecutive indices share a size, so index / 3 picks the row.
        const Row& r = rows[index / 3];
        EXPECT_EQ(f->SizeCode(), r.size);
        // Left and right page share one rectangle at the origin; only their image areas differ.
        EXPECT_EQ(f->LeftPage(), Page(r.page));
        EXPECT_EQ(f->RightPage(), Page(r.page));
        EXPECT_EQ(f->Spread(), Page(r.spread));
        // The image areas leave 3 mm at the outer edges: the left page's at its left, the right
        // page's at its right, the spread's at both.
        EXPECT_EQ(f->LeftPageImageArea(), Page(r.leftImage));
        EXPECT_EQ(f->SpreadImageArea(), Page(r.spreadImage));
        EXPECT_EQ(f->RightPageImageArea(), Page(r.rightImage));
        EXPECT_EQ(f->PageLabelArea(), Page(r.label));
    }
}

TEST(BookFormat, SpreadImageNames) {
    // Each name is the left page number then the right one in two digits, with 00 where a spread
    // has no page: the first spread has only page 1, the last only page 12.
    const std::vector<std::string> twelve = {"0001.jpg", "0203.jpg", "0405.jpg", "0607.jpg",
                                             "0809.jpg", "1011.jpg", "1200.jpg"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(SpreadImageName(12, i), twelve[size_t(i)]);
    // Spread indices outside 0 to pageCount / 2 give an empty name.
    EXPECT_EQ(SpreadImageName(12, 7), "");
    EXPECT_EQ(SpreadImageName(12, -1), "");
    EXPECT_EQ(SpreadImageName(20, 6), "1213.jpg");
    EXPECT_EQ(SpreadImageName(20, 9), "1819.jpg");
    EXPECT_EQ(SpreadImageName(20, 10), "2000.jpg");
    EXPECT_EQ(SpreadImageName(28, 10), "2021.jpg");
    EXPECT_EQ(SpreadImageName(28, 13), "2627.jpg");
    EXPECT_EQ(SpreadImageName(28, 14), "2800.jpg");
    // The cover uses 0000.jpg, which no spread name can be, since every spread has at least one
    // nonzero page number.
    EXPECT_STREQ(kCoverImageName, "0000.jpg");
}

}  // namespace
}  // namespace fl
