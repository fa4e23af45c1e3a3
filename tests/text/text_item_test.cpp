// Text items on real pages of a real book: fitting, adding and changing with undo, the
// spine title, and screen drawing against page rendering.
#include "editor/VerticalTextItem.h"
#include "editor/text/TextDrawing.h"
#include "model/Book.h"
#include "tests/support/test_support.h"
#include "tests/text/text_test_util.h"

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>

namespace fl {
namespace {

using test::Sjis;
using test::White;

class TextItemTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::SetFontAliasFile(test::ProgramDir() + "/fonts.conf"); }

    static TextProperties Props(const std::string& utf8, int size, uint32_t colour = 0, int align = 0) {
        TextProperties p;
        p.text = Sjis(utf8);
        p.font = DefaultTextFont();
        p.size = size;
        p.colour = colour;
        p.alignment = align;
        return p;
    }
};

TEST_F(TextItemTest, HorizontalBoxFollowsTheTextAndKeepsItsCorner) {
    TextItem item;
    item.SetProperties(Props("思い出", 12));
    item.SetRect({100, 200, 101, 201});
    item.FitToText(false);
    // 12 points at the page resolution: an em of 12 × 271 / 72 = 45 pixels.
    EXPECT_EQ(item.PlacementRect().left, 100);
    EXPECT_EQ(item.PlacementRect().top, 200);
    EXPECT_NEAR(item.PlacementRect().Width(), 3 * 45, 3);
    const Rect small = item.PlacementRect();

    item.SetProperties(Props("思い出", 24));
    item.FitToText(false);
    EXPECT_EQ(item.PlacementRect().left, 100);
    EXPECT_EQ(item.PlacementRect().top, 200);
    EXPECT_NEAR(item.PlacementRect().Width(), 2 * small.Width(), 4);
    EXPECT_NEAR(item.PlacementRect().Height(), 2 * small.Height(), 4);

    item.FitToText(true);  // the cover is laid out at 260 pixels per inch
    EXPECT_LT(item.PlacementRect().Width(), 2 * small.Width() - 2);
}

TEST_F(TextItemTest, VerticalTextIsCentredInItsBox) {
    VerticalTextItem item;
    item.SetProperties(Props("縦書き\r\nです", 20));
    item.SetRect({1000, 500, 1400, 1500});
    item.FitToText(false);
    const Rect& b = item.TextBounds();
    EXPECT_EQ(item.PlacementRect(), (Rect{1000, 500, 1400, 1500}));  // the box stays
    EXPECT_EQ(b.Width() % 2, 0);                                    // two equal columns
    EXPECT_NEAR((b.left + b.right) / 2, 1200, 1);
    EXPECT_NEAR((b.top + b.bottom) / 2, 1000, 1);
    EXPECT_NEAR(b.Height(), 3 * 20 * 271 / 72, 3);
}

TEST_F(TextItemTest, ScratchSurfaceLivesWithTheItems) {
    EXPECT_EQ(TextScratch::Users(), 0);
    {
        TextItem a;
        VerticalTextItem b;
        EXPECT_EQ(TextScratch::Users(), 2);
        EXPECT_NE(TextScratch::Surface(), nullptr);
    }
    EXPECT_EQ(TextScratch::Users(), 0);
    EXPECT_EQ(TextScratch::Surface(), nullptr);
}

TEST_F(TextItemTest, AddAndModifyTextWithUndo) {
    CBook book;
    ASSERT_TRUE(book.NewBook(0));
    CPageSet& pages = book.Pages();
    ASSERT_TRUE(pages.GoNext());
    CanvasPage* page = pages.CurrentPage();
    ASSERT_NE(page, nullptr);
    const Rect pageRect = page->PageRect();

    int index = pages.AddText(Props("旅の記録", 18, 0x00336699));
    ASSERT_GE(index, 0);
    auto* item = dynamic_cast<TextItem*>(page->ItemAt(index));
    ASSERT_NE(item, nullptr);
    const Rect box = item->PlacementRect();
    EXPECT_GT(box.Width(), 0);
    // Centred in the page rectangle by integer halves.
    EXPECT_EQ(box.left, (pageRect.left + pageRect.right) / 2 - box.Width() / 2);
    EXPECT_EQ(box.top, (pageRect.top + pageRect.bottom) / 2 - box.Height() / 2);
    EXPECT_TRUE(book.IsModified());

    ASSERT_TRUE(pages.ModifyText(index, Props("旅の記録\r\n二〇二六年夏", 30, 0x000000FF, 1)));
    EXPECT_EQ(item->PlacementRect().left, box.left);  // the corner stays, the box grows
    EXPECT_GT(item->PlacementRect().Height(), 2 * box.Height());
    ASSERT_TRUE(book.Undo());
    EXPECT_EQ(item->Properties(), Props("旅の記録", 18, 0x00336699));
    EXPECT_EQ(item->PlacementRect(), box);
}

