// The format catalogue: codes, product types, the millimetre tables in pixels, spread names.
#include "model/BookFormat.h"

#include <gtest/gtest.h>

namespace fl {
namespace {

TEST(BookFormat, CodesAndProductTypes) {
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
        EXPECT_EQ(f->SpreadCount(), pages[i % 3] / 2 + 1);
        EXPECT_EQ(f->SizeKind(), i / 3 + 1);
        EXPECT_EQ(f->CoverResolution(), 260);
        EXPECT_EQ(f->PageResolution(), 271);
    }
    for (int bad : {-1, 9, 100}) {
        EXPECT_FALSE(CBookFormat::Create(bad));
        EXPECT_EQ(FormatCode(bad), "");
        EXPECT_EQ(ProductType(bad), "");
    }
    EXPECT_EQ(SizeCodeOfKind(1), "A4S");
    EXPECT_EQ(SizeCodeOfKind(3), "B5Q");
    EXPECT_EQ(SizeCodeOfKind(0), "");
    EXPECT_EQ(SizeCodeOfKind(4), "");
}

TEST(BookFormat, MillimetresToPixels) {
    struct Case { int mm; int resolution; int px; };
    const Case cases[] = {
        {0, 260, 0}, {407, 260, 4166}, {405, 260, 4146}, {287, 260, 2938}, {366, 271, 3905}, {183, 271, 1952},
        {3, 271, 32}, {1, 260, 10},
    };
    for (const Case& c : cases) EXPECT_EQ(MmToPixels(c.mm, c.resolution), c.px) << c.mm << " mm at " << c.resolution;

    std::shared_ptr<const CBookFormat> f2 = CBookFormat::Create(2);
    EXPECT_EQ(f2->CoverSheet().Width(), 4166);  // 407 mm at 260 ppi
    EXPECT_EQ(f2->Spine().left, MmToPixels(199, 260));
    EXPECT_EQ(f2->Spine().right, MmToPixels(208, 260));
    EXPECT_EQ(f2->FrontCover().right, MmToPixels(394, 260));
    std::shared_ptr<const CBookFormat> f4 = CBookFormat::Create(4);
    EXPECT_EQ(f4->Spread().right, MmToPixels(374, 271));
    EXPECT_EQ(f4->RightPage().right, MmToPixels(187, 271));
    EXPECT_EQ(f4->RightPageImageArea().left, MmToPixels(3, 271));
    EXPECT_EQ(f4->LeftPageImageArea().right, MmToPixels(184, 271));
    EXPECT_EQ(f4->PageLabelArea().top, MmToPixels(112, 271));
    std::shared_ptr<const CBookFormat> f8 = CBookFormat::Create(8);
    EXPECT_EQ(f8->BackLabelArea().left, MmToPixels(122, 260));
    EXPECT_EQ(f8->CoverArea().bottom, MmToPixels(198, 260));
}

TEST(BookFormat, SpreadImageNames) {
    const std::vector<std::string> twelve = {"0001.jpg", "0203.jpg", "0405.jpg", "0607.jpg",
                                             "0809.jpg", "1011.jpg", "1200.jpg"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(SpreadImageName(12, i), twelve[size_t(i)]);
    EXPECT_EQ(SpreadImageName(12, 7), "");
    EXPECT_EQ(SpreadImageName(12, -1), "");
    EXPECT_EQ(SpreadImageName(20, 6), "1213.jpg");
    EXPECT_EQ(SpreadImageName(20, 9), "1819.jpg");
    EXPECT_EQ(SpreadImageName(20, 10), "2000.jpg");
    EXPECT_EQ(SpreadImageName(28, 10), "2021.jpg");
    EXPECT_EQ(SpreadImageName(28, 13), "2627.jpg");
    EXPECT_EQ(SpreadImageName(28, 14), "2800.jpg");
    EXPECT_STREQ(kCoverImageName, "0000.jpg");
}

}  // namespace
}  // namespace fl
