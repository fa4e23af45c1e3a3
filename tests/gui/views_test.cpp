// The cover and page views showing a book: canvas fitting, tabs, the canvas paint with its
// selection outlines, page turning by tab, the enabled buttons, and the way between them.
// Also keeps screenshots of both views of a book with photos and text in gui-screens/.
#include "tests/gui/GuiTestSupport.h"

#include "editor/PhotoItem.h"
#include "resources/resource_ids.h"
#include "ui/CanvasWnd.h"
#include "ui/ControlId.h"
#include "ui/DibPaint.h"
#include "ui/FrameMessages.h"
#include "ui/ImageButton.h"
#include "ui/MainFrame.h"
#include "ui/ViewCover.h"
#include "ui/ViewPage.h"
#include "ui/ViewStart.h"

#include <QDir>
#include <QTest>

#include <memory>

using namespace fl;
using namespace fl::ui;
using fl::test::gui::Fixture;
using fl::test::gui::MakeFrame;
using fl::test::gui::Post;
using fl::test::gui::MessageLog;

namespace {

// Builds the text properties used for every text item in these tests, with the string passed
// through test::gui::Cp932. Alignment defaults to 1; only the spine title passes 0.
TextProperties Text(const char* utf8, int points, uint32_t colour, int alignment = 1) {
    TextProperties t;
    t.text = test::gui::Cp932(utf8);
    t.size = points;
    t.colour = colour;
    t.alignment = alignment;
    return t;
}

// Moves item `index` of a page so that its centre lies at (x, y).
void CentreItem(CanvasPage& page, int index, int x, int y) {
    // The offset is the target minus the current centre, using integer halves. For example, a rect
    // (100,200)-(300,400) has its centre at (200,300), so centring it at (500,500) offsets it by
    // (300,200).
    PageItem* item = page.ItemAt(index);
    const Rect r = item->GetRect();
    item->Offset(x - (r.left + r.right) / 2, y - (r.top + r.bottom) / 2);
}

// A 12-page A4 book: a cover with two photos, a title and a spine title; the second spread
// with three photos and a caption.
void FillBook(Fixture& f, const test::TempDir& photos) {
    // Each test fixture starts from this same new book, so page and spread counts match the tab
    // table in PageTabsShowThePageNumbers.
    f.book.NewBook(0);
    std::vector<std::string> files;
    // Five 1200x800 photos, each written with its own index. The first two go on the cover and the
    // other three on the second spread.
    for (int i = 0; i < 5; ++i) {
        files.push_back(photos / ("photo" + std::to_string(i) + ".jpg"));
        QVERIFY(test::gui::WritePhoto(files.back(), 1200, 800, i));
    }
    const CBookFormat& format = f.book.Format();
    CCoverPart& cover = f.book.Cover();
    // AddPhotos returns how many photos it added, so anything other than 2 means a file was
    // refused.
    QCOMPARE(cover.AddPhotos({files[0], files[1]}), 2);
    const Rect front = format.FrontCover(), back = format.BackCover();
    // Each photo is inset from its half of the cover sheet and is two thirds as tall as it is
    // wide. For example, a front width of 2000 gives a 1680-wide, 1120-high photo frame.
    const Rect frontPhoto{front.left + 160, front.top + 260, front.right - 160, front.top + 260 + (front.Width() - 320) * 2 / 3};
    const Rect backPhoto{back.left + 520, back.top + 700, back.right - 520, back.top + 700 + (back.Width() - 1040) * 2 / 3};
    // Frames are given in the order the photos were added, so the first photo fills the front
    // frame and the second fills the back frame.
    QVERIFY(cover.FitPhotosToFrames({frontPhoto, backPhoto}));
    const int title = cover.AddText(Text("夏の思い出", 36, 0x00484F2E));
    // Title and subtitle are stacked below the front photo, 330 and 620 units under its bottom
    // edge and centred on the front half.
    CentreItem(cover.CoverPage(), title, (front.left + front.right) / 2, frontPhoto.bottom + 330);
    const int subtitle = cover.AddText(Text("2025年 夏・家族旅行", 16, 0x00606060));
    CentreItem(cover.CoverPage(), subtitle, (front.left + front.right) / 2, frontPhoto.bottom + 620);
    cover.SetSpineTitle(Text("夏の思い出", 14, 0x00303030, 0));

    CPageSet& pages = f.book.Pages();
    // Spread 1 holds the second spread's photos; spread 0 is left empty so the page view starts on
    // a blank spread.
    QVERIFY(pages.GoTo(1));
    QCOMPARE(pages.AddPhotos({files[2], files[3], files[4]}), 3);
    // The image areas are given from each page's own corner; the right page starts halfway.
    const Rect left = format.LeftPageImageArea();
    const int half = format.Spread().Width() / 2;
    const Rect rightArea = format.RightPageImageArea();
    // Shifting the right page's area by half the spread width puts it in spread coordinates, the
    // same ones FitPhotosToFrames uses for the left page.
    const Rect right{rightArea.left + half, rightArea.top, rightArea.right + half, rightArea.bottom};
    const int midY = (right.top + right.bottom) / 2;
    const Rect big{left.left + 180, left.top + 300, left.right - 180, left.top + 300 + (left.Width() - 360) * 2 / 3};
    // The big photo fills the top of the left page, and the two others sit above and below the
    // right page's vertical middle with a 120-unit gap between them.
    QVERIFY(pages.FitPhotosToFrames({big, Rect{right.left + 220, right.top + 240, right.right - 220, midY - 60},
                                     Rect{right.left + 220, midY + 60, right.right - 220, right.bottom - 240}}));
    const int caption = pages.AddText(Text("海辺の町で、はじめての夏休み", 22, 0x00404040));
    CentreItem(*pages.CurrentPage(), caption, (left.left + left.right) / 2, big.bottom + 260);
    // Returns to spread 0 so the page tests start from the first spread with its empty coverage as
    // a baseline.
    pages.GoTo(0);
}

// Counts exact matches only, reading each row as 3 bytes per pixel in blue, green, red order;
// pixels from anti-aliasing or blending are not counted.
int CountPixels(const CDib& dib, uint8_t b, uint8_t g, uint8_t r) {
    int n = 0;
    for (int y = 0; y < dib.Height(); ++y) {
        const uint8_t* row = dib.Row(y);
        for (int x = 0; x < dib.Width(); ++x)
            if (row[3 * x] == b && row[3 * x + 1] == g && row[3 * x + 2] == r) ++n;
    }
    return n;
}

// Share of pixels that are not white: how much of the page shows content.
double Coverage(const CDib& dib) {
    const int white = CountPixels(dib, 0xFF, 0xFF, 0xFF);
    // For example, a 100x50 buffer with 4000 white pixels gives 1 - 4000/5000 = 0.2.
    return 1.0 - double(white) / (double(dib.Width()) * dib.Height());
}

void KeepScreenshot(QWidget& window, const QString& name) {
    // The folder is relative to the working directory and is created if missing, so saving the
    // grab does not fail on a first run.
    QDir().mkpath(QStringLiteral("gui-screens"));
    window.grab().save(QStringLiteral("gui-screens/") + name);
}

}  // namespace

