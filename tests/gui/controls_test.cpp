// The image controls, the anchoring rule and the keyboard table.
#include "tests/gui/GuiTestSupport.h"

#include "platform/resource_module.h"
#include "resources/resource_ids.h"
#include "ui/AcceleratorTable.h"
#include "ui/DibPaint.h"
#include "ui/ImageButton.h"
#include "ui/ImageStatic.h"
#include "ui/ViewBase.h"

#include <QSignalSpy>
#include <QTest>

using namespace fl;
using namespace fl::ui;

namespace {

// Swallows the events that would tell a button the pointer left it.
class LeaveBlocker : public QObject {
protected:
    // Returning true swallows the event, so only Leave and MouseMove are held back from the
    // watched object; every other event passes through.
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::Leave || event->type() == QEvent::MouseMove;
    }
};

}  // namespace

class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    // Every test below reads bitmaps, strings or the accelerator table from the program resources,
    // so they are loaded once before the first test runs.
    void initTestCase() { QVERIFY(test::gui::LoadProgramResources()); }

    void ImageButtonTakesItsBitmapsSize();
    void ImageButtonShowsTheImageOfItsState();
    void HoverEndsEvenWithoutALeaveEvent();
    void ImageStaticTakesItsBitmapSize();
    void Anchoring_data();
    void Anchoring();
    void KeyboardTable_data();
    void KeyboardTable();
    void ScreenKeyboardTableDeliversCommands();
};

void ControlsTest::ImageButtonTakesItsBitmapsSize() {
    ImageButton button;
    button.move(30, 40);
    QVERIFY(button.SetImages(res::kBtnStartNew));
    // The button keeps its position and takes its size from its bitmap, here 104 x 40 at (30, 40).
    // It also takes no keyboard focus.
    QCOMPARE(button.geometry(), QRect(30, 40, 104, 40));
    QVERIFY(button.focusPolicy() == Qt::NoFocus);
    // A missing bitmap fails and leaves the button without images.
    QVERIFY(!button.SetImages(5015, 5017, 4999, 5001));
    // A freshly constructed button fails in the same way as one that already holds images.
    QVERIFY(!ImageButton().SetImages(1, 2, 3, 4));
}

void ControlsTest::ImageButtonShowsTheImageOfItsState() {
    QWidget window;
    window.resize(200, 100);
    auto* button = new ImageButton(&window);
    QVERIFY(button->SetImages(res::kBtnPageClear));  // its disabled image is its normal one
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    CDib normal, pressed, hover;
    QVERIFY(LoadResourceBitmap(res::kBtnPageClear.normal, normal));
    QVERIFY(LoadResourceBitmap(res::kBtnPageClear.pressed, pressed));
    QVERIFY(LoadResourceBitmap(res::kBtnPageClear.hover, hover));
    auto shows = [&](const CDib& dib) {
        // Both sides are converted to RGB888 so that a difference only in pixel format or alpha
        // cannot make equal pictures compare unequal.
        return button->grab().toImage().convertToFormat(QImage::Format_RGB888) ==
               DibImage(dib).convertToFormat(QImage::Format_RGB888);
    };
    // The image index follows the state this test walks through: 0 normal, 2 hover, 1 pressed, 3
    // disabled.
    QCOMPARE(button->CurrentImage(), 0);
    QVERIFY(shows(normal));
    // The pointer is first put elsewhere in the window, so the next move onto the button at (10,
    // 10) starts from a different position.
    QTest::mouseMove(&window, QPoint(150, 80));
    QTest::mouseMove(button, QPoint(10, 10));
    QVERIFY(button->IsHover());
    // Hover also starts tracking, and the next test relies on that to end the hover.
    QVERIFY(button->IsTracking());
    QCOMPARE(button->CurrentImage(), 2);
    QVERIFY(shows(hover));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(button->CurrentImage(), 1);
    QVERIFY(shows(pressed));
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    // The release happens inside the button, so exactly one click is emitted.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(clicked.count(), 1);
    button->setEnabled(false);
    // Disabled selects index 3, but the picture shown is the normal bitmap, as the note on
    // SetImages says.
    QCOMPARE(button->CurrentImage(), 3);
    QVERIFY(shows(normal));
}

void ControlsTest::HoverEndsEvenWithoutALeaveEvent() {
    QWidget window;
    window.resize(300, 200);
    auto* button = new ImageButton(&window);
    button->move(50, 50);
    QVERIFY(button->SetImages(res::kBtnStartLoad));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseMove(button, QPoint(20, 20));
    QVERIFY(button->IsHover());

    // The pointer goes far away, and the button hears nothing of it.
    LeaveBlocker blocker;
    button->installEventFilter(&blocker);
    // Moving the real cursor far outside the button produces no Leave or MouseMove that reaches
    // it, because the blocker swallows them.
    QCursor::setPos(window.mapToGlobal(QPoint(290, 190)));
    // Right after the move the button still reports hover, so the change is not immediate.
    QVERIFY(button->IsHover());
    // Within one second the button must notice on its own that the pointer is gone. Tracking then
    // stops and the normal image returns.
    QTRY_VERIFY_WITH_TIMEOUT(!button->IsHover(), 1000);
    QVERIFY(!button->IsTracking());
    QCOMPARE(button->CurrentImage(), 0);
}

