// The editor controller: window-to-page conversion, canvas fitting, and feedback outlines
// that land exactly where the edit they preview puts the item.
#include "editor/CanvasEditor.h"

#include <gtest/gtest.h>

#include "imaging/Dib.h"
#include "tests/editor/EditorTestUtil.h"

namespace fl {
namespace {

std::string Str(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// An editor over one page, with its own undo history and modified flag.
class OnePageEditor : public CanvasEditor {
public:
    OnePageEditor() : CanvasEditor(kPageEditor) {
        page.SetGeometry(kHalfBoth, {0, 0, 4000, 3000});
        AttachBook(&undo, &modified);
    }
    CanvasPage* CurrentPage() override { return &page; }
    CanvasPage* FindPage(uint64_t id) override { return page.Id() == id ? &page : nullptr; }

    CanvasPage page;
    UndoHistory undo;
    CModifiedFlag modified;
};

// The bounding box of the red outline pixels of a layer; empty when there are none.
Rect RedBox(const PixelBuffer& layer) {
    Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = 0; y < layer.Height(); ++y)
        for (int x = 0; x < layer.Width(); ++x)
            if (test::ColourAt(layer, x, y) == 0x0000FF)
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
    return box.left == INT32_MAX ? Rect{} : box;
}

TEST(CanvasEditor, FitCanvas) {
    struct Case { Rect area; int reserved; Size surface; Rect pageArea; };
    const Case cases[] = {
        {{0, 0, 804, 404}, 0, {4000, 1000}, {2, 102, 802, 302}},
        {{0, 0, 804, 404}, 0, {1000, 1000}, {202, 2, 602, 402}},
        {{217, 86, 775, 506}, 30, {3905, 2786}, {225, 118, 766, 504}},
        {{0, 0, 3, 3}, 0, {100, 100}, {2, 2, 2, 2}},  // nothing left to show the page in
    };
    for (const Case& c : cases) {
        const CanvasFit fit = CanvasEditor::FitCanvas(c.area, c.reserved, c.surface);
        EXPECT_EQ(Str(fit.pageArea), Str(c.pageArea)) << Str(c.area);
        if (!fit.pageArea.IsEmpty()) {
            EXPECT_DOUBLE_EQ(fit.drawScale, double(c.pageArea.Width()) / c.surface.width);
            EXPECT_DOUBLE_EQ(fit.inputScale * fit.drawScale, 1.0);
        }
    }
}

// The menu's command numbers, written out: they are fixed by the menu resource, so a change of
// the constants behind them must show here.
TEST(CanvasEditor, StackingCommandNumbersNameTheirOperations) {
    struct Case {
        int id;
        const char* after;  // p3 selected in "p1 p2 p3 p4 p5"
    } cases[] = {
        {40002, "p1 p2 p4 p5 p3*"},  // bring to front
        {40003, "p1 p2 p4 p3* p5"},  // bring forward
        {40004, "p1 p3* p2 p4 p5"},  // send backward
        {40005, "p3* p1 p2 p4 p5"},  // send to back
        {40001, "p1 p2 p3* p4 p5"},
        {40006, "p1 p2 p3* p4 p5"},
    };
    for (const Case& c : cases) {
        OnePageEditor editor;
        test::Populate(editor.page, "p1 p2 p3* p4 p5");
        const bool moved = std::string(c.after) != "p1 p2 p3* p4 p5";
        EXPECT_EQ(editor.StackingCommand(c.id), moved) << c.id;
        EXPECT_EQ(test::Describe(editor.page), c.after) << c.id;
        EXPECT_EQ(editor.undo.CanUndo(), moved) << c.id;
        EXPECT_EQ(editor.modified.IsModified(), moved) << c.id;
    }
}

TEST(CanvasEditor, WindowPixelsBecomePageUnits) {
    OnePageEditor editor;
    editor.SetDisplayScale(2.5);
    EXPECT_DOUBLE_EQ(editor.DrawScale(), 0.4);
    EXPECT_EQ(editor.ToPage({10, -3}), (Point{25, -7}));
    editor.page.AppendItem(std::make_unique<test::BoxItem>(kPhotoKind, Rect{100, 100, 600, 600}, "p1"));
    editor.page.AppendItem(std::make_unique<test::BoxItem>(kTextKind, Rect{1000, 1000, 1200, 1100}, "t1"));
    // Handles are 5 window pixels wide: 12 page units here.
    EXPECT_EQ(editor.HitTest({45, 45}).code, kHitTopLeft);  // page (112, 112)
    EXPECT_EQ(editor.HitTest({46, 46}).code, kHitBody);     // page (115, 115)
    EXPECT_EQ(editor.TextItemAt({410, 410}), 1);
    EXPECT_EQ(editor.TextItemAt({100, 100}), -1);
    EXPECT_EQ(editor.TextItemAt({1000, 1000}), -1);

    editor.page.ItemAt(0)->SetSelected(true);
    ASSERT_TRUE(editor.MoveSelected({10, 4}, 0));
    EXPECT_EQ(Str(editor.page.ItemAt(0)->PlacementRect()), Str({125, 110, 625, 610}));
    EXPECT_TRUE(editor.modified.IsModified());
    EXPECT_TRUE(editor.undo.CanUndo());
    editor.SetDisplayScale(0);
    EXPECT_DOUBLE_EQ(editor.InputScale(), 2.5);
}

TEST(CanvasEditor, FeedbackOutlinesMatchTheEdits) {
    struct Case { bool resize; int code; Point from; Point to; int grid; };
    const Case cases[] = {
        {false, kHitBody, {0, 0}, {20, 10}, 0},
        {false, kHitBody, {0, 0}, {27, -13}, 50},
        {false, kHitBody, {0, 0}, {5000, 0}, 0},     // clamped at the page edge
        {true, kHitBottomRight, {0, 0}, {30, 10}, 0},
        {true, kHitLeft, {0, 0}, {-17, 0}, 100},
        {true, kHitTop, {0, 0}, {0, 400}, 0},        // stops at the minimum size
    };
    for (const Case& c : cases) {
        OnePageEditor editor;
        editor.SetDisplayScale(4.0);
        editor.page.AppendItem(std::make_unique<test::BoxItem>(kPhotoKind, Rect{400, 400, 1200, 1000}, "p1"));
        editor.page.ItemAt(0)->SetSelected(true);
        CDib colour, mask;
        const RgbQuad palette[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
        ASSERT_TRUE(colour.Create(1100, -800, 24));
        ASSERT_TRUE(mask.Create(1100, -800, 1, palette));
        if (c.resize) {
            editor.DrawResizeFeedback(colour, mask, c.code, c.from, c.to, c.grid);
            ASSERT_EQ(editor.ResizeSelected(c.code, c.from, c.to, c.grid), 0);
        } else {
            editor.DrawMoveFeedback(colour, mask, {c.to.x - c.from.x, c.to.y - c.from.y}, c.grid);
            ASSERT_TRUE(editor.MoveSelected({c.to.x - c.from.x, c.to.y - c.from.y}, c.grid));
        }
        const Rect drawn = RedBox(colour);
        EXPECT_EQ(Str(drawn), Str(ScaleRect(editor.page.ItemAt(0)->GetRect(), editor.DrawScale())))
            << "code " << c.code << " to " << c.to.x << "," << c.to.y;

        CDib selectionColour, selectionMask;
        ASSERT_TRUE(selectionColour.Create(1100, -800, 24));
        ASSERT_TRUE(selectionMask.Create(1100, -800, 1, palette));
        editor.DrawSelection(selectionColour, selectionMask);
        EXPECT_EQ(Str(RedBox(selectionColour)), Str(drawn));
    }
}

}  // namespace
}  // namespace fl