// Qt Test runs each private slot as a test case, with initTestCase first. Every test builds its
// own Fixture and frame, so no state carries over between tests.
class ViewsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests. Without the program resources, ResourceText and the button
    // images that the views rely on are not available.
    void initTestCase() { QVERIFY(test::gui::LoadProgramResources()); }

    void CoverViewShowsTheCoverInItsCanvas();
    void PageTabsShowThePageNumbers();
    void ClickingATabTurnsTheSpread();
    void ButtonsFollowTheSelection();
    void StartAsksAboutUnsavedChanges();
    void ResizingGrowsTheCanvasArea();
};

void ViewsTest::CoverViewShowsTheCoverInItsCanvas() {
    Fixture f;
    test::TempDir photos;
    FillBook(f, photos);
    auto frame = MakeFrame(f.context);
    QVERIFY(frame);
    // One UM_NEXT_SCREEN moves from the first screen to the cover view, which is screen index 1.
    Post(*frame, UM_NEXT_SCREEN);
    auto* cover = qobject_cast<ViewCover*>(frame->Screens().Current());
    QVERIFY(cover);
    CCanvasWnd* canvas = cover->Canvas();
    QCOMPARE(canvas->objectName(), QStringLiteral("CanvasCover"));
    QCOMPARE(ControlIdOf(canvas), CCanvasWnd::kIdCanvas);
    QCOMPARE(cover->TabText(true), ResourceText(res::kStrBackCover));
    QCOMPARE(cover->TabText(false), ResourceText(res::kStrFrontCover));

    // Fitting: inside the area less 2 pixels and the tab height, the cover's proportion, centred.
    const QRect area = cover->CanvasArea(), page = cover->CanvasRect();
    // QRect(QPoint, QPoint) takes inclusive corners, so the area is 774-217+1 = 558 wide and
    // 505-86+1 = 420 high. The canvas must then fit within 554 by 394.
    QCOMPARE(area, QRect(QPoint(217, 86), QPoint(800 - 25 - 1, 600 - 94 - 1)));
    QCOMPARE(canvas->geometry(), page);
    QVERIFY(area.adjusted(2, 2 + 22, -2, -2).contains(page));
    const Rect sheet = f.book.Format().CoverSheet();
    // Cross-multiplied proportion check: dividing by the sheet width, the height differs from the
    // width times the sheet's height-to-width ratio by at most one pixel.
    QVERIFY(std::abs(page.width() * sheet.Height() - page.height() * sheet.Width()) <= sheet.Width());
    // The fit is limited by one side, so that side fills the reduced area exactly while the other
    // side shrinks.
    QVERIFY(page.width() == area.width() - 4 || page.height() == area.height() - 4 - 22);
    // The left and right margins may differ by one pixel when the leftover width is odd.
    QVERIFY(std::abs((page.left() - area.left()) - (area.right() - page.right())) <= 1);
    // The tabs stand on the canvas's top corners, one pixel up.
    QCOMPARE(cover->LeftTab(), QRect(page.left(), page.top() - 23, 100, 22));
    // QRect::right() is the last pixel column, so right()+1-100 puts the 100-wide tab flush with
    // the canvas's right edge.
    QCOMPARE(cover->RightTab(), QRect(page.right() + 1 - 100, page.top() - 23, 100, 22));

    canvas->repaint();
    const CDib& back = canvas->BackBuffer();
    QCOMPARE(back.Width(), page.width());
    QVERIFY2(Coverage(back) > 0.15, "the photos are drawn");
    // The spine's two grey guide lines.
    const int spineX = int(f.book.Format().Spine().left * f.book.Cover().DrawScale());
    QCOMPARE(DibImage(back).pixelColor(spineX, back.Height() / 2), QColor(0xA0, 0xA0, 0xA0));
    // Pure red (blue 0, green 0, red 0xFF) is the outline colour counted here and again after
    // SelectAll.
    QCOMPARE(CountPixels(back, 0, 0, 0xFF), 0);  // nothing selected: no outline

    // A selection is outlined in red over the page.
    f.book.Cover().SelectAll();
    canvas->Redraw(CCanvasWnd::kOverlays);
    // The render count is read after Redraw so that the repaint below can be shown to reuse the
    // drawn page and add only the overlays.
    const int renders = canvas->RenderCount();
    canvas->repaint();
    QCOMPARE(canvas->RenderCount(), renders);  // overlays only: the page is not drawn again
    QVERIFY(CountPixels(canvas->BackBuffer(), 0, 0, 0xFF) > 200);
    f.book.Cover().ClearSelection();
    canvas->Redraw(CCanvasWnd::kOverlays);
    canvas->repaint();
    // Selection is cleared and redrawn first so the saved screenshot shows no outlines.
    KeepScreenshot(*frame, QStringLiteral("cover-view.png"));

    // Clicking the cover's tabs does nothing.
    QTest::mouseClick(cover, Qt::LeftButton, {}, cover->RightTab().center());
    // Still screen 1: a tab click on the cover view neither turns a page nor leaves the view.
    QCOMPARE(frame->Screens().CurrentIndex(), 1);
}

