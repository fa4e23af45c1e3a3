// The trim view's arithmetic, and which dropped paths become photos.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "editor/DroppedFiles.h"
#include "editor/TrimGeometry.h"
#include "tests/support/test_support.h"

namespace fl {
namespace {

// Formats a rectangle as "(left,top,right,bottom)" so failing comparisons show all four edges.
std::string Str(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

TEST(TrimGeometry, LayoutAndMaps) {
    // A 536 x 406 control with an 8-pixel margin leaves 520 x 390, exactly 4:3, so the picture
    // fills it. Image x 1000 maps to 8 + 1000 * 520 / 4000 = 138 and y 2500 to 8 + 2500 * 390 /
    // 3000 = 333.
    const TrimGeometry g({0, 0, 536, 406}, 4000, 3000);
    EXPECT_EQ(Str(g.Shown()), Str({8, 8, 528, 398}));
    EXPECT_EQ(Str(g.ImageToControl(Rect{0, 0, 4000, 3000})), Str(g.Shown()));
    EXPECT_EQ(Str(g.ControlToImage(g.Shown())), Str({0, 0, 4000, 3000}));
    EXPECT_EQ(Str(g.ImageToControl(Rect{1000, 500, 3000, 2500})), Str({138, 73, 398, 333}));

    // Accepting the view unchanged gives the crop back up to the rounding of one control pixel.
    const Rect crops[] = {{1000, 500, 3000, 2500}, {1, 1, 3999, 2999}, {17, 2900, 30, 2999}, {0, 0, 7, 5}};
    // One control pixel is 4000 / 520 = 7.7 image pixels, so the tolerance of 4 is about half of
    // one; even the 7 x 5 crop, smaller than a control pixel, must stay non-empty.
    for (const Rect& crop : crops) {
        const Rect back = g.ControlToImage(g.ImageToControl(crop));
        EXPECT_NEAR(back.left, crop.left, 4) << Str(crop);
        EXPECT_NEAR(back.top, crop.top, 4) << Str(crop);
        EXPECT_NEAR(back.right, crop.right, 4) << Str(crop);
        EXPECT_NEAR(back.bottom, crop.bottom, 4) << Str(crop);
        EXPECT_FALSE(back.IsEmpty());
    }

    // A box thinner than one image pixel keeps one, inside the image.
    EXPECT_EQ(g.ControlToImage({100, 100, 100, 200}).Width(), 1);
    // A zero-width box on the right edge becomes the last image column, 3999 to 4000. Its top 100
    // maps to (100 - 8) * 3000 / 390 = 707.7, rounded to 708, and its bottom 200 to 1476.9,
    // rounded to 1477.
    EXPECT_EQ(Str(g.ControlToImage({528, 100, 528, 200})), Str({3999, 708, 4000, 1477}));
    EXPECT_EQ(Str(g.ControlToImage({100, 398, 200, 398})), Str({708, 2999, 1477, 3000}));

    // A tall picture is centred horizontally.
    const TrimGeometry tall({0, 0, 406, 536}, 300, 4000);
    EXPECT_EQ(Str(tall.Shown()), Str({183, 8, 222, 528}));
}

TEST(TrimGeometry, HitZones) {
    // Zones are bits: 1 left, 2 top, 4 right, 8 bottom, combined at corners; 16 is the interior
    // and 0 outside. Edge bands are three pixels deep (x 100 to 102, 197 to 199), and right and
    // bottom are exclusive, so 200 and 180 lie outside.
    const Rect box{100, 100, 200, 180};
    struct Case { Point p; int zones; };
    const Case cases[] = {
        {{99, 140}, 0},  {{200, 140}, 0}, {{150, 180}, 0},  {{150, 150}, 16},
        {{100, 140}, 1}, {{102, 140}, 1}, {{103, 140}, 16}, {{199, 140}, 4}, {{197, 140}, 4}, {{196, 140}, 16},
        {{150, 100}, 2}, {{150, 179}, 8}, {{100, 100}, 3},  {{199, 179}, 12}, {{199, 100}, 6}, {{100, 179}, 9},
    };
    for (const Case& c : cases) EXPECT_EQ(TrimGeometry::HitZone(box, c.p), c.zones) << c.p.x << "," << c.p.y;
}

TEST(TrimGeometry, DragsStayInsideTheShownImage) {
    const TrimGeometry g({0, 0, 536, 406}, 4000, 3000);  // shown (8, 8)-(528, 398)
    const Rect start{100, 100, 200, 180};
    // MoveBox keeps the size and stops at the shown image: moved 1000 right, the right edge stops
    // at 528 and the left at 428.
    EXPECT_EQ(Str(g.MoveBox(start, {30, -20})), Str({130, 80, 230, 160}));
    EXPECT_EQ(Str(g.MoveBox(start, {1000, 0})), Str({428, 100, 528, 180}));
    EXPECT_EQ(Str(g.MoveBox(start, {-500, -500})), Str({8, 8, 108, 88}));

    struct Case { int zones; Point delta; Size minimum; Rect out; };
    // Moving the left edge 80 to 180 would leave 20 wide, below the minimum 50, so it stops at
    // 150; a minimum larger than the shown image gives way to the image edge, and the move zone
    // leaves the box as it was.
    const Case cases[] = {
        {TrimGeometry::kZoneLeft, {80, 0}, {50, 50}, {150, 100, 200, 180}},
        {TrimGeometry::kZoneLeft, {-500, 0}, {50, 50}, {8, 100, 200, 180}},
        {TrimGeometry::kZoneTop, {0, 70}, {50, 50}, {100, 130, 200, 180}},
        {TrimGeometry::kZoneRight | TrimGeometry::kZoneBottom, {1000, 1000}, {50, 50}, {100, 100, 528, 398}},
        {TrimGeometry::kZoneRight, {-90, 0}, {50, 50}, {100, 100, 150, 180}},
        {TrimGeometry::kZoneRight, {0, 0}, {1000, 1000}, {100, 100, 528, 180}},  // minimum beyond the image
        {TrimGeometry::kZoneMove, {40, 40}, {50, 50}, {100, 100, 200, 180}},      // not a resize
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(g.ResizeBox(start, c.zones, c.delta, c.minimum)), Str(c.out)) << c.zones;
}

TEST(DroppedFiles, Extensions) {
    struct Case { const char* path; bool accepted; };
    // Case-insensitive jpg, jpeg, jpe and bmp, judged on the last path component only; ".bmp"
    // still counts, but "jpg" without a dot does not.
    const Case cases[] = {
        {"a.jpg", true},  {"a.JPG", true},   {"a.jpeg", true}, {"a.Jpe", true}, {"/x/y.bmp", true},
        {"a.txt", false}, {"a.jpgx", false}, {"jpg", false},   {"/x.jpg/y", false}, {"a.png", false},
        {".bmp", true},
    };
    for (const Case& c : cases) EXPECT_EQ(HasPictureExtension(c.path), c.accepted) << c.path;
}

TEST(DroppedFiles, FoldersGiveTheirDirectPicturesSortedByName) {
    test::TempDir temp;
    const std::string drop = temp / "drop", other = temp / "other";
    // A folder named like a picture, with a file inside it: neither is a direct picture of the
    // drop folder.
    std::filesystem::create_directories(drop + "/sub.jpg");
    std::filesystem::create_directories(other);
    for (const char* name : {"b.JPG", "a.bmp", "c.txt", "e.jpeg", "F.Jpe", "sub.jpg/d.jpg"})
        test::WriteAll(drop + "/" + name, "x");
    // A pipe with a picture name, which is left out.
    ASSERT_EQ(::mkfifo((drop + "/g.jpg").c_str(), 0600), 0);
    test::WriteAll(other + "/z.bmp", "x");
    test::WriteAll(other + "/y.txt", "x");

    // Given paths: a picture file, a folder, a text file, a missing file and an empty path; only
    // the existing picture and the folder's pictures come back.
    const std::vector<std::string> files =
        CollectDroppedPictures({other + "/z.bmp", drop, other + "/y.txt", temp / "missing.jpg", ""});
    // Names sort by byte value, so "F.Jpe" comes before "a.bmp"; z.bmp, given first, comes last.
    const std::vector<std::string> expected = {drop + "/F.Jpe", drop + "/a.bmp", drop + "/b.JPG", drop + "/e.jpeg",
                                               other + "/z.bmp"};
    EXPECT_EQ(files, expected);
}

}  // namespace
}  // namespace fl
