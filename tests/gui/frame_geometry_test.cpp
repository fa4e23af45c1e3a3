// The main frame's geometry rules without a window: 4:3 sizing, hit codes, maximising and
// the placement restored at start.
#include "ui/FrameGeometry.h"

#include <QTest>

using namespace fl;
using namespace fl::ui::frame;

Q_DECLARE_METATYPE(fl::Rect)

namespace {

// SizingRect and the property test use this as the screen size. Its height limits a 4:3 frame, so
// the largest frame is 1000 * 4 / 3 = 1333 (truncated) by 1000.
const Size kDesktop{1600, 1000};  // largest 4:3 size 1333 x 1000

// Comparing these strings instead of the rectangles makes a failing QCOMPARE print all four
// coordinates of both sides.
QString Str(const Rect& r) {
    return QStringLiteral("(%1,%2)-(%3,%4)").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
}

}  // namespace

class FrameGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void LargestFittingSize_data();
    void LargestFittingSize();
    void Sizing_data();
    void Sizing();
    void SizingKeepsFourToThreeAndTheOppositeEdge();
    void HitCodes_data();
    void HitCodes();
    void EdgesFollowThePointer();
    void Maximizing();
    void StartPlacement_data();
    void StartPlacement();
};

// Each row gives a screen size and the 4:3 size expected to fit inside it. The tall row is limited
// by its width: 1024 * 3 / 4 = 768.
void FrameGeometryTest::LargestFittingSize_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("fitW");
    QTest::addColumn<int>("fitH");
    QTest::newRow("wide desktop: height limits") << 1600 << 1000 << 1333 << 1000;
    QTest::newRow("tall desktop: width limits") << 1024 << 1280 << 1024 << 768;
    QTest::newRow("exactly 4:3") << 800 << 600 << 800 << 600;
}

// The call names the namespace because, inside this member, the bare name would find the test
// method itself.
void FrameGeometryTest::LargestFittingSize() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, fitW);
    QFETCH(int, fitH);
    const Size s = ui::frame::LargestFittingSize({w, h});
    QCOMPARE(s.width, fitW);
    QCOMPARE(s.height, fitH);
}

// Each row gives the edge code, the rectangle the drag proposes, and what SizingRect returns once
// 4:3, the minimum and the screen limit are applied.
void FrameGeometryTest::Sizing_data() {
    QTest::addColumn<int>("edge");
    QTest::addColumn<Rect>("proposed");
    QTest::addColumn<Rect>("expected");
    // The window was (100, 100)-(900, 700) before each drag.
    QTest::newRow("bottom edge down: the width follows")
        << int(kEdgeBottom) << Rect{100, 100, 900, 820} << Rect{100, 100, 1060, 820};
    // The width is now 1000, so the height becomes 1000 * 3 / 4 = 750, which puts the bottom at
    // 100 + 750 = 850.
    QTest::newRow("right edge out: the height follows")
        << int(kEdgeRight) << Rect{100, 100, 1100, 700} << Rect{100, 100, 1100, 850};
    // The width is 900, so the height becomes 675 and the bottom 775. The left stays where it was
    // dragged.
    QTest::newRow("left edge out: the right edge stays")
        << int(kEdgeLeft) << Rect{0, 100, 900, 700} << Rect{0, 100, 900, 775};
    // The height is 660, so the width becomes 880. The right edge moves to 980, because the top
    // edge's opposite (the bottom) and the left stay fixed.
    QTest::newRow("top edge up: bottom and left stay")
        << int(kEdgeTop) << Rect{100, 40, 900, 700} << Rect{100, 40, 980, 700};
    // The proposed height of 400 is raised to the 800 x 600 minimum, measured from the fixed top.
    QTest::newRow("below the minimum from the bottom stops at 800 x 600")
        << int(kEdgeBottom) << Rect{100, 100, 900, 500} << Rect{100, 100, 900, 700};
    // The 600 x 400 proposal grows back to 800 x 600, hung from the fixed corner (900, 700). That
    // puts the left and top at 100.
    QTest::newRow("below the minimum from the top-left keeps the bottom-right corner")
        << int(kEdgeTopLeft) << Rect{300, 300, 900, 700} << Rect{100, 100, 900, 700};
    // The width of 1000 implies a height of 750, which is more than the 700 proposed. The corner
    // keeps the larger of the two candidate sizes.
    QTest::newRow("corner, width gives the smaller height: height follows")
        << int(kEdgeBottomRight) << Rect{100, 100, 1100, 800} << Rect{100, 100, 1100, 850};
    // The width of 850 implies a height of 637. The height of 800 implies a width of 1066, which
    // is larger, so the right edge becomes 100 + 1066 = 1166.
    QTest::newRow("corner, height is larger: width follows")
        << int(kEdgeBottomRight) << Rect{100, 100, 950, 900} << Rect{100, 100, 1166, 900};
    // The width of 960 needs a height of 720. Because the bottom is fixed at 700, the top goes
    // above the screen to -20.
    QTest::newRow("top-right corner keeps the bottom-left")
        << int(kEdgeTopRight) << Rect{100, 0, 1060, 700} << Rect{100, -20, 1060, 700};
    // The 3000 x 2000 proposal is cut to the largest 4:3 size that fits kDesktop.
    QTest::newRow("beyond the desktop: the largest 4:3 size")
        << int(kEdgeBottomRight) << Rect{0, 0, 3000, 2000} << Rect{0, 0, 1333, 1000};
}

