// Painting at output resolution: photos decoded reduced stay close to the full-size path,
// photos prepared side by side keep their stacking order, a broken photo is skipped.
#include "render/SurfacePainter.h"

#include <gtest/gtest.h>

#include "editor/PhotoItem.h"
#include "imaging/Dib.h"
#include "render/PixelView.h"
#include "render/PrintPhoto.h"
#include "tests/render/RenderTestUtil.h"

namespace fl {
namespace {

TEST(PrintPhoto, ChoosesTheLargestReductionThatStillShrinks) {
    struct Case {
        Size image;
        Rect crop;
        Size dest;
        int reduction;
    };
    const Case cases[] = {
        {{4000, 3000}, {0, 0, 4000, 3000}, {2000, 1500}, 1},  // exactly half
        {{4000, 3000}, {0, 0, 4000, 3000}, {2001, 1500}, 0},  // a little more than half
        {{4000, 3000}, {0, 0, 4000, 3000}, {2000, 1501}, 0},
        {{4000, 3000}, {0, 0, 4000, 3000}, {1000, 750}, 2},
        {{4000, 3000}, {0, 0, 4000, 3000}, {999, 749}, 2},
        {{4000, 3000}, {0, 0, 4000, 3000}, {100, 75}, 3},     // never below an eighth
        {{4000, 3000}, {0, 0, 4000, 3000}, {4000, 3000}, 0},
        {{4000, 3000}, {0, 0, 4000, 3000}, {8000, 6000}, 0},  // enlarged
        {{4000, 3000}, {1000, 1000, 2000, 1600}, {500, 300}, 1},  // the crop decides
        {{4000, 3000}, {1000, 1000, 2000, 1600}, {501, 300}, 0},
        {{1001, 999}, {0, 0, 1001, 999}, {126, 125}, 3},      // sizes round up when reduced
        {{0, 0}, {0, 0, 0, 0}, {10, 10}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintPhoto::ChooseReduction(c.image.width, c.image.height, c.crop, c.dest), c.reduction)
            << c.image.width << "x" << c.image.height << " to " << c.dest.width << "x" << c.dest.height;
    }
}

// The same photo drawn by the item itself (full-size decode) and by PrintPhoto (decoded
// reduced) at sizes from a half to a ninth, straight and turned.
TEST(PrintPhoto, ShrinkOnLoadStaysWithinToleranceOfTheFullSizePath) {
    test::TempDir dir;
    const std::string path = dir / "photo.jpg";
    // A photograph's mix of smooth areas and fine detail, by ImageMagick.
    ASSERT_EQ(test::RunCommand(std::string(test::kConvert) + " -seed 7 -size 1600x1200 plasma:fractal -quality 92 " +
                               test::ShellQuote(path)),
              0);
    struct Case {
        int width;  // on the page; the height follows the aspect
        int angle;
        int reduction;
    };
    const Case cases[] = {{800, 0, 1}, {533, 0, 1}, {400, 90, 2}, {300, 15, 2}, {177, 0, 3}, {640, 200, 1}};
    PhotoItem photo;
    ASSERT_EQ(photo.Load(path, PhotoFileUse::kUseInPlace, {"", 64}), PhotoItem::kLoaded);
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width) + " angle " + std::to_string(c.angle));
        photo.SetAngle(c.angle);
        photo.FitToFrame({50, 40, 50 + c.width, 40 + c.width});
        CDib full, reduced;
        ASSERT_TRUE(full.Create(1000, -1000, 24));
        ASSERT_TRUE(reduced.Create(1000, -1000, 24));
        photo.Render(full, false);
        PrintPhoto print;
        ASSERT_TRUE(print.Prepare(photo, {1000, 1000}));
        EXPECT_EQ(print.Reduction(), c.reduction);
        print.Blit(reduced);
        const Rect shown = IntersectRect(photo.GetRect(), {0, 0, 1000, 1000});
        const PixelView fullShown(full, shown), reducedShown(reduced, shown);
        EXPECT_LE(test::MeanDifference(fullShown, reducedShown), PrintPhoto::kReducedMeanTolerance);
        EXPECT_LE(test::MaxDifference(fullShown, reducedShown), PrintPhoto::kReducedPixelTolerance);