void ViewsTest::PageTabsShowThePageNumbers() {
    Fixture f;
    f.book.NewBook(0);  // 12 pages, 7 spreads
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    // Two steps from the first screen lead to the page view.
    Post(*frame, UM_NEXT_SCREEN);
    auto* view = qobject_cast<ViewPage*>(frame->Screens().Current());
    QVERIFY(view);
    QCOMPARE(view->Canvas()->objectName(), QStringLiteral("CanvasPage"));
    const QString none = ResourceText(res::kStrTabNoPage);
    struct Expected {
        int spread;
        QString left, right;
    };
    // Spread 0 has only page 1 on its right, and spread 6 has only page 12 on its left. A spread n
    // in between shows page 2n on the left and 2n+1 on the right; for example, spread 3 shows
    // pages 6 and 7.
    const Expected table[] = {{0, none, QStringLiteral("1ページ →")},
                              {1, QStringLiteral("← 2ページ"), QStringLiteral("3ページ →")},
                              {3, QStringLiteral("← 6ページ"), QStringLiteral("7ページ →")},
                              {6, QStringLiteral("← 12ページ"), none}};
    for (const Expected& e : table) {
        QVERIFY(f.book.Pages().GoTo(e.spread));
        QCOMPARE(view->TabText(true), e.left);
        QCOMPARE(view->TabText(false), e.right);
    }
}