void FrameGeometryTest::Sizing() {
    QFETCH(int, edge);
    QFETCH(Rect, proposed);
    QFETCH(Rect, expected);
    QCOMPARE(Str(SizingRect(edge, proposed, kDesktop)), Str(expected));
}

// This runs every edge code from kEdgeLeft to kEdgeBottomRight against drags spaced 37 pixels
// apart.
void FrameGeometryTest::SizingKeepsFourToThreeAndTheOppositeEdge() {
    // Every edge and a spread of drags: the result is never below the minimum, never beyond
    // the largest size, keeps 4:3 (to integer truncation) and the edge opposite the dragged one.
    for (int edge = kEdgeLeft; edge <= kEdgeBottomRight; ++edge) {
        // d runs from -400 to 900, so the drags cover shrinking far below the minimum as well as
        // growing beyond the screen.
        for (int d = -400; d <= 900; d += 37) {
            Rect r{200, 150, 1000, 750};
            // The first argument treats the edge codes and the hit codes as parallel runs starting
            // at kEdgeLeft and kHtLeft. The pointer lands at x = 200 - d or 1000 + d, and y = 150
            // - d or 750 + d, depending on the edge's parity and whether it divides by 3.
            // MoveEdgesTo ignores the coordinate an edge does not use.
            const Rect moved = MoveEdgesTo(r, edge - kEdgeLeft + kHtLeft, 200 + (edge % 2 ? -d : 800 + d),
                                           150 + (edge % 3 ? 600 + d : -d));
            const Rect out = SizingRect(edge, moved, kDesktop);
            QVERIFY2(out.Width() >= 800 && out.Height() >= 600, qPrintable(Str(out)));
            QVERIFY2(out.Width() <= 1333 && out.Height() <= 1000, qPrintable(Str(out)));
            // The expected height uses integer division, so the tolerance of 1 absorbs truncation.
            // For example, 1333 * 600 / 800 = 999 against a height of 1000.
            const int expectedH = out.Width() * 600 / 800;
            QVERIFY2(std::abs(out.Height() - expectedH) <= 1, qPrintable(Str(out)));
            const bool movesLeft = edge == kEdgeLeft || edge == kEdgeTopLeft || edge == kEdgeBottomLeft;
            const bool movesTop = edge == kEdgeTop || edge == kEdgeTopLeft || edge == kEdgeTopRight;
            // Whichever edge was dragged, the opposite edge must keep the value MoveEdgesTo gave
            // it. SizingRect may move only the dragged side.
            QCOMPARE(movesLeft ? out.right : out.left, movesLeft ? moved.right : moved.left);
            QCOMPARE(movesTop ? out.bottom : out.top, movesTop ? moved.bottom : moved.top);
        }
    }
}

