// The commands of the cover and page views driven as a user would: buttons, keys, the
// context menu and the canvas mouse protocol (hover, click, Shift, drags, double click,
// dropped files), with the dialogs answered through the view hooks. The order's send
// sequence runs against the Python print service on loopback; the page-turn animation is
// driven with a fake click source.
#include "tests/gui/GuiTestSupport.h"
#include "tests/upload/UploadPeers.h"

#include "editor/PhotoItem.h"
#include "editor/TextItem.h"
#include "resources/resource_ids.h"
#include "ui/CanvasWnd.h"
#include "ui/ControlId.h"
#include "ui/DlgBackground.h"
#include "ui/DlgDialUpEntry.h"
#include "ui/DlgPageCount.h"
#include "ui/DlgRotate.h"
#include "ui/FrameMessages.h"
#include "ui/ImageButton.h"
#include "ui/MainFrame.h"
#include "ui/PPMFontDlg.h"
#include "ui/PageTurnAnimator.h"
#include "ui/ProgressDialog.h"
#include "ui/ViewCover.h"
#include "ui/ViewHooks.h"
#include "ui/ViewPage.h"
#include "upload/OrderUploader.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QDir>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <dirent.h>

#include <memory>

using namespace fl;
using namespace fl::ui;
using fl::test::gui::Fixture;
using fl::test::gui::MakeFrame;
using fl::test::gui::Post;
using fl::test::gui::MessageLog;

namespace {

// The hooks for one test; reset when it ends.
struct Hooks {
    // The view hooks are one global object. Clearing them at both ends stops one test's lambdas,
    // which capture that test's locals, from running in the next test.
    Hooks() { TheViewHooks() = {}; }
    ~Hooks() { TheViewHooks() = {}; }
    // Lets a test write hooks->browse = … straight into the global hooks.
    ViewHooks* operator->() { return &TheViewHooks(); }
};

// Writes n photos of 900 by 600 named photo0.jpg and so on, each with its own index. It returns an
// empty list at the first failed write, so a caller comparing the added count fails instead of
// quietly adding fewer.
std::vector<std::string> Photos(const test::TempDir& dir, int n) {
    std::vector<std::string> files;
    for (int i = 0; i < n; ++i) {
        files.push_back(dir / ("photo" + std::to_string(i) + ".jpg"));
        if (!test::gui::WritePhoto(files.back(), 900, 600, i)) return {};
    }
    return files;
}

// The text is stored as Cp932 bytes, the same encoding the assertions compare against, at size 20.
TextProperties Text(const char* utf8) {
    TextProperties t;
    t.text = test::gui::Cp932(utf8);
    t.size = 20;
    return t;
}

// The names in a folder (none for a missing one).
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list. Names starting with '.' are skipped,
    // which also drops the "." and ".." entries.
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

// The canvas point (window pixels) at the centre of an item's visible rectangle.
QPoint CentreOf(const CanvasEditor& editor, const PageItem& item) {
    const Rect r = item.GetRect();
    // Item rectangles are in page units and DrawScale turns them into canvas pixels. For example,
    // left 100 and right 300 at scale 0.5 give x = 100.
    const double s = editor.DrawScale();
    return QPoint(int((r.left + r.right) / 2 * s), int((r.top + r.bottom) / 2 * s));
}

QPoint BottomRightOf(const CanvasEditor& editor, const PageItem& item) {
    const Rect r = item.GetRect();
    const double s = editor.DrawScale();
    // Two pixels inside the bottom-right corner, so the hit test lands on the corner handle and
    // not just outside the item.
    return QPoint(int(r.right * s) - 2, int(r.bottom * s) - 2);
}

// The pointer moves with the button held, so the canvas sees a drag rather than a click; the same
// modifiers apply to press and release.
void Drag(QWidget* canvas, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseMove(canvas, from);
    QTest::mousePress(canvas, Qt::LeftButton, modifiers, from);
    // Intermediate moves, as a hand would make.
    QTest::mouseMove(canvas, (from + to) / 2);
    QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, Qt::LeftButton, modifiers, to);
}

// Context-menu actions carry their command id in data(). The result is null when no action has
// that id.
QAction* MenuAction(QMenu* menu, int id) {
    for (QAction* a : menu->actions())
        if (a->data().isValid() && a->data().toInt() == id) return a;
    return nullptr;
}

// A 24-bit picture filled with one grey, columns tagged by an index pattern.
CDib Picture(int w, int h, uint8_t level) {
    CDib dib;
    dib.Create(w, -h, 24);
    // Each row gets 3 × w bytes of the same value, so every channel of every pixel holds the grey
    // level.
    for (int y = 0; y < h; ++y) std::memset(dib.Row(y), level, size_t(3) * w);
    return dib;
}

// Reads only the first byte of the pixel; with grey fills all three channels are equal.
int Level(const CDib& dib, int x, int y) { return dib.Row(y)[3 * x]; }

}  // namespace

class ViewCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(test::gui::LoadProgramResources()); }
    void ButtonsFollowTheSelection_data();
    void ButtonsFollowTheSelection();
    void TabsAndSpreadCommandsByPosition_data();
    void TabsAndSpreadCommandsByPosition();
    void ClearAsksOnlyWithASelection();
    void ReadRotateUndoRedoByKeysAndButtons();
    void InputTextWithBlanksAddsNothing();
    void MouseSelectsMovesAndResizes();
    void DoubleClickEditsTextAndSpineTitle();
    void DroppedFilesAndFoldersBecomePhotos();
    void ContextMenuGreysAndReorders();
    void InsertAndDeleteSpreadKeepThePageCount();
    void PageCountChangeAsksFirst();
    void PreviewOpensTheRenderedSpread();
    void ArrowKeysAndCornersTurnWithTheAnimation();
    void SendDataStopsEarly_data();
    void SendDataStopsEarly();
    void SendDataCancelledWhileRendering();
    void SendDataUploadsEveryPage();
    void DialUpQuestionsInTheWindow();
    void AnimationFrames_data();
    void AnimationFrames();
    void AnimationCutShortByAClick();
};

// ---- Buttons ------------------------------------------------------------------------------

void ViewCommandsTest::ButtonsFollowTheSelection_data() {
    // The expected states follow these rules: Clear needs any selection, Rotate needs at least one
    // photo, and Trim needs exactly one photo with nothing else selected.
    QTest::addColumn<QList<int>>("selected");  // indexes into: photo, photo, text
    QTest::addColumn<bool>("clear");
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<bool>("trim");
    QTest::newRow("nothing") << QList<int>{} << false << false << false;
    QTest::newRow("one photo") << QList<int>{0} << true << true << true;
    QTest::newRow("one text") << QList<int>{2} << true << false << false;
    QTest::newRow("photo and text") << QList<int>{0, 2} << true << true << false;
    QTest::newRow("two photos") << QList<int>{0, 1} << true << true << false;
}

