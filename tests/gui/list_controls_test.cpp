// The list controls: dragging the selected items of ZListCtrl, and the thumbnail list with
// its values, insertion mark and rearrangement.
#include "tests/gui/GuiTestSupport.h"

#include "tests/gui/DialogTestSupport.h"

#include "ui/DibPaint.h"
#include "ui/ThumbnailCtrl.h"
#include "ui/ZListCtrl.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace fl;
using namespace fl::ui;

namespace {

// Makes a 24-bit picture of one colour covering its whole rectangle.
CDib Solid(int w, int h, uint32_t colour) {
    CDib dib;
    dib.Create(w, -h, 24);
    FillDib(dib, Rect{0, 0, w, h}, colour);
    return dib;
}

// A shown thumbnail list of n items with values 100, 101, ...
struct Thumbs {
    // Each item i gets a colour that steps by 8 per item and the value 100 + i. The list is shown
    // so that visualItemRect returns real positions.
    explicit Thumbs(int n, QSize size = QSize(640, 400)) : list(65, 65) {
        list.resize(size);
        for (int i = 0; i < n; ++i) list.AddItem(i, QString(), Solid(50, 40, 0x204080 + uint32_t(i) * 8), uint32_t(100 + i));
        list.show();
    }
    QWidget* Viewport() { return list.viewport(); }
    // Centres are in viewport coordinates, the same space the mouse events are sent to.
    QPoint Centre(int i) { return list.visualItemRect(list.item(i)).center(); }
    void Select(std::initializer_list<int> rows) {
        list.clearSelection();
        for (int r : rows) list.item(r)->setSelected(true);
    }
    // Presses on item `from` and moves far enough to start dragging.
    void StartDrag(int from) {
        QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, Centre(from));
        // The 12-pixel diagonal move with the button held is what the drag tests rely on to start
        // a drag.
        test::gui::MoveMouse(Viewport(), Centre(from) + QPoint(12, 12), Qt::LeftButton);
    }
    std::vector<uint32_t> Values() const { return list.Values(); }
    // Each item's UserRole data must equal its row, which insertion and rearranging have to keep
    // renumbered.
    bool DataIsIndex() const {
        for (int i = 0; i < list.count(); ++i)
            if (list.item(i)->data(Qt::UserRole).toInt() != i) return false;
        return true;
    }
    CThumbnailCtrl list;
};

}  // namespace

class ListControlsTest : public QObject {
    Q_OBJECT
private slots:
    // Resources are loaded once, before any test, and a failure here stops the whole run.
    void initTestCase() { QVERIFY(test::gui::LoadProgramResources()); }

    void AddItemKeepsValuesAndData();
    void FitPicture();
    void DragABlockBeforeTheFirstItem();
    void CancelledDragsChangeNothing_data();
    void CancelledDragsChangeNothing();
    void DragNeedsTheSwitchAndAnIconView();
    void MarkAfterTheLastCell();
    void AutoScrollStopsAtTheEnds();
    void PlainListPutsTheItemWhereItIsDropped();
};