// inStrip is passed in rather than derived from y. Edge codes near the top appear only in rows
// where it is true.
void FrameGeometryTest::HitCodes_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("inStrip");
    QTest::addColumn<int>("code");
    // Client 800 x 600; the sizing edges are 3 pixels wide.
    QTest::newRow("left edge") << 0 << 300 << false << int(kHtLeft);
    // With 3-pixel edges, x = 0 to 2 is the left edge and x = 3 already counts as client.
    QTest::newRow("left edge, last pixel") << 2 << 300 << false << int(kHtLeft);
    QTest::newRow("just inside the left edge") << 3 << 300 << false << int(kHtClient);
    // 797 = 800 - 3 is the first pixel of the right edge.
    QTest::newRow("right edge") << 797 << 300 << false << int(kHtRight);
    QTest::newRow("top edge in the strip") << 400 << 1 << true << int(kHtTop);
    QTest::newRow("bottom edge") << 400 << 599 << false << int(kHtBottom);
    QTest::newRow("top-left") << 1 << 1 << true << int(kHtTopLeft);
    QTest::newRow("top-right") << 799 << 0 << true << int(kHtTopRight);
    // y = 598 lies in the bottom band (597 to 599), and x = 0 in the left band, so the bottom-left
    // corner wins.
    QTest::newRow("bottom-left") << 0 << 598 << false << int(kHtBottomLeft);
    QTest::newRow("bottom-right") << 799 << 599 << false << int(kHtBottomRight);
    // y = 10 lies in the strip but below the 3-pixel top band, so it counts as the caption.
    QTest::newRow("title strip moves the window") << 400 << 10 << true << int(kHtCaption);
    // The same x below the strip, with inStrip false, is plain client area.
    QTest::newRow("below the strip is the client area") << 400 << 30 << false << int(kHtClient);
}

void FrameGeometryTest::HitCodes() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, inStrip);
    QFETCH(int, code);
    QCOMPARE(HitCodeOf(x, y, 800, 600, inStrip), code);
    // A window too narrow for separate edges counts as the caption where both meet.
    QCOMPARE(HitCodeOf(2, 300, 5, 600, false), int(kHtCaption));
}

// MoveEdgesTo moves only the edges named by the hit code. The caption moves none. EdgeOfHitCode
// returns 0 for a code that is not an edge.
void FrameGeometryTest::EdgesFollowThePointer() {
    const Rect r{100, 100, 900, 700};
    QCOMPARE(Str(MoveEdgesTo(r, kHtBottomRight, 950, 760)), Str({100, 100, 950, 760}));
    QCOMPARE(Str(MoveEdgesTo(r, kHtTopLeft, 50, 40)), Str({50, 40, 900, 700}));
    // kHtTop takes only y = 40. The x = 50 of the pointer is ignored.
    QCOMPARE(Str(MoveEdgesTo(r, kHtTop, 50, 40)), Str({100, 40, 900, 700}));
    QCOMPARE(Str(MoveEdgesTo(r, kHtCaption, 50, 40)), Str(r));
    QCOMPARE(EdgeOfHitCode(kHtBottomLeft), int(kEdgeBottomLeft));
    QCOMPARE(EdgeOfHitCode(kHtCaption), 0);
}

// Maximising fits the largest 4:3 size into the given area and keeps its top-left corner. On a
// second screen at x = 1600, 1024 x 1280 gives 1024 x 768.
void FrameGeometryTest::Maximizing() {
    QCOMPARE(Str(MaximizedRect({0, 0, 1600, 1000})), Str({0, 0, 1333, 1000}));
    QCOMPARE(Str(MaximizedRect({1600, 0, 2624, 1280})), Str({1600, 0, 2624, 768}));
}