void ViewCommandsTest::ButtonsFollowTheSelection() {
    QFETCH(QList<int>, selected);
    QFETCH(bool, clear);
    QFETCH(bool, rotate);
    QFETCH(bool, trim);
    Fixture f;
    test::TempDir dir;
    f.book.NewBook(0);
    const auto files = Photos(dir, 2);
    QCOMPARE(f.book.Pages().AddPhotos(files), 2);
    QVERIFY(f.book.Pages().AddText(Text("ことば")) >= 0);
    f.book.ClearModified();
    // Both views follow the same rules; the page view on the first spread.
    auto frame = MakeFrame(f.context);
    // Each Post moves one screen on: from the start screen to the cover, then from the cover to
    // the page view.
    Post(*frame, UM_NEXT_SCREEN);
    Post(*frame, UM_NEXT_SCREEN);
    auto* view = qobject_cast<ViewPage*>(frame->Screens().Current());
    QVERIFY(view);
    CanvasPage& page = *f.book.Pages().CurrentPage();
    // The selection is set on the model directly, so UpdateButtons has to be called before the
    // buttons reflect it.
    for (int i : selected) page.ItemAt(i)->SetSelected(true);
    view->UpdateButtons();
    auto button = [&](const char* name) { return view->findChild<ImageButton*>(QString::fromLatin1(name)); };
    QCOMPARE(button("Clear")->isEnabled(), clear);
    QCOMPARE(button("Rotate")->isEnabled(), rotate);
    QCOMPARE(button("Trim")->isEnabled(), trim);
    QVERIFY(!button("Undo")->isEnabled());  // a new view starts with nothing to undo
    for (const char* always : {"Read", "InputText", "SelectBk", "Save", "EditCover", "SendData"})
        QVERIFY2(button(always)->isEnabled(), always);
    // Every button is named for assistive tools.
    for (ImageButton* b : view->findChildren<ImageButton*>()) QVERIFY(!b->objectName().isEmpty());
}

void ViewCommandsTest::TabsAndSpreadCommandsByPosition_data() {
    QTest::addColumn<int>("spread");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("background");
    // NewBook(0) has 12 pages, so 12 / 2 + 1 = 7 spreads numbered 0 to 6. The first has nothing to
    // go back to, the last nothing to go forward to.
    QTest::newRow("first") << 0 << false << true << 1;
    QTest::newRow("middle") << 3 << true << true << 2;
    QTest::newRow("last") << 6 << true << false << 3;
}

void ViewCommandsTest::TabsAndSpreadCommandsByPosition() {
    QFETCH(int, spread);
    QFETCH(bool, back);
    QFETCH(bool, forward);
    QFETCH(int, background);
    Fixture f;
    f.book.NewBook(0);  // 12 pages: 7 spreads
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    Post(*frame, UM_NEXT_SCREEN);
    auto* view = qobject_cast<ViewPage*>(frame->Screens().Current());
    QVERIFY(view);
    // The model is moved directly; CanTurn, the hit codes and the menu read its position when
    // asked.
    QVERIFY(f.book.Pages().GoTo(spread));
    QCOMPARE(view->CanTurn(true), back);
    QCOMPARE(view->CanTurn(false), forward);
    // The canvas corners follow the same rule.
    CCanvasWnd* canvas = view->Canvas();
    const int h = canvas->height();
    // Corner points two pixels in from the bottom edge; the turn hit code appears there only where
    // turning is possible.
    QCOMPARE(canvas->HitCodeAt(QPoint(2, h - 2)) == kHitPreviousSpread, back);
    QCOMPARE(canvas->HitCodeAt(QPoint(canvas->width() - 2, h - 2)) == kHitNextSpread, forward);
    // The spread commands of the context menu only in the middle.
    std::unique_ptr<QMenu> menu(view->BuildContextMenu());
    // Insert and delete need neighbours on both sides, that is, a spread that is neither the first
    // nor the last.
    QCOMPARE(MenuAction(menu.get(), ViewCanvasBase::kCmdInsertSpread)->isEnabled(), back && forward);
    QCOMPARE(MenuAction(menu.get(), ViewCanvasBase::kCmdDeleteSpread)->isEnabled(), back && forward);
    // The background dialog gets the spread's position.
    QCOMPARE(view->BackgroundPosition(), background);
    Hooks hooks;
    int opened = 0;
    // Counts background dialogs and rejects every dialog, so the book is left as it was.
    hooks->runDialog = [&](QDialog& d) {
        opened += qobject_cast<CDlgBackground*>(&d) ? 1 : 0;
        return int(QDialog::Rejected);
    };
    QCOMPARE(view->OnCommand(ViewCanvasBase::kCmdSelectBk), true);
    QCOMPARE(opened, 1);
    // A click on an inactive tab does nothing.
    const int before = f.book.Pages().CurrentIndex();
    // Only the tab that is inactive at this position is clicked; a click on an active tab would
    // turn the spread.
    if (!back) {
        view->OnFrameLButtonDown({}, view->LeftTab().center());
        QCOMPARE(f.book.Pages().CurrentIndex(), before);
    }
    if (!forward) {
        view->OnFrameLButtonDown({}, view->RightTab().center());
        QCOMPARE(f.book.Pages().CurrentIndex(), before);
    }
}

void ViewCommandsTest::ClearAsksOnlyWithASelection() {
    Fixture f;
    test::TempDir dir;
    f.book.NewBook(0);
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    auto* cover = qobject_cast<ViewCover*>(frame->Screens().Current());
    QVERIFY(cover);
    QCOMPARE(f.book.Cover().AddPhotos(Photos(dir, 2)), 2);
    // The log records the id of each message shown and answers with what it was given.
    MessageLog log;
    // Nothing selected: Delete asks nothing and changes nothing.
    QTest::keyClick(frame.get(), Qt::Key_Delete);
    // Nothing was asked.
    QVERIFY(log.Shown().empty());
    QCOMPARE(int(f.book.Cover().CoverPage().ItemCount()), 2);
    // Selected, answered No: still there; Yes: gone, one step to undo.
    f.book.Cover().CoverPage().ItemAt(1)->SetSelected(true);
    // The No stops the first Clear. The second Clear removes the item, so this answer is not given
    // again.
    log.Answer(kMsgNo);
    cover->OnCommand(ViewCanvasBase::kCmdClear);
    QCOMPARE(log.Shown(), std::vector<uint32_t>{res::kStrConfirmDelete});
    QCOMPARE(int(f.book.Cover().CoverPage().ItemCount()), 2);
    cover->OnCommand(ViewCanvasBase::kCmdClear);
    QCOMPARE(int(f.book.Cover().CoverPage().ItemCount()), 1);
    // Undo is now on. Clear is off, because the deleted item was the only one selected.
    QVERIFY(cover->findChild<ImageButton*>(QStringLiteral("Undo"))->isEnabled());
    QVERIFY(!cover->findChild<ImageButton*>(QStringLiteral("Clear"))->isEnabled());
}