void ControlsTest::ImageStaticTakesItsBitmapSize() {
    ImageStatic logo(nullptr, QStringLiteral("LogoL"));
    logo.move(5, 6);
    QVERIFY(logo.SetBitmap(res::kBmpLogoLeft));
    // As with the button, the position is kept and the size comes from the bitmap: 190 x 46 at (5,
    // 6).
    QCOMPARE(logo.geometry(), QRect(5, 6, 190, 46));
    QCOMPARE(logo.objectName(), QStringLiteral("LogoL"));
    QVERIFY(!logo.SetBitmap(4999));
    // A failed SetBitmap leaves the control with no bitmap, even though one was set before.
    QVERIFY(!logo.HasBitmap());
    // Stretched over a larger window it still shows the picture's colours.
    QVERIFY(logo.SetBitmap(res::kBmpStill));
    logo.resize(1280, 960);
    const QImage shown = logo.grab().toImage();
    CDib still;
    QVERIFY(LoadResourceBitmap(res::kBmpStill, still));
    const QColor expected = DibImage(still).pixelColor(320, 20);
    // The window pixel (640, 40) is compared with the bitmap pixel (320, 20), so the expected
    // stretch is a factor of 2 on both axes. Red and green may each differ by less than 12 to
    // allow for smoothing.
    const QColor got = shown.pixelColor(640, 40);
    QVERIFY2(std::abs(expected.red() - got.red()) < 12 && std::abs(expected.green() - got.green()) < 12,
             qPrintable(expected.name() + " " + got.name()));
}

void ControlsTest::Anchoring_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::addColumn<QRect>("expected");
    // The control is 30 x 20 at (1, 1) before; the anchor asks for (100, 200) sized 50 x 60.
    QTest::newRow("0 place") << 0 << 1000 << 700 << QRect(100, 200, 50, 60);
    QTest::newRow("1 top-left keeps its size") << 1 << 1000 << 700 << QRect(100, 200, 30, 20);
    // In the bottom-right rows x is cx − 700 and y is cy − 400: 1000 gives 300 and 10 gives −690,
    // while 700 gives 300 and 600 gives 200. The size stays 30 x 20.
    QTest::newRow("2 bottom-right") << 2 << 1000 << 700 << QRect(300, 300, 30, 20);
    // The anchor's size grows by the same amounts: 50 + (1000 − 800) = 250 wide and 60 + (700 −
    // 600) = 160 high, at the anchor's own position.
    QTest::newRow("3 grows with the window") << 3 << 1000 << 700 << QRect(100, 200, 250, 160);
    QTest::newRow("4 top-right") << 4 << 1000 << 700 << QRect(300, 200, 30, 20);
    QTest::newRow("2 in a narrower window goes negative") << 2 << 10 << 600 << QRect(-690, 200, 30, 20);
    // A zero width or height, or a mode outside 0 to 4, leaves the control at its old (1, 1, 30,
    // 20).
    QTest::newRow("zero width leaves it") << 2 << 0 << 700 << QRect(1, 1, 30, 20);
    QTest::newRow("zero height leaves it") << 3 << 1000 << 0 << QRect(1, 1, 30, 20);
    QTest::newRow("unknown mode leaves it") << 7 << 1000 << 700 << QRect(1, 1, 30, 20);
}

void ControlsTest::Anchoring() {
    QFETCH(int, mode);
    QFETCH(int, cx);
    QFETCH(int, cy);
    QFETCH(QRect, expected);
    QWidget control;
    control.setGeometry(1, 1, 30, 20);
    ViewBase::Anchor(&control, 100, 200, 50, 60, cx, cy, mode);
    QCOMPARE(control.geometry(), expected);
}

void ControlsTest::KeyboardTable_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("sequence");
    const int virt = platform::kAccelVirtKey;
    QTest::newRow("Ctrl+A") << (virt | platform::kAccelControl) << int('A') << "Ctrl+A";
    QTest::newRow("Delete") << virt << 0x2E << "Del";
    QTest::newRow("F1") << virt << 0x70 << "F1";
    QTest::newRow("Ctrl+Shift+Z") << (virt | platform::kAccelControl | platform::kAccelShift) << int('Z')
                                  << "Ctrl+Shift+Z";
    QTest::newRow("Alt+PageDown") << (virt | platform::kAccelAlt) << 0x22 << "Alt+PgDown";
    // A key code with no Qt equivalent gives an empty sequence rather than a wrong key.
    QTest::newRow("an unknown virtual key has none") << virt << 0xE7 << "";
}

void ControlsTest::KeyboardTable() {
    QFETCH(int, flags);
    QFETCH(int, key);
    QFETCH(QString, sequence);
    platform::AcceleratorEntry entry;
    // The table entry holds 16-bit fields, so the int columns are narrowed here. Every row's value
    // fits.
    entry.flags = uint16_t(flags);
    entry.key = uint16_t(key);
    QCOMPARE(AcceleratorTable::KeySequenceOf(entry).toString(), sequence);
}

void ControlsTest::ScreenKeyboardTableDeliversCommands() {
    // The table of the resource module: F1 is help, Ctrl+N is New.
    AcceleratorTable table;
    QVERIFY(table.Load(res::kAcceleratorsScreens));
    QWidget window;
    std::vector<int> commands;
    table.Install(&window, [&](int id) { commands.push_back(id); });
    window.show();
    window.activateWindow();
    // The keys are sent to the active window, so the test waits for activation; otherwise the
    // shortcuts may not fire.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    // The command ids arrive in the order the keys were pressed: F1 first, then Ctrl+N.
    QCOMPARE(commands, (std::vector<int>{2002, 2004}));
}

QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