void ListControlsTest::AddItemKeepsValuesAndData() {
    Thumbs t(3);
    // Inserting at row 1 pushes the old rows down and returns the row the item got.
    QCOMPARE(t.list.AddItem(1, QStringLiteral("middle"), Solid(20, 10, 0xFF0000), 999), 1);
    QCOMPARE(t.list.AddItem(50, QString(), Solid(20, 10, 0xFF0000), 7), 4);  // past the end: appended
    QCOMPARE(t.Values(), (std::vector<uint32_t>{100, 999, 101, 102, 7}));
    QVERIFY(t.DataIsIndex());
    // An empty picture is refused with -1, and the count shows nothing was added.
    QCOMPARE(t.list.AddItem(0, QString(), CDib(), 1), -1);
    QCOMPARE(t.list.count(), 5);
    // The picture sits in the middle of its cell; the rest of the cell is transparent.
    const QImage cell = t.list.item(1)->icon().pixmap(65, 65).toImage();
    // The picture is centred: (65 - 20) / 2 = 22 across and (65 - 10) / 2 = 27 down.
    QCOMPARE(cell.size(), QSize(65, 65));
    QCOMPARE(qAlpha(cell.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(cell.pixel(32, 32)), 255);
    QCOMPARE(qBlue(cell.pixel(32, 32)), 255);  // 0x00FF0000 is blue
    // The 20 x 10 picture spans x 22..41, y 27..36.
    QCOMPARE(qAlpha(cell.pixel(22, 27)), 255);
    QCOMPARE(qAlpha(cell.pixel(41, 36)), 255);
    QCOMPARE(qAlpha(cell.pixel(21, 32)), 0);
    QCOMPARE(qAlpha(cell.pixel(42, 32)), 0);
    QCOMPARE(qAlpha(cell.pixel(32, 26)), 0);
    QCOMPARE(qAlpha(cell.pixel(32, 37)), 0);
    // Last selected: 0 when nothing is, else the highest selected index.
    QCOMPARE(t.list.LastSelected(), 0);
    t.Select({1, 3});
    QCOMPARE(t.list.LastSelected(), 3);
    // RemoveAllImages clears the icons but keeps the items; DeleteAll then removes the items
    // together with their values.
    t.list.RemoveAllImages();
    QVERIFY(t.list.item(1)->icon().isNull());
    t.list.DeleteAll();
    QCOMPARE(t.list.count(), 0);
    QVERIFY(t.Values().empty());
}

void ListControlsTest::FitPicture() {
    CDib out;
    // A 300 x 100 picture in 65 x 65 is limited by width: 100 * 65 / 300 = 21.67, kept as 21. The
    // next case, 10 x 40 in 400 x 400, is limited by height and grows by 10 to 100 x 400, so
    // pictures are enlarged as well as shrunk.
    QVERIFY(CThumbnailCtrl::FitPicture(out, Solid(300, 100, 0x00FF00), Size{65, 65}));
    QCOMPARE(out.Width(), 65);
    QCOMPARE(out.Height(), 21);
    QVERIFY(CThumbnailCtrl::FitPicture(out, Solid(10, 40, 0x00FF00), Size{400, 400}));
    QCOMPARE(out.Width(), 100);
    QCOMPARE(out.Height(), 400);
    QCOMPARE(DibImage(out).pixel(50, 200) & 0xFFFFFF, 0x00FF00u);
    // On an empty source the call fails and leaves `out` as the previous call made it.
    QVERIFY(!CThumbnailCtrl::FitPicture(out, CDib(), Size{65, 65}));
    QCOMPARE(out.Width(), 100);  // unchanged
}

void ListControlsTest::DragABlockBeforeTheFirstItem() {
    Thumbs t(6);
    // Switch value 1 lets the control drag; DragNeedsTheSwitchAndAnIconView shows that 0 does not.
    t.list.SetDragSwitch(1);
    t.Select({3, 4, 5});
    QSignalSpy rearranged(&t.list, &CThumbnailCtrl::Rearranged);
    // Pressing a selected item drags the whole selection, while DraggedItem reports the pressed
    // row.
    t.StartDrag(4);
    QVERIFY(t.list.IsDragging());
    QCOMPARE(t.list.DraggedItem(), 4);
    // One drag image of all three items, shown at the pointer.
    QRect all;
    for (int i : {3, 4, 5}) all = all.united(t.list.visualItemRect(t.list.item(i)));
    // The drag image is the bounding rectangle of the three selected cells. Its hot spot is the
    // pointer's offset from that rectangle's top left, so the image keeps its place under the
    // pointer.
    QCOMPARE(t.list.DragImage().size(), all.size());
    QCOMPARE(t.list.DragHotSpot(), t.Centre(4) - all.topLeft());
    QVERIFY(t.list.DragImageWindow() && t.list.DragImageWindow()->isVisible());
    // The image's background outside the items is transparent green.
    const QImage image = t.list.DragImage().toImage();
    QCOMPARE(image.pixel(image.width() - 1, image.height() - 1) & 0xFFFFFF, 0x00FF00u);

    const QRect first = t.list.visualItemRect(t.list.item(0));
    // A point near the top left of item 0 puts the insertion mark before item 0, half a cell gap
    // to the left of the cell.
    test::gui::MoveMouse(t.Viewport(), first.topLeft() + QPoint(2, 2), Qt::LeftButton);
    QVERIFY(t.list.MarkShown());
    QCOMPARE(t.list.MarkIndex(), 0);
    QCOMPARE(t.list.MarkPosition(), QPoint(first.left() - CThumbnailCtrl::kCellGap / 2, first.top()));
    QCOMPARE(t.Viewport()->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseRelease(t.Viewport(), Qt::LeftButton, Qt::NoModifier, first.topLeft() + QPoint(2, 2));
    QVERIFY(!t.list.IsDragging());
    QVERIFY(!t.list.DragImageWindow());
    // The block keeps its own order and moves in front of the first item; the other items follow
    // in their old order. Rearranged fires once.
    QCOMPARE(t.Values(), (std::vector<uint32_t>{103, 104, 105, 100, 101, 102}));
    QVERIFY(t.DataIsIndex());
    QCOMPARE(rearranged.count(), 1);
    QVERIFY(!t.list.MarkShown());
    // Once the drop is done the mark is hidden and its index resets to -1.
    QCOMPARE(t.list.MarkIndex(), -1);
}

void ListControlsTest::CancelledDragsChangeNothing_data() {
    // 0 releases the button outside the viewport, 1 presses Escape, and 2 presses the right button
    // while the left is held.
    QTest::addColumn<int>("how");
    QTest::newRow("dropped outside") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("right button") << 2;
}

void ListControlsTest::CancelledDragsChangeNothing() {
    QFETCH(int, how);
    Thumbs t(6);
    t.list.SetDragSwitch(1);
    t.Select({3, 4, 5});
    QSignalSpy rearranged(&t.list, &CThumbnailCtrl::Rearranged);
    t.StartDrag(4);
    const QPoint overFirst = t.list.visualItemRect(t.list.item(0)).topLeft() + QPoint(2, 2);
    test::gui::MoveMouse(t.Viewport(), overFirst, Qt::LeftButton);
    QVERIFY(t.list.MarkShown());
    switch (how) {
        case 0: {
            // 40 pixels right of the viewport is outside the list: the mark hides and the cursor
            // shows the drop is refused.
            const QPoint outside(t.Viewport()->width() + 40, 10);
            test::gui::MoveMouse(t.Viewport(), outside, Qt::LeftButton);
            QVERIFY(!t.list.MarkShown());
            QCOMPARE(t.Viewport()->cursor().shape(), Qt::ForbiddenCursor);
            QTest::mouseRelease(t.Viewport(), Qt::LeftButton, Qt::NoModifier, outside);
            break;
        }
        case 1: QTest::keyClick(&t.list, Qt::Key_Escape); break;
        default: {
            // Built by hand so that the event reports the left button as still held while the
            // right one goes down.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(overFirst), QPointF(t.Viewport()->mapToGlobal(overFirst)),
                              Qt::RightButton, Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
            QApplication::sendEvent(t.Viewport(), &press);
            break;
        }
    }
    QVERIFY(!t.list.IsDragging());
    QVERIFY(!t.list.MarkShown());
    QCOMPARE(t.Values(), (std::vector<uint32_t>{100, 101, 102, 103, 104, 105}));
    QCOMPARE(rearranged.count(), 0);
    // Cancelling leaves all three selected items selected.
    QCOMPARE(t.list.selectedItems().size(), 3);
}

void ListControlsTest::DragNeedsTheSwitchAndAnIconView() {
    // The first pass has the switch off in icon view; the second has it on but in report view.
    // Neither may start a drag.
    for (bool report : {false, true}) {
        Thumbs t(6);
        t.list.SetDragSwitch(report ? 1 : 0);
        if (report) t.list.SetViewType(ZListCtrl::kViewReport);
        t.Select({3, 4, 5});
        QSignalSpy rearranged(&t.list, &CThumbnailCtrl::Rearranged);
        t.StartDrag(4);
        QVERIFY(!t.list.IsDragging());
        // Moving on and releasing over item 0 must still leave the order unchanged.
        test::gui::MoveMouse(t.Viewport(), t.Centre(0), Qt::LeftButton);
        QTest::mouseRelease(t.Viewport(), Qt::LeftButton, Qt::NoModifier, t.Centre(0));
        QCOMPARE(t.Values(), (std::vector<uint32_t>{100, 101, 102, 103, 104, 105}));
        QCOMPARE(rearranged.count(), 0);
    }
}

void ListControlsTest::MarkAfterTheLastCell() {
    Thumbs t(3);
    t.list.SetDragSwitch(1);
    t.Select({0});
    t.StartDrag(0);
    const QRect last = t.list.visualItemRect(t.list.item(2));
    // A point 5 pixels right of the last cell lies in the gap after it. The mark index is then the
    // item count, 3, and the mark is drawn at the cell's right edge + 1.
    const QPoint gap(last.right() + 5, last.top() + 10);
    test::gui::MoveMouse(t.Viewport(), gap, Qt::LeftButton);
    QVERIFY(t.list.MarkShown());
    QCOMPARE(t.list.MarkIndex(), 3);
    QCOMPARE(t.list.MarkPosition(), QPoint(last.right() + 1, last.top()));
    QTest::mouseRelease(t.Viewport(), Qt::LeftButton, Qt::NoModifier, gap);
    // Item 0 is dropped after the last item, so its value 100 ends up last.
    QCOMPARE(t.Values(), (std::vector<uint32_t>{101, 102, 100}));
}

void ListControlsTest::AutoScrollStopsAtTheEnds() {
    // 60 items in a 300 x 220 list overflow the view, giving the vertical bar a range to scroll
    // through.
    Thumbs t(60, QSize(300, 220));
    QScrollBar* bar = t.list.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    t.list.SetDragSwitch(1);
    t.Select({0});
    t.StartDrag(0);
    // Above the list: at the top already, so nothing moves.
    test::gui::MoveMouse(t.Viewport(), QPoint(50, -10), Qt::LeftButton);
    QVERIFY(t.list.AutoScrolling());
    t.list.AutoScrollStep();
    QCOMPARE(bar->value(), 0);
    // Below the list: line by line down to the end, then no further.
    test::gui::MoveMouse(t.Viewport(), QPoint(50, t.Viewport()->height() + 10), Qt::LeftButton);
    int steps = 0;
    // Every step has to move the bar down; the 10000 cap bounds the loop in any case.
    while (bar->value() < bar->maximum() && steps < 10000) {
        const int before = bar->value();
        t.list.AutoScrollStep();
        QVERIFY(bar->value() > before);
        ++steps;
    }
    QCOMPARE(bar->value(), bar->maximum());
    t.list.AutoScrollStep();
    QCOMPARE(bar->value(), bar->maximum());
    // Back above: it scrolls up again.
    test::gui::MoveMouse(t.Viewport(), QPoint(50, -10), Qt::LeftButton);
    t.list.AutoScrollStep();
    QVERIFY(bar->value() < bar->maximum());
    // Inside the list the timer stops.
    test::gui::MoveMouse(t.Viewport(), QPoint(50, 50), Qt::LeftButton);
    QVERIFY(!t.list.AutoScrolling());
    // Escape ends the drag this test left open.
    QTest::keyClick(&t.list, Qt::Key_Escape);
    QVERIFY(!t.list.IsDragging());
}

void ListControlsTest::PlainListPutsTheItemWhereItIsDropped() {
    // Checks that a plain ZListCtrl moves the dropped item's cell so its top left lands exactly on
    // the drop point, instead of reordering the items.
    ZListCtrl list;
    list.setIconSize(QSize(32, 32));
    list.resize(500, 400);
    for (int i = 0; i < 3; ++i) {
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(DibImage(Solid(32, 32, 0x808080)))), QString::number(i));
        list.addItem(item);
    }
    list.show();
    list.SetDragSwitch(1);
    list.clearSelection();
    list.item(1)->setSelected(true);
    const QRect r = list.visualItemRect(list.item(1));
    QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    // A 20-pixel diagonal move with the button held starts the drag of the selected item 1.
    test::gui::MoveMouse(list.viewport(), r.center() + QPoint(20, 20), Qt::LeftButton);
    QVERIFY(list.IsDragging());
    const QPoint drop(300, 250);
    test::gui::MoveMouse(list.viewport(), drop, Qt::LeftButton);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, drop);
    QCOMPARE(list.visualItemRect(list.item(1)).topLeft(), drop);
}

QTEST_MAIN(ListControlsTest)
#include "list_controls_test.moc"