void ViewCommandsTest::ReadRotateUndoRedoByKeysAndButtons() {
    Fixture f;
    test::TempDir dir;
    f.book.NewBook(0);
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    Post(*frame, UM_NEXT_SCREEN);
    auto* view = qobject_cast<ViewPage*>(frame->Screens().Current());
    QVERIFY(view);
    Hooks hooks;
    const auto files = Photos(dir, 3);
    int browsed = 0;
    // The browse hook stands in for the file dialog: it fills in the paths and reports Accepted.
    hooks->browse = [&](QWidget*, std::vector<std::string>& out) {
        ++browsed;
        out = files;
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(view->findChild<ImageButton*>(QStringLiteral("Read")), Qt::LeftButton);
    QCOMPARE(browsed, 1);
    CanvasPage& page = *f.book.Pages().CurrentPage();
    QCOMPARE(int(page.ItemCount()), 3);
    // Adding photos marks the book as modified.
    QVERIFY(f.book.IsModified());
    // A cancelled browser adds nothing.
    hooks->browse = [&](QWidget*, std::vector<std::string>&) { return int(QDialog::Rejected); };
    view->OnCommand(ViewCanvasBase::kCmdRead);
    QCOMPARE(int(page.ItemCount()), 3);

    // Ctrl+A selects all, Rotate by the dialog's 90 degrees.
    QTest::keyClick(frame.get(), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A pressed on the frame selected all three items on the page.
    QCOMPARE(page.SelectedCount(), 3);
    // Any dialog other than the rotate one is rejected. The rotate dialog is accepted untouched,
    // so its own preset angle is applied.
    hooks->runDialog = [](QDialog& d) {
        auto* rotate = qobject_cast<CDlgRotate*>(&d);
        if (!rotate) return int(QDialog::Rejected);
        rotate->accept();
        return int(QDialog::Accepted);
    };
    view->OnCommand(ViewCanvasBase::kCmdRotate);
    // Items 0 and 2 both turned: the rotation applies to the whole selection.
    QCOMPARE(page.ItemAt(0)->GetAngle(), 90);
    QCOMPARE(page.ItemAt(2)->GetAngle(), 90);
    // Ctrl+Z undoes it, Ctrl+Y and Ctrl+Shift+Z redo it.
    QTest::keyClick(frame.get(), Qt::Key_Z, Qt::ControlModifier);
    // One Ctrl+Z brings all three back to 0, so the rotation was a single undo step.
    QCOMPARE(page.ItemAt(0)->GetAngle(), 0);
    std::unique_ptr<QMenu> menu(view->BuildContextMenu());
    QVERIFY(MenuAction(menu.get(), ViewCanvasBase::kCmdRedo)->isEnabled());
    QTest::keyClick(frame.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(page.ItemAt(0)->GetAngle(), 90);
    QTest::keyClick(frame.get(), Qt::Key_Z, Qt::ControlModifier);
    // After another undo, Ctrl+Shift+Z redoes just as Ctrl+Y did.
    QTest::keyClick(frame.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(page.ItemAt(0)->GetAngle(), 90);
    menu.reset(view->BuildContextMenu());
    // After the last redo there is nothing left to redo, while undo stays available.
    QVERIFY(!MenuAction(menu.get(), ViewCanvasBase::kCmdRedo)->isEnabled());
    QVERIFY(MenuAction(menu.get(), ViewCanvasBase::kCmdUndo)->isEnabled());
}

void ViewCommandsTest::InputTextWithBlanksAddsNothing() {
    Fixture f;
    f.book.NewBook(0);
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    auto* cover = qobject_cast<ViewCover*>(frame->Screens().Current());
    QVERIFY(cover);
    // The font setting is saved beforehand to show that a blank entry stores nothing.
    const TextFontSetting before = f.settings.ReadTextFont();
    Hooks hooks;
    QString typed;
    int opened = 0;
    hooks->runDialog = [&](QDialog& d) {
        auto* text = qobject_cast<CPPMFontDlg*>(&d);
        if (!text) return int(QDialog::Rejected);
        ++opened;
        text->SetText(typed);
        text->SizeBox()->setCurrentText(QStringLiteral("30"));
        text->accept();
        // After accept() the dialog's result is Accepted, and the view receives that.
        return text->result();
    };
    // Only spaces and a line break.
    typed = QStringLiteral("   \n  ");
    cover->OnCommand(ViewCanvasBase::kCmdInputText);
    QCOMPARE(opened, 1);
    QCOMPARE(int(f.book.Cover().CoverPage().ItemCount()), 0);
    // Nothing is added, no undo step is recorded, and the size 30 picked in the dialog is not
    // saved.
    QVERIFY(!f.book.CanUndo());
    QCOMPARE(f.settings.ReadTextFont().pointSize, before.pointSize);
    // With text: one item, trimmed, and the font remembered.
    typed = QStringLiteral("  夏の旅  ");
    cover->OnCommand(ViewCanvasBase::kCmdInputText);
    QCOMPARE(int(f.book.Cover().CoverPage().ItemCount()), 1);
    const auto* item = static_cast<const TextItem*>(f.book.Cover().CoverPage().ItemAt(0));
    // The spaces at both ends are cut before the text is stored.
    QCOMPARE(item->Properties().text, test::gui::Cp932("夏の旅"));
    QCOMPARE(f.settings.ReadTextFont().pointSize, 30);
}

void ViewCommandsTest::MouseSelectsMovesAndResizes() {
    Fixture f;
    test::TempDir dir;
    f.book.NewBook(0);
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    Post(*frame, UM_NEXT_SCREEN);
    auto* view = qobject_cast<ViewPage*>(frame->Screens().Current());
    QVERIFY(f.book.Pages().GoTo(1));
    // Spread 1 is redrawn before any pointer events arrive.
    view->Canvas()->Redraw(CCanvasWnd::kRerender);
    QCOMPARE(f.book.Pages().AddPhotos(Photos(dir, 2)), 2);
    CanvasPage& page = *f.book.Pages().CurrentPage();
    CanvasEditor& editor = f.book.Pages();
    CCanvasWnd* canvas = view->Canvas();
    // Spread the two photos apart.
    page.ItemAt(1)->Offset(1500, 300);
    PageItem* one = page.ItemAt(0);
    PageItem* two = page.ItemAt(1);
    const Rect first = one->GetRect();

    // Hover over the body: arrow; over the corner of a single selection: a sizing cursor.
    QTest::mouseMove(canvas, CentreOf(editor, *one));
    // The hover code is set by the move itself, without any click.
    QCOMPARE(canvas->HoverCode(), int(kHitBody));
    QCOMPARE(canvas->cursor().shape(), Qt::ArrowCursor);

    // A click selects (and brings the photo to the top of the photos), Shift adds, a click
    // on empty space clears.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, CentreOf(editor, *one));
    QCOMPARE(page.SelectedCount(), 1);
    // The click raises the photo from index 0 to index 1, the top of the two.
    QCOMPARE(page.ItemAt(1), one);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, CentreOf(editor, *two));
    QCOMPARE(page.SelectedCount(), 2);
    QVERIFY(view->findChild<ImageButton*>(QStringLiteral("Clear"))->isEnabled());
    QVERIFY(!view->findChild<ImageButton*>(QStringLiteral("Trim"))->isEnabled());
    // A point three pixels below the top edge, in the middle, where no item lies.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(canvas->width() / 2, 3));
    QCOMPARE(page.SelectedCount(), 0);

    // A move drag: only overlays while it runs, one undo step at the end.
    const int renders = canvas->RenderCount();
    const QPoint from = CentreOf(editor, *one);
    QTest::mouseMove(canvas, from);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas, from + QPoint(20, 10));
    QCOMPARE(canvas->Dragging(), CCanvasWnd::kMoveDrag);
    canvas->PaintPending();
    // The red outline follows the pointer while the page image stays.
    QVERIFY(canvas->RenderCount() <= renders + 1);
    const int duringDrag = canvas->RenderCount();
    QTest::mouseMove(canvas, from + QPoint(40, 20));
    canvas->PaintPending();
    QCOMPARE(canvas->RenderCount(), duringDrag);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(40, 20));
    QCOMPARE(canvas->Dragging(), CCanvasWnd::kNoDrag);
    const Rect moved = one->GetRect();
    // The drag went +40, +20 in pixels, so the rectangle moved right and down with its width
    // unchanged.
    QVERIFY(moved.left > first.left && moved.top > first.top);
    QCOMPARE(moved.Width(), first.Width());

    // A resize drag at the bottom-right corner of the single selection keeps the aspect.
    const QPoint corner = BottomRightOf(editor, *one);
    QTest::mouseMove(canvas, corner);
    QCOMPARE(canvas->HoverCode(), int(kHitBottomRight));
    QCOMPARE(canvas->cursor().shape(), Qt::SizeFDiagCursor);
    // Widening by 60 pixels at the corner; the height follows to keep the aspect.
    Drag(canvas, corner, corner + QPoint(60, 0));
    const Rect grown = one->GetRect();
    QVERIFY(grown.Width() > moved.Width());
    // The left edge stays fixed because the drag pulls the opposite corner.
    QCOMPARE(grown.left, moved.left);
    // Aspect check by cross-multiplying. Moved 300 by 200 and grown 390 by 260 give 260 × 300 −
    // 200 × 390 = 0. A gap of up to twice the width allows a unit or two of rounding in the
    // height.
    QVERIFY(std::abs(grown.Height() * moved.Width() - moved.Height() * grown.Width()) <= grown.Width() * 2);

    // Undo by the button brings back the size, then the place.
    QTest::mouseClick(view->findChild<ImageButton*>(QStringLiteral("Undo")), Qt::LeftButton);
    // Two undo steps: first the resize, then the move.
    QCOMPARE(one->GetRect(), moved);
    view->OnCommand(ViewCanvasBase::kCmdUndo);
    QCOMPARE(one->GetRect(), first);
}

void ViewCommandsTest::DoubleClickEditsTextAndSpineTitle() {
    Fixture f;
    test::TempDir dir;
    f.book.NewBook(0);
    CCoverPart& cover = f.book.Cover();
    QCOMPARE(cover.AddPhotos(Photos(dir, 1)), 1);
    // AddText returns the index of the new item, used below to find it.
    const int text = cover.AddText(Text("表紙"));
    // On the front cover, away from the spine.
    cover.CoverPage().ItemAt(text)->Offset(f.book.Format().FrontCover().left - cover.CoverPage().ItemAt(text)->GetRect().left + 100, 0);
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    auto* view = qobject_cast<ViewCover*>(frame->Screens().Current());
    QVERIFY(view);
    Hooks hooks;
    QStringList seen;
    QString answer;
    bool spine = false;
    hooks->runDialog = [&](QDialog& d) {
        auto* dialog = qobject_cast<CPPMFontDlg*>(&d);
        if (!dialog) return int(QDialog::Rejected);
        seen << dialog->Text();
        // A single-line edit marks the dialog as the spine-title one; the free-text dialog uses
        // another kind of editor.
        spine = qobject_cast<QLineEdit*>(dialog->TextEdit()) != nullptr;
        dialog->SetText(answer);
        dialog->accept();
        return dialog->result();
    };
    CCanvasWnd* canvas = view->Canvas();
    // The cover part supplies the draw scale for the pointer positions.
    const CanvasEditor& editor = cover;
    // On the text: the dialog with its text; the answer replaces it in one step.
    answer = QStringLiteral("新しい表紙");
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, CentreOf(editor, *cover.CoverPage().ItemAt(text)));
    QCOMPARE(seen, QStringList{QStringLiteral("表紙")});
    QVERIFY(!spine);
    QCOMPARE(static_cast<const TextItem*>(cover.CoverPage().ItemAt(text))->Properties().text,
             test::gui::Cp932("新しい表紙"));
    // On the photo: nothing.
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, CentreOf(editor, *cover.CoverPage().ItemAt(0)));
    // A double click on a photo opens no text dialog.
    QCOMPARE(seen.size(), 1);
    // Scroop sets the spine title; a double click on it edits it; blank removes it.
    answer = QStringLiteral("背表紙");
    view->OnCommand(ViewCover::kCmdScroop);
    QVERIFY(spine);
    QVERIFY(cover.SpineTitle());
    const Rect spineBox = cover.SpineTitle()->GetRect();
    const double s = editor.DrawScale();
    // Computed the same way as CentreOf, from the spine title's rectangle.
    const QPoint onSpine(int((spineBox.left + spineBox.right) / 2 * s), int((spineBox.top + spineBox.bottom) / 2 * s));
    answer = QStringLiteral("   ");
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, onSpine);
    QCOMPARE(seen.last(), QStringLiteral("背表紙"));
    // A blank answer removes the spine title rather than leaving an empty one.
    QVERIFY(!cover.SpineTitle());
}

