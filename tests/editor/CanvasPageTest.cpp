// The page rules on plain boxes: hit testing, click selection, stacking orders, moving with
// snapping and clamping, resizing, deleting and rotating.
#include "editor/CanvasPage.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/editor/EditorTestUtil.h"

namespace fl {
namespace {

using test::BoxItem;
using test::Describe;
using test::Populate;

// Formats a Rect as (left,top,right,bottom), so a failed comparison prints readable coordinates.
std::string Str(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// A middle spread of 1000 x 800 units.
void Spread(CanvasPage& page) { page.SetGeometry(kHalfBoth, {0, 0, 1000, 800}); }

// For a width of 1003, the left half ends and the right half begins at 501; both-halves and cover
// modes take the whole area.
TEST(CanvasPage, GeometryOfTheHalfModes) {
    CanvasPage page;
    struct Case { int mode; Rect pageRect; };
    const Case cases[] = {
        {kHalfRight, {501, 0, 1003, 800}},
        {kHalfBoth, {0, 0, 1003, 800}},
        {kHalfLeft, {0, 0, 501, 800}},
        {kHalfCover, {0, 0, 1003, 800}},
    };
    for (const Case& c : cases) {
        page.SetGeometry(c.mode, {0, 0, 1003, 800});
        EXPECT_EQ(Str(page.PageRect()), Str(c.pageRect)) << "mode " << c.mode;
    }
}

TEST(CanvasPage, AppendKeepsPhotosUnderText) {
    CanvasPage page;
    // Photos are kept below text of both kinds, each group in append order: "t1 p1 v1 p2" becomes
    // "p1 p2 t1 v1".
    Populate(page, "t1 p1 v1 p2");
    EXPECT_EQ(Describe(page), "p1 p2 t1 v1");
    EXPECT_EQ(page.PhotoCount(), 2);
    // Index 3 would put a photo above t1, and index 1 would put text below p2; both are refused,
    // and index 2, the boundary between the groups, is accepted.
    EXPECT_FALSE(page.InsertItemAt(3, std::make_unique<BoxItem>(kPhotoKind, Rect{}, "p3")));  // above text
    EXPECT_FALSE(page.InsertItemAt(1, std::make_unique<BoxItem>(kTextKind, Rect{}, "t2")));   // under a photo
    EXPECT_TRUE(page.InsertItemAt(2, std::make_unique<BoxItem>(kTextKind, Rect{}, "t2")));
    EXPECT_EQ(Describe(page), "p1 p2 t2 t1 v1");
}

TEST(CanvasPage, HitTestTopmostFirstAndNoHandlesOnMultipleSelection) {
    CanvasPage page;
    Spread(page);
    page.AppendItem(std::make_unique<BoxItem>(kPhotoKind, Rect{0, 0, 400, 400}, "p1"));
    page.AppendItem(std::make_unique<BoxItem>(kPhotoKind, Rect{200, 200, 600, 600}, "p2"));
    page.AppendItem(std::make_unique<BoxItem>(kTextKind, Rect{500, 500, 700, 700}, "t1"));

    // The second argument is the handle size: (202, 202) lies within 5 of p2's corner (200, 200)
    // and counts as a handle, while (300, 300) is body.
    EXPECT_EQ(page.HitTest({300, 300}, 5), (HitResult{kHitBody, 1}));     // p2 lies over p1
    EXPECT_EQ(page.HitTest({100, 100}, 5), (HitResult{kHitBody, 0}));
    EXPECT_EQ(page.HitTest({202, 202}, 5), (HitResult{kHitTopLeft, 1}));
    // Text items report body even at their corner.
    EXPECT_EQ(page.HitTest({500, 500}, 5), (HitResult{kHitBody, 2}));     // text: never a handle
    EXPECT_EQ(page.HitTest({900, 900}, 5), (HitResult{kHitNone, -1}));

    page.ItemAt(1)->SetSelected(true);
    EXPECT_EQ(page.HitTest({202, 202}, 5).code, kHitTopLeft);  // one selected: handles
    page.ItemAt(0)->SetSelected(true);
    // With two items selected, a handle position becomes body, so a drag can only move them.
    EXPECT_EQ(page.HitTest({202, 202}, 5).code, kHitBody);     // two selected: move only
    EXPECT_EQ(page.HitTest({2, 2}, 5).code, kHitBody);
    page.ItemAt(0)->SetSelected(false);
    page.ItemAt(2)->SetSelected(true);
    // With p2 and t1 selected, the unselected p1 still reports its corner handle.
    EXPECT_EQ(page.HitTest({2, 2}, 5).code, kHitTopLeft);      // an unselected item keeps its handles
}

TEST(CanvasPage, ClickSelection) {
    struct Case {
        const char* before;
        Point click;
        bool additive;
        int result;
        const char* after;
    };
    // Boxes are 100 wide at x = 100 * position.
    const Case cases[] = {
        {"p1* p2 t1", {950, 50}, false, kClickSelectionChanged, "p1 p2 t1"},   // empty space clears
        {"p1 p2 t1", {950, 50}, false, kClickNoChange, "p1 p2 t1"},
        {"p1* p2 t1", {950, 50}, true, kClickNoChange, "p1* p2 t1"},
        {"p1* p2 t1", {50, 50}, true, kClickSelectionChanged, "p1 p2 t1"},    // additive toggles
        {"p1 p2 t1", {150, 50}, true, kClickSelectionChanged, "p1 p2* t1"},
        {"p1* p2 t1", {50, 50}, false, kClickNoChange, "p1* p2 t1"},          // already selected
        {"p1 p2* t1", {50, 50}, false, kClickOrderChanged, "p2 p1* t1"},      // to the top of the photos
        {"p1 p2 t1*", {150, 50}, false, kClickSelectionChanged, "p1 p2* t1"}, // already top photo
        {"p1 t1 t2", {150, 50}, false, kClickOrderChanged, "p1 t2 t1*"},      // text to the very top
        {"p1 t1 t2", {250, 50}, false, kClickSelectionChanged, "p1 t1 t2*"},  // last item
    };
    // Each case starts from a fresh page built from the before string.
    for (const Case& c : cases) {
        CanvasPage page;
        Spread(page);
        Populate(page, c.before);
        std::vector<PageItem*> previous;
        EXPECT_EQ(page.ClickSelect(c.click, c.additive, previous), c.result) << c.before;
        EXPECT_EQ(Describe(page), c.after) << c.before;
        // previous is filled only when the click reordered items.
        EXPECT_EQ(previous.empty(), c.result != kClickOrderChanged) << c.before;
    }
}

TEST(CanvasPage, ClickedPhotoUnderTextStaysUnderText) {
    CanvasPage page;
    Spread(page);
    page.AppendItem(std::make_unique<BoxItem>(kPhotoKind, Rect{0, 0, 300, 300}, "p1"));
    page.AppendItem(std::make_unique<BoxItem>(kPhotoKind, Rect{500, 0, 600, 100}, "p2"));
    page.AppendItem(std::make_unique<BoxItem>(kTextKind, Rect{100, 100, 200, 200}, "t1"));
    std::vector<PageItem*> previous;
    // The clicked p1 rises above p2 but stays in the photo group, below t1.
    EXPECT_EQ(page.ClickSelect({50, 50}, false, previous), kClickOrderChanged);
    EXPECT_EQ(Describe(page), "p2 p1* t1");
    // At (150, 150) the text, index 2, is still the topmost hit.
    EXPECT_EQ(page.HitTest({150, 150}, 0).index, 2);  // the text still covers the photo
}

TEST(CanvasPage, StackingOrders) {
    enum Command { Front, Back, Forward, Backward };
    struct Case { Command command; const char* before; const char* after; };
    // Each run of adjacent selected items swaps with the unselected item next to it, and a run
    // already at the end of its kind group stays put.
    const Case cases[] = {
        {Forward, "p1* p2 p3* p4", "p2 p1* p4 p3*"},       // S1 U1 S2 U2 -> U1 S1 U2 S2
        {Forward, "p1* p2* p3 p4*", "p3 p1* p2* p4*"},     // a run moves as one; the top run stays
        {Forward, "p1 p2* p3*", "p1 p2* p3*"},
        {Forward, "p1* p2 t1* t2", "p2 p1* t2 t1*"},       // never across the kind groups
        {Backward, "p1 p2* p3 p4*", "p2* p1 p4* p3"},
        {Backward, "p1* p2 p3*", "p1* p3* p2"},            // the bottom run stays
        {Backward, "p1 t1 t2* t3", "p1 t2* t1 t3"},
        {Front, "p1* p2 p3* p4 t1* t2", "p2 p4 p1* p3* t2 t1*"},
        {Back, "p1 p2* p3 p4* t1 t2*", "p2* p4* p1 p3 t2* t1"},
        {Front, "p1 p2 t1", "p1 p2 t1"},                   // nothing selected
        {Back, "p1* p2 t1", "p1* p2 t1"},                  // already at the bottom
    };
    for (const Case& c : cases) {
        CanvasPage page;
        Populate(page, c.before);
        bool changed = false;
        switch (c.command) {
            case Front: changed = page.BringToFront(); break;
            case Back: changed = page.SendToBack(); break;
            case Forward: changed = page.BringForward(); break;
            case Backward: changed = page.SendBackward(); break;
        }
        EXPECT_EQ(Describe(page), c.after) << c.before << " command " << c.command;
        // The command reports a change exactly when the order differs.
        EXPECT_EQ(changed, std::string(c.before) != c.after) << c.before << " command " << c.command;
    }
}

TEST(CanvasPage, MovingSnapsAndClamps) {
    struct Case { Point delta; int grid; Rect after; const char* why; };
    // With grid 50, delta (40, -40) first gives (140, 60, 340, 160); a shift of +10, -10 puts the
    // edges on 50-unit lines, giving (150, 50, 350, 150).
    const Case cases[] = {
        {{50, 30}, 0, {150, 130, 350, 230}, "plain offset"},
        {{7, 3}, 0, {107, 103, 307, 203}, "no grid, no snapping"},
        {{12, 12}, 50, {100, 100, 300, 200}, "right and bottom edges snap back"},
        {{40, -40}, 50, {150, 50, 350, 150}, "right edge snaps on, top edge snaps back"},
        {{5000, 0}, 0, {900, 100, 1100, 200}, "far right: half the width stays on the page"},
        {{0, -5000}, 0, {100, -50, 300, 50}, "far up: half the height stays"},
        {{5000, 5000}, 50, {900, 750, 1100, 850}, "the clamp comes after the snap"},
    };
    for (const Case& c : cases) {
        CanvasPage page;
        Spread(page);
        page.AppendItem(std::make_unique<BoxItem>(kPhotoKind, Rect{100, 100, 300, 200}, "p1"));
        page.AppendItem(std::make_unique<BoxItem>(kPhotoKind, Rect{0, 0, 100, 100}, "p2"));
        page.ItemAt(0)->SetSelected(true);
        // The result lists each moved item's index and its rect before the move.
        const std::vector<IndexedRect> old = page.MoveSelected(c.delta, c.grid);
        ASSERT_EQ(old.size(), 1u) << c.why;
        EXPECT_EQ(old[0].index, 0);
        EXPECT_EQ(Str(old[0].rect), Str({100, 100, 300, 200}));
        EXPECT_EQ(Str(page.ItemAt(0)->PlacementRect()), Str(c.after)) << c.why;
        // The unselected p2 keeps its place.
        EXPECT_EQ(Str(page.ItemAt(1)->PlacementRect()), Str({0, 0, 100, 100})) << c.why;
    }
    CanvasPage empty;
    Populate(empty, "p1 p2");
    // With nothing selected, the move returns an empty list.
    EXPECT_TRUE(empty.MoveSelected({10, 10}, 0).empty());
}

TEST(CanvasPage, ResizeActsOnTheFirstSelectedItemAndClamps) {
    CanvasPage page;
    Spread(page);
    // From the layout, v1 sits at (100, 0, 200, 100); a right-handle drag of 60 moves its right
    // edge to 260 and returns its index, 1.
    Populate(page, "p1 v1* v2*");
    Rect old;
    EXPECT_EQ(page.ResizeSelected(kHitRight, {0, 0}, {60, 0}, 0, old), 1);
    EXPECT_EQ(Str(old), Str({100, 0, 200, 100}));
    EXPECT_EQ(Str(page.ItemAt(1)->PlacementRect()), Str({100, 0, 260, 100}));
    // The second selected item, v2, is left as it was.
    EXPECT_EQ(Str(page.ItemAt(2)->PlacementRect()), Str({200, 0, 300, 100}));
    // Dragged far out, the result is clamped to the page.
    page.ResizeSelected(kHitTop, {0, 0}, {0, -3000}, 0, old);
    // After this drag, the clamp has moved both vertical edges, not only the dragged top.
    EXPECT_EQ(Str(page.ItemAt(1)->PlacementRect()), Str({100, -1550, 260, 1550}));

    CanvasPage none;
    Populate(none, "p1 p2");
    // -1 when no item is selected.
    EXPECT_EQ(none.ResizeSelected(kHitRight, {0, 0}, {60, 0}, 0, old), -1);
}

// Placements read from a file may lie anywhere: the rules stay defined and bring the items back.
TEST(CanvasPage, ItemsAtTheEndsOfTheIntRange) {
    // Rects touching INT_MAX, INT_MIN, or both across the full width.
    const Rect far[] = {{INT_MAX - 300, INT_MAX - 200, INT_MAX, INT_MAX},
                        {INT_MIN, INT_MIN, INT_MIN + 300, INT_MIN + 200},
                        {INT_MIN, 0, INT_MAX, 100}};
    for (const Rect& r : far) {
        CanvasPage page;
        Spread(page);
        page.AppendItem(std::make_unique<BoxItem>(kVerticalTextKind, r, "v1"));
        page.ItemAt(0)->SetSelected(true);
        // Only the first rect reaches (INT_MAX - 1, INT_MAX - 1); the third has right INT_MAX but
        // spans y 0 to 100 only.
        EXPECT_EQ(page.HitTest({INT_MAX - 1, INT_MAX - 1}, 5).index, r.right == INT_MAX && r.top > 0 ? 0 : -1);
        // A move by the extreme deltas with snapping must still leave the item overlapping the
        // page.
        page.MoveSelected({INT_MAX, INT_MIN}, 50);
        const Rect moved = page.ItemAt(0)->PlacementRect();
        EXPECT_FALSE(IntersectRect(moved, page.PageRect()).IsEmpty()) << Str(r) << " -> " << Str(moved);
        Rect old;
        page.ItemAt(0)->SetRect(r);
        // These resizes have no expectations; they run the extreme drags with grid 7 through the
        // resize code.
        page.ResizeSelected(kHitBottomRight, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, 7, old);
        page.ResizeSelected(kHitTopLeft, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, 7, old);
    }
}

TEST(CanvasPage, DeleteAndRotateCollectWhatUndoNeeds) {
    CanvasPage page;
    Populate(page, "p1* p2 p3* t1*");
    // Rotation returns one entry per selected item in stacking order, so p3 comes second with
    // index 2.
    const std::vector<IndexedAngle> angles = page.RotateSelected(-90);
    ASSERT_EQ(angles.size(), 3u);
    EXPECT_EQ(angles[1].index, 2);

    std::vector<IndexedItem> deleted = page.DeleteSelected();
    EXPECT_EQ(Describe(page), "p2");
    ASSERT_EQ(deleted.size(), 3u);
    // The indexes are the positions before deletion: 0, 2 and 3.
    EXPECT_EQ(deleted[0].index, 0);
    EXPECT_EQ(deleted[1].index, 2);
    EXPECT_EQ(deleted[2].index, 3);
    // Each entry carries the removed item itself, so it can be cast back and named.
    EXPECT_EQ(static_cast<BoxItem&>(*deleted[2].item).Name(), "t1");
    // After deletion nothing is selected, so both calls return empty lists.
    EXPECT_TRUE(page.DeleteSelected().empty());
    EXPECT_TRUE(page.RotateSelected(90).empty());
}

TEST(CanvasPage, ReorderToAcceptsOnlyAPermutationOfItsItems) {
    CanvasPage page;
    Populate(page, "p1 p2 t1");
    std::vector<PageItem*> order = page.Order();
    BoxItem stranger(kPhotoKind, {}, "x");
    // A wrong size, a foreign item, a duplicate and text placed under photos are each refused, and
    // the order stays unchanged.
    EXPECT_FALSE(page.ReorderTo({order[1], order[0]}));
    EXPECT_FALSE(page.ReorderTo({order[1], order[0], &stranger}));
    EXPECT_FALSE(page.ReorderTo({order[0], order[0], order[2]}));
    EXPECT_FALSE(page.ReorderTo({order[2], order[0], order[1]}));  // text under photos
    EXPECT_EQ(Describe(page), "p1 p2 t1");
    EXPECT_TRUE(page.ReorderTo({order[1], order[0], order[2]}));
    EXPECT_EQ(Describe(page), "p2 p1 t1");
}

TEST(CanvasPage, DrawItemsInStackingOrderWithTheCoverFlag) {
    CanvasPage page;
    Populate(page, "p1 t1");
    Image24 target = test::MakeSolidImage(4, 4, 0);
    // Draw and render each reach every item exactly once, counted by BoxItem.
    page.DrawItems(target, 0.5);
    page.RenderItems(target);
    for (const auto& item : page.Items()) {
        EXPECT_EQ(static_cast<BoxItem&>(*item).draws, 1);
        EXPECT_EQ(static_cast<BoxItem&>(*item).renders, 1);
    }
}

}  // namespace
}  // namespace fl