void ViewsTest::ClickingATabTurnsTheSpread() {
    Fixture f;
    test::TempDir photos;
    FillBook(f, photos);
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    Post(*frame, UM_NEXT_SCREEN);
    auto* view = qobject_cast<ViewPage*>(frame->Screens().Current());
    QVERIFY(view);
    CPageSet& pages = f.book.Pages();
    QCOMPARE(pages.CurrentIndex(), 0);
    const QPoint left = view->LeftTab().center(), right = view->RightTab().center();

    // The first spread has no previous one: the left tab does nothing and shows no turn cursor.
    QTest::mouseMove(view, left);
    QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(view, Qt::LeftButton, {}, left);
    QCOMPARE(pages.CurrentIndex(), 0);

    view->Canvas()->repaint();
    // Spread 0 has no items, so this coverage is the blank page's baseline for the photos on
    // spread 1.
    const double emptyCoverage = Coverage(view->Canvas()->BackBuffer());
    QTest::mouseMove(view, right);
    // A tab that can turn the spread shows the bitmap turn cursor.
    QCOMPARE(view->cursor().shape(), Qt::BitmapCursor);
    QTest::mouseClick(view, Qt::LeftButton, {}, right);
    QCOMPARE(pages.CurrentIndex(), 1);
    QCOMPARE(view->Canvas()->TurnDirectionValue(), int(CCanvasWnd::kTurnForward));
    QCOMPARE(view->TabText(true), QStringLiteral("← 2ページ"));
    view->Canvas()->repaint();
    QVERIFY2(Coverage(view->Canvas()->BackBuffer()) > emptyCoverage + 0.2, "the second spread's photos show");
    KeepScreenshot(*frame, QStringLiteral("page-view.png"));

    QTest::mouseClick(view, Qt::LeftButton, {}, left);
    QCOMPARE(pages.CurrentIndex(), 0);
    QCOMPARE(view->Canvas()->TurnDirectionValue(), int(CCanvasWnd::kTurnBackward));

    // The last spread has no next one.
    pages.GoTo(pages.SpreadCount() - 1);
    QTest::mouseClick(view, Qt::LeftButton, {}, right);
    QCOMPARE(pages.CurrentIndex(), pages.SpreadCount() - 1);
    // A click beside the tabs turns nothing.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(right.x(), right.y() - 30));
    QCOMPARE(pages.CurrentIndex(), pages.SpreadCount() - 1);
}