void ViewCommandsTest::DroppedFilesAndFoldersBecomePhotos() {
    Fixture f;
    test::TempDir dir;
    f.book.NewBook(0);
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    auto* view = qobject_cast<ViewCover*>(frame->Screens().Current());
    QVERIFY(view);
    // A folder with b.JPG, a.bmp (as JPEG named .jpg for the codec: a real bitmap below) and
    // c.txt; and a photo of its own.
    const std::string folder = dir / "drop";
    QVERIFY(QDir().mkpath(QString::fromStdString(folder)));
    QVERIFY(test::gui::WritePhoto(folder + "/b.JPG", 640, 480, 1));
    // ImageMagick's convert writes a 320 by 240 bitmap; RunCommand gives the exit status, 0 on
    // success.
    QVERIFY(test::RunCommand("convert -size 320x240 xc:'#3070a0' BMP3:" + folder + "/a.bmp") == 0);
    // A file that is not a picture; it must be skipped.
    test::WriteAll(folder + "/c.txt", "not a photo");
    const std::string single = dir / "single.jpg";
    QVERIFY(test::gui::WritePhoto(single, 640, 480, 2));

    QMimeData data;
    // Three URLs: the folder, the single photo, and a remote address that is not a local file and
    // must be ignored.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder)), QUrl::fromLocalFile(QString::fromStdString(single)),
                  QUrl(QStringLiteral("https://example.com/x.jpg"))});
    CCanvasWnd* canvas = view->Canvas();
    const QPointF at(canvas->width() / 2, canvas->height() / 2);
    // Qt delivers drops only to a widget that accepted the drag enter.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(canvas, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(canvas, &drop);
    const CanvasPage& page = f.book.Cover().CoverPage();
    // Three items: a.bmp and b.JPG from the folder and single.jpg. The text file and the remote
    // URL are skipped, and the upper-case extension still counts.
    QCOMPARE(int(page.ItemCount()), 3);
    // Sorted by path: the folder's a.bmp, b.JPG, then single.jpg.
    const auto* a = static_cast<const PhotoItem*>(page.ItemAt(0));
    // The 320 width identifies a.bmp; item 2 is 640 wide like single.jpg.
    QCOMPARE(a->ImageWidth(), 320);
    QCOMPARE(static_cast<const PhotoItem*>(page.ItemAt(2))->ImageWidth(), 640);
    // The whole drop can be undone.
    QVERIFY(f.book.CanUndo());
    // A drop of something else is refused.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent refused(at.toPoint(), Qt::CopyAction, &text, Qt::LeftButton, {});
    // The event starts out not accepted, so only the canvas could accept it; it must leave it that
    // way.
    refused.setAccepted(false);
    QCoreApplication::sendEvent(canvas, &refused);
    QVERIFY(!refused.isAccepted());
}