// maximize, left, top and width are the stored settings. expected and maximized are the placement
// StartPlacement should return.
void FrameGeometryTest::StartPlacement_data() {
    QTest::addColumn<bool>("firstRun");
    QTest::addColumn<bool>("settingsExist");
    QTest::addColumn<int>("maximize");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<Rect>("expected");
    QTest::addColumn<bool>("maximized");
    // Desktop 1600 x 1000 with a 40-pixel task bar at the bottom.
    QTest::newRow("first run: 800 x 600 centred in the work area")
        << true << true << 0 << 10 << 10 << 1200 << Rect{400, 180, 1200, 780} << false;
    // Without a settings file, even a stored maximize of 1 is ignored. The frame is centred in the
    // 1600 x 960 work area: (1600 - 800) / 2 = 400 and (960 - 600) / 2 = 180.
    QTest::newRow("no settings file: centred")
        << false << false << 1 << 10 << 10 << 1200 << Rect{400, 180, 1200, 780} << false;
    // The stored width of 1000 gives a height of 750, so the bottom is 50 + 750 = 800.
    QTest::newRow("stored place and width") << false << true << 0 << 100 << 50 << 1000
                                            << Rect{100, 50, 1100, 800} << false;
    // At top 500 the bottom would be 1100, past the work area's 960, so the frame moves up to 960
    // - 600 = 360.
    QTest::newRow("partly below the task bar: moved up")
        << false << true << 0 << 100 << 500 << 800 << Rect{100, 360, 900, 960} << false;
    QTest::newRow("off the left and top: moved in") << false << true << 0 << -300 << -20 << 800
                                                    << Rect{0, 0, 800, 600} << false;
    // The width is cut by the full desktop rather than the work area. The height comes from the
    // width, 1333 * 3 / 4 = 999, so this gives 999 where LargestFittingSize gives 1000.
    QTest::newRow("wider than the screen allows: the largest 4:3 size")
        << false << true << 0 << 0 << 0 << 5000 << Rect{0, 0, 1333, 999} << false;
    // Stored -1 for left and top places the frame at 0, 0.
    QTest::newRow("never written: the top-left corner")
        << false << true << 0 << -1 << -1 << 800 << Rect{0, 0, 800, 600} << false;
    // A width of 100 is raised to the 800 x 600 minimum, and the stored corner is kept.
    QTest::newRow("below the smallest window: the smallest")
        << false << true << 0 << 10 << 10 << 100 << Rect{10, 10, 810, 610} << false;
    // The rectangle is the one to restore to: a width of 900 gives a height of 675 and a bottom of
    // 775. The maximised flag is reported separately.
    QTest::newRow("maximised: the rectangle to restore to")
        << false << true << 1 << 200 << 100 << 900 << Rect{200, 100, 1100, 775} << true;
    // Values near the int limits end with the frame at the work area's right edge, 1600 - 800 =
    // 800, and at its top.
    QTest::newRow("far-off stored position stays in range")
        << false << true << 0 << 2147483000 << -2147483000 << 800 << Rect{800, 0, 1600, 600} << false;
}

// The namespace is named for the same reason as in LargestFittingSize: the bare name would find
// this method.
void FrameGeometryTest::StartPlacement() {
    QFETCH(bool, firstRun);
    QFETCH(bool, settingsExist);
    QFETCH(int, maximize);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(Rect, expected);
    QFETCH(bool, maximized);
    // The last two arguments are the desktop and the work area. The 40-pixel task bar makes the
    // work area 960 high.
    const Placement p = ui::frame::StartPlacement(firstRun, settingsExist, {maximize, left, top, width},
                                                  {0, 0, 1600, 1000}, {0, 0, 1600, 960});
    QCOMPARE(Str(p.rect), Str(expected));
    QCOMPARE(p.maximized, maximized);
}

// QTEST_APPLESS_MAIN runs the tests without creating an application object. Only plain geometry
// functions are called here.
QTEST_APPLESS_MAIN(FrameGeometryTest)
#include "frame_geometry_test.moc"
