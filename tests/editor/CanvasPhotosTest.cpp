// Page operations that need real pictures: adding photos in a cascade, fitting them into
// layout frames, the trim source, background painting and the selection outlines.
#include "editor/CanvasPage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/PhotoItem.h"
#include "imaging/Dib.h"
#include "tests/editor/EditorTestUtil.h"
#include "tests/support/test_support.h"

namespace fl {
namespace {

// Formats a rectangle as "(left,top,right,bottom)", so a failed comparison prints all four
// coordinates at once.
std::string Str(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Each test gets its own temporary directory, and the photo context copies into its "Temp"
// subdirectory, whose entries the cascade test counts after adding photos.
class CanvasPhotosTest : public ::testing::Test {
protected:
    CanvasPhotosTest() {
        std::filesystem::create_directory(temp / "Temp");
        context.tempFolder = temp / "Temp";
    }

    // Writes n BMP files named p0 to p(n-1), each with seed i + 1 so that no two pictures are
    // equal. A second call in the same test overwrites the earlier files of the same names. EXPECT
    // is used rather than ASSERT because gtest's fatal assertions need a function returning void.
    std::vector<std::string> Pictures(int n, int w, int h) {
        std::vector<std::string> paths;
        for (int i = 0; i < n; ++i) {
            paths.push_back(temp / ("p" + std::to_string(i) + ".bmp"));
            EXPECT_TRUE(test::WriteBmp(paths.back(), test::MakeImage(w, h, uint32_t(i + 1))));
        }
        return paths;
    }

    test::TempDir temp;
    PhotoContext context;
};

TEST_F(CanvasPhotosTest, AddPhotosCascadesAndRestartsAtTheCorner) {
    CanvasPage page;
    // The geometry covers the whole spread from -800 to 800, and kHalfRight leaves the page at x 0
    // to 800, where the cascade starts.
    page.SetGeometry(kHalfRight, {-800, 0, 800, 600});  // the page is (0, 0)-(800, 600)
    page.AppendItem(std::make_unique<test::BoxItem>(kTextKind, Rect{0, 0, 100, 100}, "t1"));
    std::vector<std::string> files = Pictures(6, 200, 150);
    // The missing file at index 2 adds nothing, and the next picture takes the very next cascade
    // step, so 6 of the 7 paths are added.
    files.insert(files.begin() + 2, temp / "missing.jpg");  // skipped without moving on

    EXPECT_EQ(page.AddPhotos(files, context), 6);
    ASSERT_EQ(page.ItemCount(), 7u);
    // Each photo is 200 x 150, and each step moves 100 right and 100 down. The sixth step would
    // give (500, 500)-(700, 650), whose bottom passes 600, so it restarts at (0, 0).
    const Rect expected[] = {{0, 0, 200, 150},       {100, 100, 300, 250}, {200, 200, 400, 350},
                             {300, 300, 500, 450},   {400, 400, 600, 550},
                             {0, 0, 200, 150}};       // (500, 500) would leave the page
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(page.ItemAt(i)->Kind(), kPhotoKind);
        EXPECT_EQ(Str(page.ItemAt(i)->PlacementRect()), Str(expected[i])) << i;
    }
    // The text item appended first is now last, after all six photos.
    EXPECT_EQ(page.ItemAt(6)->Kind(), kTextKind);  // photos go under the text
    // One file per added photo lands in the temporary folder, and none for the missing one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(context.tempFolder), {}), 6);

    // A photo larger than the page sits at its corner, and the next one restarts after it.
    CanvasPage small;
    // A 200 x 200 page at (50, 50): the 300 x 300 pictures keep their size rather than being
    // shrunk, and both sit at the page corner.
    small.SetGeometry(kHalfBoth, {50, 50, 250, 250});
    EXPECT_EQ(small.AddPhotos(Pictures(2, 300, 300), context), 2);
    EXPECT_EQ(Str(small.ItemAt(0)->PlacementRect()), Str({50, 50, 350, 350}));
    EXPECT_EQ(Str(small.ItemAt(1)->PlacementRect()), Str({50, 50, 350, 350}));
}

TEST_F(CanvasPhotosTest, FitPhotosToFrames) {
    CanvasPage page;
    // Frames are given relative to the page, and the right page begins at x 500, so frame (0, 0,
    // 100, 100) becomes (500, 0, 600, 100) on the spread.
    page.SetGeometry(kHalfRight, {0, 0, 1000, 800});  // frames of the first page are for the right page
    page.AddPhotos(Pictures(3, 200, 100), context);
    page.AppendItem(std::make_unique<test::BoxItem>(kTextKind, Rect{0, 0, 100, 100}, "t1"));
    const Rect third = page.ItemAt(2)->PlacementRect();

    // Two frames for three photos, so the third photo keeps its cascade placement while the result
    // still holds all three old placements.
    const std::vector<Rect> old = page.FitPhotosToFrames({{0, 0, 100, 100}, {100, 100, 300, 200}});
    ASSERT_EQ(old.size(), 3u);  // every photo's placement, for undo
    // The second photo's cascade step is (600, 100)-(800, 200), which is exactly its frame, so its
    // old and new rectangles match.
    EXPECT_EQ(Str(old[1]), Str({600, 100, 800, 200}));
    // The 200 x 100 photo fits the 100 x 100 frame at 100 x 50 and is centred vertically: 25 above
    // and 25 below.
    EXPECT_EQ(Str(page.ItemAt(0)->GetRect()), Str({500, 25, 600, 75}));
    EXPECT_EQ(Str(page.ItemAt(1)->GetRect()), Str({600, 100, 800, 200}));
    EXPECT_EQ(Str(page.ItemAt(2)->PlacementRect()), Str(third));  // no frame for it
    EXPECT_EQ(Str(page.ItemAt(3)->PlacementRect()), Str({0, 0, 100, 100}));

    // No frames, or a page with no photos, gives an empty list of old placements.
    EXPECT_TRUE(page.FitPhotosToFrames({}).empty());
    CanvasPage none;
    EXPECT_TRUE(none.FitPhotosToFrames({{0, 0, 100, 100}}).empty());
}

TEST_F(CanvasPhotosTest, TrimSourceAndSetTrim) {
    CanvasPage page;
    page.SetGeometry(kHalfBoth, {0, 0, 2000, 2000});
    page.AddPhotos(Pictures(2, 400, 200), context);
    CDib whole;
    TrimSource source;
    Rect old;
    // With nothing selected there is no trim source, and SetTrim returns -1.
    EXPECT_FALSE(page.GetTrimSource(whole, source));
    EXPECT_EQ(page.SetTrim({0, 0, 100, 100}, old), -1);

    page.ItemAt(1)->SetSelected(true);
    ASSERT_TRUE(page.GetTrimSource(whole, source));
    EXPECT_EQ(whole.Width(), 400);
    EXPECT_EQ(Str(source.crop), Str({0, 0, 400, 200}));
    // The visible rectangle is the second cascade step, (100, 100), at the picture's own size of
    // 400 x 200.
    EXPECT_EQ(Str(source.visible), Str({100, 100, 500, 300}));
    EXPECT_EQ(source.minimum, (Size{100, 100}));

    // The return value 1 is the index of the selected photo.
    EXPECT_EQ(page.SetTrim({50, 20, 250, 120}, old), 1);
    EXPECT_EQ(Str(old), Str({0, 0, 400, 200}));
    // At scale 1 the new origin is the visible origin plus the crop origin: (100 + 50, 100 + 20).
    // The size is the crop's size, 200 x 100.
    EXPECT_EQ(Str(page.ItemAt(1)->GetRect()), Str({150, 120, 350, 220}));  // scale and origin kept
    EXPECT_EQ(page.SetTrim({500, 500, 600, 600}, old), -1);                // outside the image
}

TEST_F(CanvasPhotosTest, BackgroundOfEachHalfMode) {
    // Colours are 0x00BBGGRR, so 0x0000FF is red.
    const uint32_t red = 0x0000FF, white = 0xFFFFFF, black = 0;
    struct Case { int mode; uint32_t left; uint32_t right; };
    const Case cases[] = {
        {kHalfRight, white, red},
        {kHalfBoth, red, red},
        {kHalfLeft, red, white},
        {kHalfCover, red, red},
    };
    for (const Case& c : cases) {
        CanvasPage page(c.mode);
        page.SetBackgroundColour(red);
        Image24 target = test::MakeSolidImage(120, 60, black);
        // The target rectangle is 100 wide, from x 10 to 110. The samples at x 20 and x 100 fall
        // in its left and right halves.
        page.DrawBackground(target, {10, 5, 110, 55}, true);
        EXPECT_EQ(test::ColourAt(target, 20, 30), c.left) << c.mode;
        EXPECT_EQ(test::ColourAt(target, 100, 30), c.right) << c.mode;
        // Pixels outside the target rectangle keep the black they started with.
        EXPECT_EQ(test::ColourAt(target, 5, 30), black) << "outside the target rect";
        EXPECT_EQ(test::ColourAt(target, 115, 58), black);
    }
}

TEST_F(CanvasPhotosTest, BackgroundPicture) {
    const std::string picture = temp / "bk.jpg";
    ASSERT_TRUE(test::WriteJpeg(picture, test::MakeSolidImage(800, 400, 0x2060A0)));
    // Screen and non-screen drawing are both checked and must give the same result.
    for (bool forScreen : {true, false}) {
        CanvasPage page(kHalfRight);
        page.SetBackgroundColour(0x0000FF);
        page.SetBackground({"set", 2, picture});
        Image24 target = test::MakeSolidImage(200, 100, 0);
        page.DrawBackground(target, {0, 0, 200, 100}, forScreen);
        // kHalfRight leaves the left half white even though a picture and a colour are set.
        EXPECT_EQ(test::ColourAt(target, 50, 50), 0xFFFFFFu);
        const uint8_t* p = test::PixelAt(target, 150, 50);
        // PixelAt gives blue, green and red, so 0x2060A0 appears as 0x20, 0x60 and 0xA0. The
        // tolerance of 3 allows for JPEG loss.
        EXPECT_NEAR(p[0], 0x20, 3);
        EXPECT_NEAR(p[1], 0x60, 3);
        EXPECT_NEAR(p[2], 0xA0, 3);
    }
    // A picture that cannot be read leaves the page in its colour.
    CanvasPage page(kHalfBoth);
    page.SetBackgroundColour(0x0000FF);
    page.SetBackground({"set", 2, temp / "gone.jpg"});
    Image24 target = test::MakeSolidImage(20, 10, 0);
    page.DrawBackground(target, {0, 0, 20, 10}, true);
    EXPECT_EQ(test::ColourAt(target, 10, 5), 0x0000FFu);
}

TEST(TrackOutline, RedOutlineAndBlackMask) {
    CDib colour, mask;
    ASSERT_TRUE(colour.Create(10, -8, 24));
    const RgbQuad palette[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
    // Palette index 0 is white and index 1 is black, so a set mask bit marks a pixel of the
    // outline.
    ASSERT_TRUE(mask.Create(10, -8, 1, palette));
    // Right and bottom are exclusive: the outline covers x 2 to 5 and y 2 to 4.
    PageItem::DrawTrackRect(colour, mask, {2, 2, 6, 5});
    // Only the outline's right column x 0 and its bottom row y 0 reach the bitmap, and they meet
    // at the single pixel (0, 0).
    PageItem::DrawTrackRect(colour, mask, {-3, -3, 1, 1});  // clipped at the corner
    // Reads the 1-bit mask with the most significant bit first: x 10 is in byte 1, at shift 7 - 2
    // = 5.
    auto maskBit = [&mask](int x, int y) { return (mask.Row(y)[x >> 3] >> (7 - (x & 7))) & 1; };
    std::string drawn;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool red = test::ColourAt(colour, x, y) == 0x0000FF;
            // Every red pixel must have a set mask bit, and every set mask bit must have a red
            // pixel.
            EXPECT_EQ(red, maskBit(x, y) == 1) << x << "," << y;
            drawn += red ? '#' : '.';
        }
        drawn += '\n';
    }
    EXPECT_EQ(drawn,
              "#.........\n"
              "..........\n"
              "..####....\n"
              "..#..#....\n"
              "..####....\n"
              "..........\n"
              "..........\n"
              "..........\n");
}

}  // namespace
}  // namespace fl