void ViewCommandsTest::ContextMenuGreysAndReorders() {
    Fixture f;
    test::TempDir dir;
    f.book.NewBook(0);
    QCOMPARE(f.book.Cover().AddPhotos(Photos(dir, 3)), 3);
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    auto* view = qobject_cast<ViewCover*>(frame->Screens().Current());
    std::unique_ptr<QMenu> menu(view->BuildContextMenu());
    // With nothing selected, the first list of ids must be greyed and the second enabled.
    for (int id : {40002, 40003, 40004, 40005, 40007, 40008, 2011, 2016}) {
        QVERIFY2(!MenuAction(menu.get(), id)->isEnabled(), qPrintable(QString::number(id)));
    }
    for (int id : {40000, 40001, 40006}) QVERIFY(MenuAction(menu.get(), id)->isEnabled());
    CanvasPage& page = f.book.Cover().CoverPage();
    // Item 0 is at the bottom of the stack. Each command moves it: to the front gives index 2,
    // backward 1, to the back 0, forward 1.
    PageItem* bottom = page.ItemAt(0);
    bottom->SetSelected(true);
    menu.reset(view->BuildContextMenu());
    for (int id : {40002, 40003, 40004, 40005}) QVERIFY(MenuAction(menu.get(), id)->isEnabled());
    QVERIFY(!MenuAction(menu.get(), 40007)->isEnabled());  // never on the cover
    view->OnCommand(kCmdBringToFront);
    QCOMPARE(page.ItemAt(2), bottom);
    view->OnCommand(kCmdSendBackward);
    QCOMPARE(page.ItemAt(1), bottom);
    view->OnCommand(kCmdSendToBack);
    QCOMPARE(page.ItemAt(0), bottom);
    view->OnCommand(kCmdBringForward);
    QCOMPARE(page.ItemAt(1), bottom);
}