void ViewsTest::ButtonsFollowTheSelection() {
    Fixture f;
    test::TempDir photos;
    FillBook(f, photos);
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    auto* cover = qobject_cast<ViewCover*>(frame->Screens().Current());
    // Buttons are looked up by object name among the cover view's children.
    auto button = [&](const char* name) { return cover->findChild<ImageButton*>(QString::fromLatin1(name)); };
    // A new cover view starts with no selection and nothing to undo.
    QVERIFY(!f.book.CanUndo());
    QVERIFY(!button("Clear")->isEnabled());
    QVERIFY(!button("Rotate")->isEnabled());
    QVERIFY(!button("Trim")->isEnabled());
    QVERIFY(!button("Undo")->isEnabled());
    QVERIFY(button("Read")->isEnabled());

    CanvasPage& page = f.book.Cover().CoverPage();
    // Items 0 and 1 are the two cover photos added first in FillBook; item 2 is the title text.
    // UpdateButtons must be called after each change because selecting an item does not refresh
    // the buttons here.
    page.ItemAt(0)->SetSelected(true);  // one photo
    cover->UpdateButtons();
    QVERIFY(button("Clear")->isEnabled());
    QVERIFY(button("Rotate")->isEnabled());
    QVERIFY(button("Trim")->isEnabled());
    page.ItemAt(2)->SetSelected(true);  // and a text
    cover->UpdateButtons();
    QVERIFY(button("Rotate")->isEnabled());
    QVERIFY(!button("Trim")->isEnabled());
    page.ItemAt(0)->SetSelected(false);  // the text alone
    cover->UpdateButtons();
    QVERIFY(button("Clear")->isEnabled());
    QVERIFY(!button("Rotate")->isEnabled());

    // The column and the bottom row at their places.
    for (int i = 0; i < 7; ++i) {
        const char* names[] = {"Read", "Clear", "Rotate", "Trim", "Undo", "InputText", "Scroop"};
        // The column steps 76 pixels from y 69, so the seventh button, Scroop, is at 69 + 6*76 =
        // 525, level with the bottom row.
        QCOMPARE(button(names[i])->pos(), QPoint(10, 69 + 76 * i));
    }
    QCOMPARE(button("Start")->pos(), QPoint(210, 525));
    QCOMPARE(button("SelectBk")->pos(), QPoint(355, 525));
    QCOMPARE(button("EditPage")->pos(), QPoint(645, 525));

    // EditPage, then EditCover: a fresh cover view with nothing selected.
    QTest::mouseClick(button("EditPage"), Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* pageView = qobject_cast<ViewPage*>(frame->Screens().Current());
    QVERIFY(pageView);
    QCOMPARE(pageView->findChild<ImageButton*>(QStringLiteral("Save"))->pos(), QPoint(500, 525));
    // The page view's column steps 89 pixels, so its sixth button, InputText, is at 69 + 5*89 =
    // 514.
    QCOMPARE(pageView->findChild<ImageButton*>(QStringLiteral("InputText"))->pos(), QPoint(10, 69 + 89 * 5));
    QTest::mouseClick(pageView->findChild<ImageButton*>(QStringLiteral("EditCover")), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(qobject_cast<ViewCover*>(frame->Screens().Current()));
    // The title text was still selected on the cover before the switch, so this shows that the
    // selection is cleared when the cover view is entered again.
    QVERIFY(!f.book.Cover().HasSelection());
}

void ViewsTest::StartAsksAboutUnsavedChanges() {
    Fixture f;
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    auto start = [&] {
        QTest::mouseClick(frame->Screens().Current()->findChild<ImageButton*>(QStringLiteral("Start")),
                          Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    {
        // Unchanged: back without a question.
        MessageLog log;
        start();
        QVERIFY(log.Shown().empty());
        QVERIFY(qobject_cast<ViewStart*>(frame->Screens().Current()));
    }
    // Start returned to the first screen, so this goes back to the cover view before the book is
    // changed.
    Post(*frame, UM_NEXT_SCREEN);
    f.book.Cover().AddText(Text("題", 20, 0));
    QVERIFY(f.book.IsModified());
    MessageLog log;
    // Answering No keeps the cover view and leaves the book modified.
    log.Answer(kMsgNo);
    start();
    QCOMPARE(log.Shown(), std::vector<uint32_t>{res::kStrLeaveCoverUnsaved});
    QVERIFY(qobject_cast<ViewCover*>(frame->Screens().Current()));
    QVERIFY(f.book.IsModified());
    // Answering Yes leaves for the start screen and clears the modified flag.
    log.Answer(kMsgYes);
    start();
    QVERIFY(qobject_cast<ViewStart*>(frame->Screens().Current()));
    QVERIFY(!f.book.IsModified());
}

void ViewsTest::ResizingGrowsTheCanvasArea() {
    Fixture f;
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    Post(*frame, UM_NEXT_SCREEN);
    auto* view = qobject_cast<ViewPage*>(frame->Screens().Current());
    const QRect before = view->CanvasArea();
    frame->resize(1200, 900);
    // The frame grows by 400 by 300, and the canvas area grows by exactly that, keeping its
    // top-left corner.
    QCOMPARE(view->CanvasArea(), before.adjusted(0, 0, 400, 300));
    QCOMPARE(view->findChild<ImageButton*>(QStringLiteral("Read"))->pos(), QPoint(10, 69));
    // SendData is anchored to the bottom-right corner, so it moves by the same 400 by 300, while
    // Read stays fixed at the top left.
    QCOMPARE(view->findChild<ImageButton*>(QStringLiteral("SendData"))->pos(), QPoint(645 + 400, 525 + 300));
    QVERIFY(view->CanvasRect().width() > 700);
    // While the frame is sized live the canvas holds its picture; afterwards it fits again.
    view->SuspendCanvas();
    QVERIFY(view->Canvas()->IsSuspended());
    view->ResumeCanvas();
    QVERIFY(!view->Canvas()->IsSuspended());
    // After resuming, the canvas's geometry matches the refitted canvas rectangle again.
    QCOMPARE(view->Canvas()->geometry(), view->CanvasRect());
}

// Creates the application Qt Test needs for widgets and runs every test slot of ViewsTest.
QTEST_MAIN(ViewsTest)
#include "views_test.moc"
