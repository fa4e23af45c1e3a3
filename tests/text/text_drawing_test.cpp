/*
 * Tests the text drawing helpers: point-to-pixel font heights, the shared scratch surface's user
 * count and growth, vertical centring, equality of the screen and print paths, clipping of scaled
 * and offset drawing, and the dialog's text limits. Tests that draw use the fixture, which sets
 * the font alias file once per suite and holds a scratch user for each test. The plain TEST cases
 * handle users themselves, and the Limits test sets the alias file itself.
 */
#include "editor/text/TextDrawing.h"

#include "tests/support/test_support.h"
#include "tests/text/text_test_util.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace fl {
namespace {

using test::Gothic;
using test::Sjis;
using test::White;

// Each AddUser in SetUp is paired with a RemoveUser in TearDown, so the count is back to zero for
// tests that expect no surface at the start.
class TextDrawingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::SetFontAliasFile(test::ProgramDir() + "/fonts.conf"); }
    void SetUp() override { TextScratch::AddUser(); }
    void TearDown() override { TextScratch::RemoveUser(); }
};

// Every expected height matches points × 10 × resolution ÷ dpi rounded toward zero, e.g.
// 12·10·271/96 = 338.75 → 338. A dpi of 0 gives 0, and the extreme point sizes stay at the int
// limits.
TEST(TextDrawing, FontHeightForResolution) {
    struct Case { int points, dpi, resolution, height; };
    const Case cases[] = {{12, 96, 271, 338}, {12, 96, 260, 325}, {9, 120, 271, 203}, {400, 96, 96, 4000}, {12, 0, 271, 0},
                         {2147483647, 96, 271, 2147483647}, {-2147483647 - 1, 96, 271, -2147483647 - 1}};
    for (const Case& c : cases) EXPECT_EQ(FontHeightFor(c.points, c.dpi, c.resolution), c.height) << c.points;
}

// The surface exists only while there are users and starts 1 pixel wide. GrowTo keeps the larger
// size on each axis, so after 50×20 and then 10×40 the surface is 50×40. It returns null when
// there are no users.
TEST(TextDrawing, ScratchSurfaceLivesWithTheTextItemsAndOnlyGrows) {
    EXPECT_EQ(TextScratch::Surface(), nullptr);
    EXPECT_EQ(TextScratch::GrowTo(10, 10), nullptr);
    TextScratch::AddUser();
    ASSERT_NE(TextScratch::Surface(), nullptr);
    EXPECT_EQ(TextScratch::Surface()->Width(), 1);
    TextScratch::AddUser();
    EXPECT_EQ(TextScratch::GrowTo(50, 20)->Width(), 50);
    CDib* s = TextScratch::GrowTo(10, 40);
    EXPECT_EQ(s->Width(), 50);
    EXPECT_EQ(s->Height(), 40);
    EXPECT_EQ(TextScratch::GrowTo(5, 5), s);  // no new surface for a smaller request
    TextScratch::RemoveUser();
    EXPECT_NE(TextScratch::Surface(), nullptr);  // one text item is still alive
    TextScratch::RemoveUser();
    EXPECT_EQ(TextScratch::Surface(), nullptr);
    TextScratch::RemoveUser();  // more removals than users change nothing
    EXPECT_EQ(TextScratch::Users(), 0);
}

// For content 60 high in a box 100 high, the box shifts down by (100−60)/2 = 20 and keeps its
// height. For 140, the top moves up by 20 and the height becomes 140.
TEST(TextDrawing, CentreVertically) {
    EXPECT_EQ(CentreVertically({0, 10, 50, 110}, 60), (Rect{0, 30, 50, 130}));  // shorter: moved down
    EXPECT_EQ(CentreVertically({0, 10, 50, 110}, 100), (Rect{0, 10, 50, 110}));
    EXPECT_EQ(CentreVertically({0, 10, 50, 110}, 140), (Rect{0, -10, 50, 130}));  // taller: grown both ways
}

// The screen path at scale 1 and the page-image path give the same picture.
TEST_F(TextDrawingTest, ScreenAtScaleOneMatchesPrint) {
    // The diff loop covers all three bytes of every pixel. Counting inked bytes below 200 makes
    // sure two blank pictures cannot pass.
    for (bool vertical : {false, true}) {
        TextLayout layout;
        ASSERT_TRUE(layout.Set(96, Gothic(FontHeightFor(14, 96, 271), vertical), Sjis("写真と思い出\r\nＡＢＣ abc ｶﾅ")));
        layout.SetColour(0x002050C0);
        layout.SetCentred(vertical);
        Size s = layout.Measure();
        Size box{s.width + 20, s.height + 30};
        CDib screen = White(box.width, box.height), print = White(box.width, box.height);
        ASSERT_TRUE(DrawTextBlended(screen, layout, box, 1.0, 0x002050C0, 0, 0));
        RenderTextDirect(print, layout, {0, 0, box.width, box.height});
        int maxDiff = 0;
        long inked = 0;
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width * 3; ++x) {
                maxDiff = std::max(maxDiff, std::abs(screen.Row(y)[x] - print.Row(y)[x]));
                inked += print.Row(y)[x] < 200;
            }
        EXPECT_GT(inked, 500) << vertical;
        EXPECT_LE(maxDiff, 3) << vertical;  // rounding of the two blends only
    }
}

// Only the first byte of each pixel is checked for darkness.
TEST_F(TextDrawingTest, ScaledDrawingSkipsPixelsOutsideTheTarget) {
    TextLayout layout;
    ASSERT_TRUE(layout.Set(96, Gothic(600), Sjis("■■■■")));
    Size s = layout.Measure();
    CDib target = White(40, 40);
    // Half size, placed partly above and left of the target.
    ASSERT_TRUE(DrawTextBlended(target, layout, s, 0.5, 0, -20, -5));
    long dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) dark += target.Row(y)[x * 3] < 64;
    EXPECT_GT(dark, 200);
    // At a scale of 0.0001 nothing is left to draw, and a box of zero width likewise returns
    // false.
    EXPECT_FALSE(DrawTextBlended(target, layout, s, 0.0001, 0, 0, 0));  // nothing left to draw
    EXPECT_FALSE(DrawTextBlended(target, layout, {0, 10}, 1.0, 0, 0, 0));
}

// 512 characters pass and 513 give 6000. 6001 means even one line is taller than the limit, and
// 6002 means the text is too wide. The size is passed apart from the font, which is built with 0.
TEST(TextDialogChecks, Limits) {
    platform::SetFontAliasFile(test::ProgramDir() + "/fonts.conf");
    const platform::LogFont font = Gothic(0);
    struct Case { std::string text; int points; Size limit; int message; };
    const Case cases[] = {
        {std::string(513, 'a'), 9, {100000, 100000}, 6000},
        {std::string(512, 'a'), 9, {100000, 100000}, 0},
        {"", 12, {1500, 1500}, 0},
        {"x", 400, {100, 100}, 6001},             // even a space is too tall
        {std::string(200, 'W'), 48, {1500, 1500}, 6002},
        {Sjis("短い文"), 48, {1500, 1500}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckDialogText(c.text, font, c.points, 96, 260, c.limit), c.message) << c.text.size() << " " << c.points;
}

}  // namespace
}  // namespace fl