void ViewCommandsTest::InsertAndDeleteSpreadKeepThePageCount() {
    Fixture f;
    test::TempDir dir;
    f.book.NewBook(2);  // 28 pages, the most of its size
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    Post(*frame, UM_NEXT_SCREEN);
    auto* view = qobject_cast<ViewPage*>(frame->Screens().Current());
    CPageSet& pages = f.book.Pages();
    // 28 pages make 15 spreads, and every step below must leave this count unchanged.
    const int spreads = pages.SpreadCount();
    QVERIFY(pages.GoTo(pages.SpreadCount() - 2));
    QCOMPARE(pages.AddPhotos(Photos(dir, 1)), 1);  // lost by the insert below
    QVERIFY(pages.GoTo(2));
    MessageLog log;
    Hooks hooks;
    int choice = 1;
    // When a dialog has three radio buttons, the one at index choice is checked; every dialog is
    // accepted.
    hooks->runDialog = [&](QDialog& d) {
        if (auto buttons = d.findChildren<QRadioButton*>(); buttons.size() == 3) buttons[choice]->setChecked(true);
        return int(QDialog::Accepted);
    };
    // At the largest page count: asked first; No stops.
    log.Answer(kMsgNo);
    // The question at the largest page count is answered No, so nothing is inserted and the photo
    // is still in place.
    view->OnCommand(ViewCanvasBase::kCmdInsertSpread);
    QCOMPARE(log.Shown(), std::vector<uint32_t>{res::kStrInsertAtMaximum});
    QVERIFY(!pages.SpreadAt(pages.SpreadCount() - 2)->Items().empty());
    // The second insert goes ahead: the count and the format stay, the spread that held the photo
    // is now empty, and no undo step is recorded.
    view->OnCommand(ViewCanvasBase::kCmdInsertSpread);
    QCOMPARE(pages.SpreadCount(), spreads);
    QVERIFY(pages.SpreadAt(pages.SpreadCount() - 2)->Items().empty());
    QCOMPARE(f.book.FormatIndex(), 2);
    QVERIFY(!f.book.CanUndo());
    // Delete: asked, the count stays.
    QCOMPARE(pages.AddPhotos(Photos(dir, 1)), 1);
    // Deleting the current spread asks first, empties it of the photo just added, and again keeps
    // the count with no undo step.
    view->OnCommand(ViewCanvasBase::kCmdDeleteSpread);
    QCOMPARE(log.Shown().back(), res::kStrConfirmDeleteSpread);
    QCOMPARE(pages.SpreadCount(), spreads);
    QVERIFY(pages.CurrentPage()->Items().empty());
    QVERIFY(!f.book.CanUndo());

    // A 12-page book grows to 20 with the first choice.
    f.book.NewBook(0);
    QVERIFY(pages.GoTo(1));
    choice = 0;
    // With the first radio button, inserting into a 12-page book moves it to format 1.
    view->OnCommand(ViewCanvasBase::kCmdInsertSpread);
    QCOMPARE(f.book.FormatIndex(), 1);
    // Format 1 has 20 pages, so 20 / 2 + 1 = 11 spreads.
    QCOMPARE(pages.SpreadCount(), 20 / 2 + 1);
}

void ViewCommandsTest::PageCountChangeAsksFirst() {
    Fixture f;
    f.book.NewBook(1);  // 20 pages
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    auto* view = qobject_cast<ViewCover*>(frame->Screens().Current());
    MessageLog log;
    Hooks hooks;
    hooks->runDialog = [&](QDialog& d) {
        // The button of 12 pages.
        auto* pageCount = qobject_cast<CDlgPageCount*>(&d);
        if (!pageCount) return int(QDialog::Rejected);
        // Clicking the page button closes the dialog itself; its result is passed back.
        QTest::mouseClick(pageCount->PageButton(0), Qt::LeftButton);
        return pageCount->result();
    };
    log.Answer(kMsgNo);
    view->OnCommand(ViewCanvasBase::kCmdPageCount);
    // Going from 20 to 12 pages asks first, and No keeps format 1.
    QCOMPARE(log.Shown(), std::vector<uint32_t>{res::kStrFewerPages});
    QCOMPARE(f.book.FormatIndex(), 1);
    view->OnCommand(ViewCanvasBase::kCmdPageCount);
    QCOMPARE(f.book.FormatIndex(), 0);
    // On the second attempt the count changes and the change is reported.
    QCOMPARE(log.Shown().back(), res::kStrPageCountChanged);
}

void ViewCommandsTest::PreviewOpensTheRenderedSpread() {
    Fixture f;
    test::TempDir dir;
    f.book.NewBook(0);
    QCOMPARE(f.book.Cover().AddPhotos(Photos(dir, 1)), 1);
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    auto* view = qobject_cast<ViewCover*>(frame->Screens().Current());
    // The preview renders the spread to a file and asks for it to be opened; the fixture records
    // the path in opened.
    view->OnCommand(ViewCanvasBase::kCmdPreview);
    QCOMPARE(int(f.opened.size()), 1);
    QVERIFY(QString::fromStdString(f.opened[0]).contains(QStringLiteral("PreviewImage/PreviewImage")));
    QVERIFY(QFileInfo::exists(QString::fromStdString(f.opened[0])));
}

void ViewCommandsTest::ArrowKeysAndCornersTurnWithTheAnimation() {
    Fixture f;
    f.book.NewBook(0);
    // The turn animation is kept short for these turns.
    f.settings.WriteInt(kSetAnimationCount, 3);
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    Post(*frame, UM_NEXT_SCREEN);
    auto* view = qobject_cast<ViewPage*>(frame->Screens().Current());
    CPageSet& pages = f.book.Pages();
    // Left on spread 0 does nothing. Right and PageDown each move on one spread.
    QTest::keyClick(frame.get(), Qt::Key_Left);  // nothing before the first spread
    QCOMPARE(pages.CurrentIndex(), 0);
    QTest::keyClick(frame.get(), Qt::Key_Right);
    QCOMPARE(pages.CurrentIndex(), 1);
    QTest::keyClick(frame.get(), Qt::Key_PageDown);
    QCOMPARE(pages.CurrentIndex(), 2);
    // Spread 0 holds only page 1 and each later spread holds two pages, so the left page of spread
    // 2 is page 4.
    QCOMPARE(view->TabText(true), ResourceTextWithNumber(res::kStrLeftPageTab, 4));
    // The previous-spread corner of the canvas.
    CCanvasWnd* canvas = view->Canvas();
    QTest::mouseMove(canvas, QPoint(4, canvas->height() - 4));
    QCOMPARE(canvas->HoverCode(), int(kHitPreviousSpread));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(4, canvas->height() - 4));
    QCOMPARE(pages.CurrentIndex(), 1);
    // The click ended completely, with no mouse operation left open on the canvas.
    QVERIFY(!canvas->InMouseOperation());
}

// ---- Sending ------------------------------------------------------------------------------

void ViewCommandsTest::SendDataStopsEarly_data() {
    QTest::addColumn<bool>("photo");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QList<uint32_t>>("messages");
    // The INI files use CRLF lines, and each row leaves out the photo, the address or the site
    // number. A missing photo stops the order before the save question; missing settings are
    // reported after it.
    QTest::newRow("no photo") << false << QStringLiteral("[SERVER]\r\nADDRESS=a\r\nSITENO=1\r\nHOSTNAME=h\r\n")
                              << QList<uint32_t>{res::kStrNoPhotoToOrder};
    QTest::newRow("no server") << true << QStringLiteral("[SERVER]\r\nADDRESS=\r\nSITENO=1\r\nHOSTNAME=h\r\n")
                               << QList<uint32_t>{res::kStrSaveBeforeOrder, res::kStrServerSettingsMissing};
    QTest::newRow("no site") << true << QStringLiteral("[SERVER]\r\nADDRESS=a\r\nSITENO=\r\nHOSTNAME=h\r\n")
                             << QList<uint32_t>{res::kStrSaveBeforeOrder, res::kStrServerSettingsMissing};
}