        // Without the reduction PrintPhoto is the item's own rendering, pixel for pixel.
        CDib same;
        ASSERT_TRUE(same.Create(1000, -1000, 24));
        ASSERT_TRUE(print.Prepare(photo, {1000, 1000}, false));
        print.Blit(same);
        EXPECT_EQ(test::MaxDifference(full, same), 0);
    }
}

class Painting : public ::testing::Test {
protected:
    void SetUp() override {
        test::UseProgramFonts();
        book_.SetFormat(3);  // A5W: spreads of 3992 x 1494
        const uint32_t colours[] = {0x2020E0, 0x20E020, 0xE02020, 0x20E0E0};
        for (int i = 0; i < 4; ++i) {
            files_.push_back(dir_ / ("photo" + std::to_string(i) + ".jpg"));
            test::MakeSolidPhoto(files_.back(), 120, 90, colours[i]);
        }
    }

    test::TempDir dir_;
    CBook book_;
    std::vector<std::string> files_;
};

TEST_F(Painting, PhotosPreparedSideBySideKeepTheirStackingOrder) {
    CanvasPage& page = *book_.Pages().SpreadAt(1);
    page.SetBackgroundColour(0x808080);
    // Three photos each overlapping the one below, a fourth alone, a text over them all.
    test::PlacePhoto(page, files_[0], {100, 100, 1300, 1000});
    test::PlacePhoto(page, files_[1], {700, 400, 1900, 1300});
    test::PlacePhoto(page, files_[2], {1300, 200, 2500, 1100});
    test::PlacePhoto(page, files_[3], {3000, 100, 3800, 700});
    const int text = page.AddText(test::TextOf("重ねて", 60));
    page.ItemAt(text)->Offset(800 - page.ItemAt(text)->PlacementRect().left, 450 - page.ItemAt(text)->PlacementRect().top);

    SurfacePainter painter(book_);
    const Size size = painter.SpreadSize();
    CDib together, alone;
    ASSERT_TRUE(together.Create(size.width, -size.height, 24));
    ASSERT_TRUE(alone.Create(size.width, -size.height, 24));
    ASSERT_TRUE(painter.PaintSpread(1, together, false));
    painter.SetParallel(false);
    ASSERT_TRUE(painter.PaintSpread(1, alone, false));
    EXPECT_EQ(test::MaxDifference(together, alone), 0);

    // Where two photos overlap the later one shows; the text lies over the photos.
    EXPECT_LE(test::ColourDistance(together, 200, 800, 0x2020E0), 4);
    EXPECT_LE(test::ColourDistance(together, 1000, 900, 0x20E020), 4);  // 1 over 0
    EXPECT_LE(test::ColourDistance(together, 1500, 700, 0xE02020), 4);  // 2 over 1
    EXPECT_LE(test::ColourDistance(together, 3400, 400, 0x20E0E0), 4);
    EXPECT_EQ(test::ColourAt(together, 2000, 1400), 0x808080u);
    EXPECT_TRUE(test::HasDarkPixel(together, page.ItemAt(text)->PlacementRect(), 60));
}

TEST_F(Painting, APhotoThatCannotBeDecodedIsSkipped) {
    CanvasPage& page = *book_.Pages().SpreadAt(2);
    page.SetBackgroundColour(0x30C0C0);
    test::PlacePhoto(page, files_[0], {100, 100, 1300, 1000});
    test::PlacePhoto(page, files_[1], {2000, 100, 3200, 1000});
    // The first photo's file is damaged after it was placed.
    test::WriteAll(files_[0], test::ReadAll(files_[0]).substr(0, 200));

    SurfacePainter painter(book_);
    CDib surface;
    ASSERT_TRUE(surface.Create(painter.SpreadSize().width, -painter.SpreadSize().height, 24));
    ASSERT_TRUE(painter.PaintSpread(2, surface, false));
    EXPECT_EQ(test::ColourAt(surface, 700, 500), 0x30C0C0u);
    EXPECT_LE(test::ColourDistance(surface, 2600, 500, 0x20E020), 4);
    EXPECT_FALSE(painter.PaintSpread(book_.Pages().SpreadCount(), surface, false));
}

}  // namespace
}  // namespace fl