TEST_F(TextItemTest, SpineTitleIsCentredInTheSpine) {
    CBook book;
    ASSERT_TRUE(book.NewBook(0));
    CCoverPart& cover = book.Cover();
    ASSERT_TRUE(cover.SetSpineTitle(Props("家族の写真集", 14)));
    const VerticalTextItem* title = cover.SpineTitle();
    ASSERT_NE(title, nullptr);
    const Rect& spine = cover.Format()->Spine();
    EXPECT_EQ(title->PlacementRect(), spine);
    const Rect& b = title->TextBounds();
    EXPECT_NEAR((b.left + b.right) / 2, (spine.left + spine.right) / 2, 1);
    EXPECT_NEAR((b.top + b.bottom) / 2, (spine.top + spine.bottom) / 2, 1);
    EXPECT_NEAR(b.Height(), 6 * 14 * 260 / 72, 4);  // measured at the cover resolution
}

// Drawn for the screen at scale 1 and rendered for print, the page looks the same.
TEST_F(TextItemTest, ScreenDrawingAtScaleOneMatchesPrint) {
    TextItem h;
    h.SetProperties(Props("今日の一枚\r\n海辺にて", 16, 0x00A03020, 2));
    h.SetRect({20, 30, 21, 31});
    h.FitToText(false);
    VerticalTextItem v;
    v.SetProperties(Props("縦の見出し", 16, 0x00206020));
    v.SetRect({600, 20, 720, 600});
    v.FitToText(false);
    CDib screen = White(760, 640), print = White(760, 640);
    for (TextItem* item : {static_cast<TextItem*>(&h), static_cast<TextItem*>(&v)}) {
        item->Draw(screen, 1.0, false);
        item->Render(print, false);
    }
    int maxDiff = 0;
    long inked = 0;
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 760 * 3; ++x) {
            maxDiff = std::max(maxDiff, std::abs(screen.Row(y)[x] - print.Row(y)[x]));
            inked += print.Row(y)[x] < 160;
        }
    EXPECT_GT(inked, 2000);
    EXPECT_LE(maxDiff, 3);

    // At a quarter of the size the ink lands at the scaled box.
    CDib small = White(190, 160);
    h.Draw(small, 0.25, false);
    const Rect at = ScaleRect(h.PlacementRect(), 0.25);
    long inside = 0, outside = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 190; ++x) {
            bool ink = small.Row(y)[x * 3 + 2] < 250;
            bool in = x >= at.left && x < at.right && y >= at.top && y < at.bottom;
            (in ? inside : outside) += ink;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

// Texts and boxes that no dialog makes (a file can hold them): a 600 KB line at 2000 points is
// longer than the int range, boxes sit at its ends. Measuring saturates instead of wrapping
// around to a negative or zero size, and drawing touches only the target's own pixels.
TEST_F(TextItemTest, ExtremeTextsAndBoxesStayDefined) {
    std::string longLine;
    for (int i = 0; i < 300000; ++i) longLine += Sjis("あ");
    const std::string word = Sjis("思い出\r\nです");
    struct Case {
        const char* name;
        const std::string* text;
        int size;
        Rect box;
    };
    const Case cases[] = {
        {"600 KB line, 2000 points", &longLine, 2000, {0, 0, 1, 1}},
        {"box at the top end", &word, 400, {INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX}},
        {"box at the bottom end", &word, 400, {INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 10}},
        {"whole int range", &word, 400, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
        {"inverted box", &word, 400, {INT_MAX, INT_MAX, INT_MIN, INT_MIN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool huge = c.text == &longLine;
        for (bool vertical : {false, true}) {
            std::unique_ptr<TextItem> item =
                vertical ? std::make_unique<VerticalTextItem>() : std::make_unique<TextItem>();
            TextProperties props = Props("", c.size);
            props.text = *c.text;
            item->SetProperties(props);
            item->SetRect(c.box);
            TextLayout layout;
            ASSERT_TRUE(item->MakeLayout(layout, false));
            const Size measured = layout.Measure();
            EXPECT_GT(measured.width, 0);
            EXPECT_GT(measured.height, 0);
            // The line runs across for horizontal text, down for vertical text.
            if (huge) {
                EXPECT_EQ(vertical ? measured.height : measured.width, INT_MAX);
            }
            CDib target = White(40, 30);
            item->Render(target, false);
            if (huge) continue;  // each further layout of 300000 characters only costs time
            item->FitToText(false);
            if (!vertical) {  // the horizontal box follows the text; the vertical one is the user's
                const Rect box = item->PlacementRect();
                EXPECT_GE(box.right, box.left);
                EXPECT_GE(box.bottom, box.top);
            }
            item->FitToText(true);
            item->Draw(target, 0.01, false);
            item->Draw(target, 1.0, true);
            if (c.box.left > 1000 || c.box.right < -1000) {
                long ink = 0;
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < 40 * 3; ++x) ink += target.Row(y)[x] != 0xFF;
                EXPECT_EQ(ink, 0) << "nothing of a far box reaches the target";
            }
        }
    }
}

}  // namespace
}  // namespace fl