void ViewCommandsTest::SendDataStopsEarly() {
    QFETCH(bool, photo);
    QFETCH(QString, ini);
    QFETCH(QList<uint32_t>, messages);
    Fixture f;
    test::TempDir dir;
    f.book.NewBook(0);
    if (photo) QCOMPARE(f.book.Pages().AddPhotos(Photos(dir, 1)), 1);
    test::WriteAll(f.DataFolder() + "/FLNT.INI", ini.toStdString());
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    Post(*frame, UM_NEXT_SCREEN);
    auto* view = qobject_cast<ViewPage*>(frame->Screens().Current());
    MessageLog log;
    log.Answer(kMsgNo);  // no saving first
    Hooks hooks;
    // The preflight hook returns a default-built choice, which lets the order go on, as
    // SendDataUploadsEveryPage shows.
    hooks->preflight = [](QWidget*, const CBook&) { return PreflightChoice{}; };
    std::string temp;
    f.folders.TempPath(temp);
    // The temp folder is listed before sending, to prove no rendered files are left behind.
    const auto before = FilesIn(temp);
    view->OnCommand(ViewPage::kCmdSendData);
    QCOMPARE(QList<uint32_t>(log.Shown().begin(), log.Shown().end()), messages);
    // Nothing rendered.
    QCOMPARE(FilesIn(temp), before);
}

void ViewCommandsTest::SendDataCancelledWhileRendering() {
    Fixture f;
    test::TempDir dir;
    f.book.NewBook(0);
    QCOMPARE(f.book.Pages().AddPhotos(Photos(dir, 2)), 2);
    // The proxy points at an unused local port, so any connection fails at once.
    test::WriteAll(f.DataFolder() + "/FLNT.INI",
                   "[SERVER]\r\nADDRESS=order.example\r\nSITENO=1\r\nHOSTNAME=h\r\n[OPTION]\r\nUSEPROXY=1\r\n"
                   "ADDRESS=127.0.0.1\r\nPORT=" + std::to_string(test::UnusedPort()) + "\r\n");
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    Post(*frame, UM_NEXT_SCREEN);
    auto* view = qobject_cast<ViewPage*>(frame->Screens().Current());
    MessageLog log;
    log.Answer(kMsgNo);
    Hooks hooks;
    hooks->preflight = [](QWidget*, const CBook&) { return PreflightChoice{}; };
    // Should the cancel be missed, the upload fails at once instead of waiting for a dial-up.
    hooks->adjustUpload = [](UploadContext& c) {
        c.questions = nullptr;
        c.dialUpWait = std::chrono::milliseconds(0);
    };
    bool ownerDisabled = false;
    hooks->whileRendering = [&](QDialog& progress) {
        // The view must be disabled while the progress dialog runs and enabled again afterwards.
        ownerDisabled = !view->isEnabled();
        auto* p = qobject_cast<CProgressDialog*>(&progress);
        QVERIFY(p);
        QCOMPARE(ControlIdOf(p), 1011);
        // Cancel as a user would: the button.
        QTest::mouseClick(p->CancelButton(), Qt::LeftButton);
    };
    std::string temp;
    f.folders.TempPath(temp);
    const auto before = FilesIn(temp);
    view->OnCommand(ViewPage::kCmdSendData);
    QVERIFY(ownerDisabled);
    QVERIFY(view->isEnabled());
    // Only the save question and the stopped notice are shown.
    QCOMPARE(log.Shown(), (std::vector<uint32_t>{res::kStrSaveBeforeOrder, res::kStrRenderingStopped}));
    QCOMPARE(FilesIn(temp), before);
}

void ViewCommandsTest::SendDataUploadsEveryPage() {
    Fixture f;
    test::TempDir dir, server;
    f.book.NewBook(0);
    QCOMPARE(f.book.Cover().AddPhotos(Photos(dir, 1)), 1);
    QCOMPARE(f.book.Pages().AddPhotos(Photos(dir, 1)), 1);
    // The peer answers with a page that holds the order URL, and the program must open that URL.
    test::WriteAll(server / "answer.html", "<html><ORDERURL>http://order.example/o/1</ORDERURL></html>");
    test::HttpPeer peer;
    // The peer runs the order side of the exchange, writes its report into the server folder and
    // serves the answer file.
    QVERIFY(peer.Start({"order", "--report", server.path(), "--body-file", server / "answer.html"}));
    // The proxy options send the requests for the order host to the peer's local port.
    test::WriteAll(f.DataFolder() + "/FLNT.INI",
                   "[SERVER]\r\nADDRESS=order.example\r\nSITENO=S12\r\nHOSTNAME=upload.example\r\n[OPTION]\r\n"
                   "USEPROXY=1\r\nADDRESS=127.0.0.1\r\nPORT=" + std::to_string(peer.Port()) + "\r\n");
    auto frame = MakeFrame(f.context);
    Post(*frame, UM_NEXT_SCREEN);
    Post(*frame, UM_NEXT_SCREEN);
    auto* view = qobject_cast<ViewPage*>(frame->Screens().Current());
    MessageLog log;
    log.Answer(kMsgNo);
    Hooks hooks;
    int checked = 0;
    hooks->preflight = [&](QWidget*, const CBook&) {
        ++checked;
        return PreflightChoice{};
    };
    std::string temp;
    f.folders.TempPath(temp);
    const auto before = FilesIn(temp);
    view->OnCommand(ViewPage::kCmdSendData);
    // The preflight check runs exactly once for one send.
    QCOMPARE(checked, 1);
    QCOMPARE(log.Shown(), std::vector<uint32_t>{res::kStrSaveBeforeOrder});
    QCOMPARE(f.opened, std::vector<std::string>{"http://order.example/o/1"});
    // The rendered files are removed after the upload.
    QCOMPARE(FilesIn(temp), before);
    test::PeerReport report;
    QVERIFY(test::ReadPeerReport(server.path(), report));
    QCOMPARE(report.Value("complete"), std::string("1"));
    // The peer lists each received file under "file". Thirteen are expected, and "complete" must
    // read 1.
    QCOMPARE(int(report.Values("file").size()), 13);
}

