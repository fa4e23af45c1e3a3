// The geometry rules of page items: hit codes, clamping, snapping and both resize rules.
#include "editor/EditRules.h"

#include <gtest/gtest.h>

#include <climits>

namespace fl {
namespace {

// Formats a rectangle as "(left,top,right,bottom)", so a failed comparison shows every coordinate.
std::string Str(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Right and bottom are exclusive, so the last pixels inside are x 299 and y 199. A point within
// the margin of two edges gets the corner code. At margin 5, x 105 is still the left edge and x
// 106 is the body. A zero margin or no handles makes every inside point the body.
TEST(EditRules, HitCodes) {
    const Rect r{100, 100, 300, 200};
    struct Case { Point p; int margin; bool handles; int code; };
    const Case cases[] = {
        {{99, 150}, 5, true, kHitNone},
        {{300, 150}, 5, true, kHitNone},     // right edge is outside
        {{150, 200}, 5, true, kHitNone},     // bottom edge is outside
        {{100, 100}, 5, true, kHitTopLeft},
        {{105, 105}, 5, true, kHitTopLeft},  // the margin is inclusive
        {{299, 100}, 5, true, kHitTopRight},
        {{299, 199}, 5, true, kHitBottomRight},
        {{100, 199}, 5, true, kHitBottomLeft},
        {{105, 150}, 5, true, kHitLeft},
        {{106, 150}, 5, true, kHitBody},
        {{150, 100}, 5, true, kHitTop},
        {{295, 150}, 5, true, kHitRight},
        {{150, 195}, 5, true, kHitBottom},
        {{150, 150}, 5, true, kHitBody},
        {{100, 100}, 0, true, kHitBody},     // no margin, no handles
        {{100, 100}, 5, false, kHitBody},    // horizontal text never has handles
        {{299, 199}, 5, false, kHitBody},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestRect(r, c.p, c.margin, c.handles), c.code) << c.p.x << "," << c.p.y << " m" << c.margin;
}

// Clamping keeps at least half of the width and half of the height on the page. For a 200-wide
// item far right, left = 1000 - 200 / 2 = 900. For a 100-high item far below, top = 800 - 50 =
// 750. The 3000-wide item gets left = 0 - 1500. The INT_MAX case is 10 wide and lands at 995
// without overflow.
TEST(EditRules, ClampKeepsHalfOfTheItemOnThePage) {
    const Rect page{0, 0, 1000, 800};
    struct Case { Rect in; Rect out; };
    const Case cases[] = {
        {{100, 100, 300, 200}, {100, 100, 300, 200}},
        {{5000, 100, 5200, 200}, {900, 100, 1100, 200}},      // far right: half the width outside
        {{-5000, 100, -4800, 200}, {-100, 100, 100, 200}},    // far left
        {{100, 9000, 300, 9100}, {100, 750, 300, 850}},       // far below
        {{100, -9000, 300, -8900}, {100, -50, 300, 50}},      // far above
        {{901, 751, 1101, 851}, {900, 750, 1100, 850}},       // one unit too far on both axes
        {{900, 750, 1100, 850}, {900, 750, 1100, 850}},       // exactly half is allowed
        {{-3000, 0, 0, 100}, {-1500, 0, 1500, 100}},          // wider than the page
        {{INT_MAX - 10, 0, INT_MAX, 100}, {995, 0, 1005, 100}},
    };
    for (const Case& c : cases) EXPECT_EQ(Str(ClampToPage(c.in, page)), Str(c.out)) << Str(c.in);
}

TEST(EditRules, SnapOffsetGoesToTheNearestMultiple) {
    struct Case { int v; double g; int offset; };
    // Grids of 0 and 0.5 give no offset.
    const Case cases[] = {
        {124, 0, 0},        {124, 0.5, 0},      // no grid
        {0, 50, 0},         {100, 50, 0},
        {124, 50, -24},     {125, 50, 25},      // a tie goes to the larger multiple
        {126, 50, 24},      {24, 50, -24},
        {-124, 50, 24},     {-126, 50, -24},    {-125, 50, -25},
        {70, 33.3, -4},     // multiples are truncated: 66
        {85, 33.3, 14},     // 99
        {2000000000, 1, 0}, {-2000000000, 7, -2},
    };
    for (const Case& c : cases) EXPECT_EQ(SnapOffset(c.v, c.g), c.offset) << c.v << " g" << c.g;
}

// With an integer grid the half point is truncated, so for grid 3 a remainder of 1 already rounds
// up: 7 goes to 9 and 8 goes to 9. A negative value rounds towards zero here: -30 goes to 0, not
// to -50.
TEST(EditRules, MoveSnapOffset) {
    struct Case { int v; int grid; int offset; };
    const Case cases[] = {
        {124, 50, -24}, {125, 50, 25}, {150, 50, 0}, {0, 50, 0}, {12, 50, -12}, {-30, 50, 30}, {7, 3, 2}, {6, 3, 0}, {8, 3, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(MoveSnapOffset(c.v, c.grid), c.offset) << c.v << " grid " << c.grid;
}

// Only the dragged edges move, and the other component of the delta is ignored: kHitLeft ignores
// dy 7. The left drag of 250 would leave a width of 50, so the edge stops at 300, giving a width
// of 100. The bottom drag stops the same way at a height of 100. Snapping moves the right edge
// from 412 to 400 and the bottom from 330 to 350. A drag on the body changes nothing.
TEST(EditRules, TextBoxEdgesMoveAlone) {
    const Rect r0{100, 100, 400, 300};
    struct Case { int code; Point delta; int grid; Rect out; };
    const Case cases[] = {
        {kHitLeft, {-50, 7}, 0, {50, 100, 400, 300}},
        {kHitLeft, {250, 0}, 0, {300, 100, 400, 300}},       // stops at the minimum width
        {kHitTop, {3, -20}, 0, {100, 80, 400, 300}},
        {kHitRight, {30, 0}, 0, {100, 100, 430, 300}},
        {kHitBottom, {0, -150}, 0, {100, 100, 400, 200}},    // stops at the minimum height
        {kHitTopLeft, {-10, -20}, 0, {90, 80, 400, 300}},
        {kHitTopRight, {10, 20}, 0, {100, 120, 410, 300}},
        {kHitBottomRight, {12, 30}, 50, {100, 100, 400, 350}},  // both edges snap
        {kHitBottomLeft, {-10, 10}, 0, {90, 100, 400, 310}},
        {kHitBody, {40, 40}, 0, {100, 100, 400, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(ResizeBox(r0, c.code, c.delta, MinItemSize, c.grid)), Str(c.out)) << "code " << c.code;
}

// The 400 x 200 photo keeps its 2:1 ratio, and the corner opposite the drag stays fixed. A left
// drag of -100 gives a width of 500, so the height is 250 and the top is 300 - 250 = 50. For a
// corner, the larger of the two driven sizes wins: at TopLeft (-100, -10), a width of 500 beats
// the y-driven width of 2 x 210 = 420. Dragging left by 350 would leave a height of 25, so the
// height stops at 100 and the width at 200. Snapping brings the right edge from 512 back to 500.
TEST(EditRules, PhotoResizeKeepsAspectAndAnchors) {
    const Rect r0{100, 100, 500, 300};  // 2:1
    struct Case { int code; Point delta; int grid; Rect out; const char* why; };
    const Case cases[] = {
        {kHitLeft, {-100, 0}, 0, {0, 50, 500, 300}, "left edge keeps the bottom-right corner"},
        {kHitLeft, {350, 0}, 0, {300, 200, 500, 300}, "the smaller side stops at 100"},
        {kHitTop, {0, -50}, 0, {0, 50, 500, 300}, "top edge keeps the bottom-right corner"},
        {kHitRight, {100, 0}, 0, {100, 100, 600, 350}, "right edge keeps the top-left corner"},
        {kHitBottom, {0, 50}, 0, {100, 100, 600, 350}, "bottom edge keeps the top-left corner"},
        {kHitRight, {12, 0}, 50, {100, 100, 500, 300}, "the edge snaps back to the grid"},
        {kHitTopLeft, {-100, -10}, 0, {0, 50, 500, 300}, "x-driven is larger"},
        {kHitTopLeft, {-10, -100}, 0, {-100, 0, 500, 300}, "y-driven is larger"},
        {kHitTopRight, {100, -10}, 0, {100, 50, 600, 300}, "x-driven, bottom-left fixed"},
        {kHitTopRight, {10, -100}, 0, {100, 0, 700, 300}, "y-driven, bottom-left fixed"},
        {kHitBottomRight, {100, 10}, 0, {100, 100, 600, 350}, "x-driven"},
        {kHitBottomRight, {10, 100}, 0, {100, 100, 700, 400}, "y-driven"},
        {kHitBottomLeft, {-100, 10}, 0, {0, 100, 500, 350}, "x-driven, top-right fixed"},
        {kHitBottomLeft, {-10, 100}, 0, {-100, 100, 500, 400}, "y-driven, top-right fixed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(ResizeKeepingAspect(r0, c.code, c.delta, MinItemSize, c.grid)), Str(c.out)) << c.why;

    // A tall photo shrunk from the top: the width (the smaller side) stops at 100.
    EXPECT_EQ(Str(ResizeKeepingAspect({0, 0, 200, 600}, kHitTop, {0, 550}, MinItemSize, 0)), Str({100, 300, 200, 600}));
    // An empty rectangle cannot be resized.
    EXPECT_EQ(Str(ResizeKeepingAspect({5, 5, 5, 50}, kHitRight, {100, 0}, MinItemSize, 0)), Str({5, 5, 5, 50}));
}

}  // namespace
}  // namespace fl