void ViewCommandsTest::DialUpQuestionsInTheWindow() {
    MessageLog log;
    Hooks hooks;
    QWidget owner;
    // The questions appear as message boxes over owner, so the log sees them.
    CWindowDialUpQuestions questions(&owner);
    log.Answer(kMsgNo);
    // The No answers only the first question; the second one gets yes.
    QVERIFY(!questions.AskYesNo(res::kStrOfferDialUp));
    QVERIFY(questions.AskYesNo(res::kStrOfferReconnect));
    QCOMPARE(log.Shown(), (std::vector<uint32_t>{res::kStrOfferDialUp, res::kStrOfferReconnect}));
    // The entry dialog: the first entry chosen when it opens; OK answers the one chosen.
    int shown = 0;
    bool accept = true;
    std::vector<std::string> first;
    hooks->runDialog = [&](QDialog& d) {
        auto* entry = qobject_cast<CDlgDialUpEntry*>(&d);
        // Any other dialog is rejected and not counted.
        if (!entry || ControlIdOf(entry) != 1012) return int(QDialog::Rejected);
        ++shown;
        first.push_back(entry->Chosen());
        // The dialog is shown so that key events reach its list.
        entry->show();
        // Row 1 is the second entry. Return accepts it and Escape rejects the dialog.
        entry->List()->setCurrentRow(1);
        if (accept) QTest::keyClick(entry->List(), Qt::Key_Return);
        else QTest::keyClick(entry->List(), Qt::Key_Escape);
        return entry->result();
    };
    std::string chosen;
    QVERIFY(questions.ChooseEntry({"home", "mobile"}, chosen));
    QCOMPARE(chosen, std::string("mobile"));
    accept = false;
    chosen.clear();
    // On cancel ChooseEntry returns false and leaves chosen empty.
    QVERIFY(!questions.ChooseEntry({"home", "mobile"}, chosen));
    QCOMPARE(chosen, std::string());
    QCOMPARE(shown, 2);
    // Both times the dialog opened with the first entry chosen.
    QCOMPARE(first, (std::vector<std::string>{"home", "home"}));
}

// ---- The page-turn animation --------------------------------------------------------------

void ViewCommandsTest::AnimationFrames_data() {
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("width");
    // Worked counts: n = 1 gives 2 phases × (1 frame + the new half) = 4. n = 10 gives 2 × 11 =
    // 22. n of 0 or less just swaps the two halves, giving 2.
    QTest::addColumn<int>("presents");
    // Each phase shows its frames and then the new half.
    QTest::newRow("n = 1") << 1 << 40 << 4;
    QTest::newRow("n = 0 swaps") << 0 << 40 << 2;
    QTest::newRow("n = -3 swaps") << -3 << 40 << 2;
    QTest::newRow("n = 10, odd width") << 10 << 41 << 22;
}

void ViewCommandsTest::AnimationFrames() {
    QFETCH(int, frames);
    QFETCH(int, width);
    QFETCH(int, presents);
    const int height = 10;
    // The window: old spread (grey 50) at (3, 2), a border of 7 around it.
    CDib window = Picture(width + 6, height + 4, 7);
    // Row 2 + y at byte 3 × 3, the fourth pixel, gets width pixels of grey 50.
    for (int y = 0; y < height; ++y) std::memset(window.Row(2 + y) + 3 * 3, 50, size_t(3) * width);
    const CDib fresh = Picture(width, height, 200);
    PageTurnAnimator animator;
    animator.SetFrameCount(frames);
    int shown = 0;
    std::vector<int> rightEdge;  // the old page's width in phase 1, read from the window
    // The present callback counts grey-50 pixels on row 5, from the middle column rightwards up to
    // half the width, which is how much of the old right page is still showing.
    const bool done = animator.Run(
        window, 3, 2, width, height, fresh, false,
        [&] {
            ++shown;
            int w = 0;
            while (w < width / 2 && Level(window, 3 + width / 2 + w, 5) == 50) ++w;
            rightEdge.push_back(w);
        },
        [] { return false; });
    QVERIFY(done);
    // The present callback ran exactly as often as the phases and frames require.
    QCOMPARE(shown, presents);
    // The new spread everywhere in the two halves; the odd last column and the border stay.
    const int h = width / 2;
    // h = width / 2. For width 41, h = 20, so columns 0 to 39 are new and column 40 keeps the old
    // grey.
    for (int x = 0; x < 2 * h; ++x) QCOMPARE(Level(window, 3 + x, 5), 200);
    if (width % 2) QCOMPARE(Level(window, 3 + 2 * h, 5), 50);
    // The run never touched the border, left or above.
    QCOMPARE(Level(window, 1, 5), 7);
    QCOMPARE(Level(window, 5, 0), 7);
    if (frames == 1) {
        QCOMPARE(PageTurnAnimator::FoldWidth(1, 1, 1, h), 0);
        QCOMPARE(PageTurnAnimator::FoldWidth(2, 1, 1, h), h);
    }
    // Each later measured width is no larger than the one before, and the first is above zero.
    if (frames == 10) {
        // Phase 1 shrinks the old right page frame by frame.
        for (size_t i = 1; i < 10; ++i) QVERIFY(rightEdge[i] <= rightEdge[i - 1]);
        QVERIFY(rightEdge[0] > 0);
    }
}

void ViewCommandsTest::AnimationCutShortByAClick() {
    const int width = 40, height = 8;
    // Here the window is exactly the spread, placed at (0, 0).
    CDib window = Picture(width, height, 50);
    const CDib fresh = Picture(width, height, 200);
    PageTurnAnimator animator;
    animator.SetFrameCount(10);
    int asked = 0, shown = 0;
    // A click arrives before the fourth frame of phase 1.
    const bool done = animator.Run(window, 0, 0, width, height, fresh, true, [&] { ++shown; },
                                   [&] { return ++asked == 3; });
    // The stop callback returns true on its third call. Run then gives false after three presents,
    // without finishing.
    QVERIFY(!done);
    QCOMPARE(shown, 3);
    // Backward turns the left page first: a partly folded left page, the right half untouched.
    QCOMPARE(Level(window, width - 1, 3), 50);
    QCOMPARE(Level(window, 0, 3), 200);
    // The column just left of the middle still holds the old grey, so the fold went only part way.
    QCOMPARE(Level(window, width / 2 - 1, 3), 50);
    // Pictures that do not fit are refused.
    QVERIFY(!animator.Run(window, 10, 0, width, height, fresh, false, {}, {}));
}

QTEST_MAIN(ViewCommandsTest)
#include "view_commands_test.moc"
