// The main frame as a window: placement at start and at close, screen switching, the title
// buttons and their messages, maximising, sizing and moving with the mouse, help pages, the
// close question, and packages handed over by a later instance.
#include "tests/gui/GuiTestSupport.h"

#include "platform/instance.h"
#include "platform/profile.h"
#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/FrameMessages.h"
#include "ui/ImageButton.h"
#include "ui/MainFrame.h"
#include "ui/ViewBase.h"
#include "ui/ViewCover.h"
#include "ui/ViewPage.h"
#include "ui/ViewStart.h"

#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace fl;
using namespace fl::ui;
using fl::test::gui::Fixture;
using fl::test::gui::FrameMessageTrap;
using fl::test::gui::MessageLog;

namespace {

// Builds and shows a frame with the single-instance check and the splash turned off, so each test
// gets a frame of its own. The instance hand-over is exercised separately in
// LaterInstanceHandsItsPackageOver. Returns null when Create fails, so the caller's QVERIFY(frame)
// stops the test instead of dereferencing a bad frame.
std::unique_ptr<CMainFrame> MakeFrame(ScreenContext& context, bool firstRun = false) {
    auto frame = std::make_unique<CMainFrame>(context);
    frame->SetFirstRun(firstRun);
    CMainFrame::Options options;
    options.singleInstance = false;
    options.splash = false;
    if (!frame->Create(options)) return nullptr;
    frame->show();
    return frame;
}

// Only direct children are counted, so widgets nested inside a screen are never taken for a second
// screen; the switching tests rely on this to prove exactly one screen exists.
QList<ViewBase*> Screens(const CMainFrame& frame) {
    return frame.findChildren<ViewBase*>(QString(), Qt::FindDirectChildrenOnly);
}

// Processing events right after posting makes the frame handle the message before the caller
// inspects its state; without it the message would still be queued when the checks run.
void Post(CMainFrame& frame, int message) {
    PostFrameMessage(&frame, message);
    QCoreApplication::processEvents();
}

// The parent folder is created first because the profile folder may not exist yet. The temporary
// stream is flushed and closed at the end of the statement, before any frame reads the file.
void WriteIni(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// Title buttons are found by object name among the screen's own direct children only.
ImageButton* Title(ViewBase* screen, const char* name) {
    return screen->findChild<ImageButton*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

}  // namespace

class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(test::gui::LoadProgramResources());
        // The message numbers are the event types, and nothing else in the process has them.
        QVERIFY(RegisterFrameMessages());
    }

    void StartsWithTheStartScreenAloneOverTheClientArea();
    void FirstRunOpensCentredAtTheDesignSize();
    void PlacementComesBackFromTheSettings();
    void SwitchingLeavesExactlyOneScreen();
    void TitleButtonsPostTheirMessages_data();
    void TitleButtonsPostTheirMessages();
    void MaxAndMaxretTradePlaces();
    void DraggingAnEdgeSizesAtFourToThree();
    void DraggingTheTitleStripMovesTheWindow();
    void ClosingAsksWhenTheBookIsModified();
    void ClosingWhileMaximisedStoresTheRestoreRectangle();
    void HelpOpensThePageOfTheCurrentScreen();
    void MissingHelpPageIsReported();
    void LaterInstanceHandsItsPackageOver();
};

void MainFrameTest::StartsWithTheStartScreenAloneOverTheClientArea() {
    Fixture f;
    auto frame = MakeFrame(f.context);
    QVERIFY(frame);
    const auto screens = Screens(*frame);
    QCOMPARE(screens.size(), 1);
    QVERIFY(qobject_cast<ViewStart*>(screens[0]));
    QCOMPARE(screens[0]->ControlId(), kFirstPaneId);
    QCOMPARE(screens[0]->geometry(), frame->rect());
    QVERIFY(frame->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(frame->windowTitle(), ResourceText(res::kStrAppTitle));
}

void MainFrameTest::FirstRunOpensCentredAtTheDesignSize() {
    Fixture f;
    // Stored values are not used on a first run.
    WriteIni(f.settings.ProfilePath(), "[APP]\r\nLEFT=5\r\nTOP=5\r\nWIDTH=1200\r\n");
    auto frame = MakeFrame(f.context, /*firstRun=*/true);
    QVERIFY(frame);
    // Centring the 800 x 600 design size at 400, 200 implies a 1600 x 1000 screen: (1600 - 800) /
    // 2 = 400 and (1000 - 600) / 2 = 200. The stored LEFT, TOP and WIDTH are all ignored.
    QCOMPARE(frame->geometry(), QRect(400, 200, 800, 600));
}

void MainFrameTest::PlacementComesBackFromTheSettings() {
    {
        Fixture f;
        WriteIni(f.settings.ProfilePath(), "[APP]\r\nLEFT=120\r\nTOP=80\r\nWIDTH=1000\r\nMAXIMIZE=0\r\n");
        auto frame = MakeFrame(f.context);
        QVERIFY(frame);
        // No height is stored, so it follows from the width at four to three: 1000 * 3 / 4 = 750.
        QCOMPARE(frame->geometry(), QRect(120, 80, 1000, 750));
        QVERIFY(!frame->IsMaximizedState());
    }
    {
        Fixture f;
        WriteIni(f.settings.ProfilePath(), "[APP]\r\nLEFT=700\r\nTOP=500\r\nWIDTH=1000\r\nMAXIMIZE=1\r\n");
        auto frame = MakeFrame(f.context);
        QVERIFY(frame);
        QVERIFY(frame->IsMaximizedState());
        // Maximised, the window keeps four to three at the full screen height: 1000 * 4 / 3 = 1333
        // after truncation.
        QCOMPARE(frame->geometry(), QRect(0, 0, 1333, 1000));
        // The restore rectangle was pulled into the screen.
        QCOMPARE(frame->RestoreRect(), QRect(600, 250, 1000, 750));
        ViewBase* start = frame->Screens().Current();
        // A frame that starts maximised shows Maxret in place of Max from its first screen onward.
        QVERIFY(Title(start, "Max")->isHidden());
        QVERIFY(!Title(start, "Maxret")->isHidden());
    }
}

void MainFrameTest::SwitchingLeavesExactlyOneScreen() {
    Fixture f;
    auto frame = MakeFrame(f.context);
    QVERIFY(frame);
    struct Step {
        int message;
        int index;  // the current screen afterwards
    };
    // Each step names the message and the index it must leave. Three next-steps in a row stay at
    // 2, and two back-steps at the start stay at 0, so the ends clamp instead of wrapping.
    const Step steps[] = {{UM_NEXT_SCREEN, 1}, {UM_NEXT_SCREEN, 2}, {UM_NEXT_SCREEN, 2}, {UM_PREV_SCREEN, 1},
                          {UM_NEXT_SCREEN, 2}, {UM_PREV_SCREEN, 1}, {UM_PREV_SCREEN, 0}, {UM_PREV_SCREEN, 0},
                          {UM_NEXT_SCREEN, 1}};
    for (const Step& step : steps) {
        Post(*frame, step.message);
        const auto screens = Screens(*frame);
        QCOMPARE(screens.size(), 1);
        // Every screen, whichever class it is, carries the same control id kFirstPaneId.
        QCOMPARE(screens[0]->ControlId(), kFirstPaneId);
        QCOMPARE(frame->Screens().CurrentIndex(), step.index);
        // One existing screen means the previous screen is gone, not just hidden behind the new
        // one.
        QCOMPARE(frame->Screens().ExistingCount(), 1);
        QCOMPARE(screens[0]->geometry(), frame->rect());
        const char* expected[] = {"ViewStart", "ViewCover", "ViewPage"};
        QCOMPARE(screens[0]->objectName(), QString::fromLatin1(expected[step.index]));
    }
    // The ends refuse and change nothing.
    CScreenContainer& container = frame->Screens();
    // The table's last step leaves index 1, so one step back succeeds and the second is refused at
    // 0.
    QVERIFY(container.GoBack(false));
    QVERIFY(!container.GoBack(false));
    QCOMPARE(container.CurrentIndex(), 0);
    // From 0, two forward steps reach 2 and the third is refused.
    QVERIFY(container.GoForward(false));
    QVERIFY(container.GoForward(false));
    QVERIFY(!container.GoForward(false));
    QCOMPARE(container.CurrentIndex(), 2);
}

void MainFrameTest::TitleButtonsPostTheirMessages_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("message");
    // Each row gives the button's object name, its control id and the message a click must post.
    QTest::newRow("Announce") << "Announce" << 2000 << UM_ANNOUNCE;
    QTest::newRow("Help") << "Help" << 2002 << UM_HELP;
    QTest::newRow("Min") << "Min" << 2001 << UM_MINIMIZE;
    QTest::newRow("Max") << "Max" << 2078 << UM_MAXIMIZE;
    QTest::newRow("Close") << "Close" << 2003 << UM_CLOSE;
}

void MainFrameTest::TitleButtonsPostTheirMessages() {
    QFETCH(QString, button);
    QFETCH(int, id);
    QFETCH(int, message);
    Fixture f;
    auto frame = MakeFrame(f.context);
    QVERIFY(frame);
    // On every screen, at the place the title strip gives it.
    for (int screen = 0; screen < 3; ++screen) {
        if (screen > 0) Post(*frame, UM_NEXT_SCREEN);
        ViewBase* view = frame->Screens().Current();
        ImageButton* b = view->findChild<ImageButton*>(button, Qt::FindDirectChildrenOnly);
        QVERIFY(b);
        QCOMPARE(ControlIdOf(b), id);
        QCOMPARE(b->size(), QSize(17, 17));
        // Buttons are 17 px wide and 19 px apart, counted from the right edge, with Close nearest.
        // For example, on an 800 px wide view Help sits at 800 - 76 = 724.
        const int offsets[] = {95, 76, 57, 38, 19};
        const QStringList order = {"Announce", "Help", "Min", "Max", "Close"};
        QCOMPARE(b->pos(), QPoint(view->width() - offsets[order.indexOf(button)], 4));
        // A fresh trap per pass, removed before the next pass, so each pass sees only the messages
        // of its own click.
        FrameMessageTrap trap(frame.get());
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
        // Exactly one message, the row's own, must come from a click; a second or missing message
        // fails.
        QCOMPARE(trap.Messages(), std::vector<int>{message});
        frame->removeEventFilter(&trap);
    }
}

void MainFrameTest::MaxAndMaxretTradePlaces() {
    Fixture f;
    WriteIni(f.settings.ProfilePath(), "[APP]\r\nLEFT=100\r\nTOP=100\r\nWIDTH=800\r\n");
    auto frame = MakeFrame(f.context);
    QVERIFY(frame);
    // WIDTH 800 with no height gives 100, 100, 800, 600; this is the rectangle Maxret must bring
    // back.
    const QRect normal = frame->geometry();
    ViewBase* start = frame->Screens().Current();
    QTest::mouseClick(Title(start, "Max"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(frame->IsMaximizedState());
    QCOMPARE(frame->geometry(), QRect(0, 0, 1333, 1000));
    QVERIFY(Title(start, "Max")->isHidden());
    QVERIFY(!Title(start, "Maxret")->isHidden());
    // Maxret takes Max's slot, 38 px from the right edge: 1333 - 38 = 1295.
    QCOMPARE(Title(start, "Maxret")->pos(), QPoint(1333 - 38, 4));

    // The next screen is built with the frame's state.
    Post(*frame, UM_NEXT_SCREEN);
    ViewBase* cover = frame->Screens().Current();
    QVERIFY(Title(cover, "Max")->isHidden());
    QVERIFY(!Title(cover, "Maxret")->isHidden());

    QTest::mouseClick(Title(cover, "Maxret"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(!frame->IsMaximizedState());
    // Restoring returns exactly to the rectangle held before maximising, not to a recalculated
    // one.
    QCOMPARE(frame->geometry(), normal);
    QVERIFY(!Title(cover, "Max")->isHidden());
    QVERIFY(Title(cover, "Maxret")->isHidden());
}

void MainFrameTest::DraggingAnEdgeSizesAtFourToThree() {
    Fixture f;
    WriteIni(f.settings.ProfilePath(), "[APP]\r\nLEFT=100\r\nTOP=100\r\nWIDTH=800\r\n");
    auto frame = MakeFrame(f.context);
    QVERIFY(frame);
    QCOMPARE(frame->geometry(), QRect(100, 100, 800, 600));
    QWidget* surface = frame->Screens().Current();
    // The press lands on the screen's bare surface and passes to the frame.
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(400, 598));
    QVERIFY(frame->IsLiveSizing());
    QTest::mouseMove(surface, QPoint(400, 698));
    // Dragging the bottom edge down 100 px gives height 698, and the width follows at four to
    // three: 698 * 4 / 3 = 930.67, truncated to 930. The left and top stay put.
    QCOMPARE(frame->geometry(), QRect(100, 100, 930, 698));
    // Below the smallest size the window stops at 800 x 600.
    QTest::mouseMove(frame.get(), QPoint(400, 200));
    QCOMPARE(frame->geometry(), QRect(100, 100, 800, 600));
    QTest::mouseRelease(frame.get(), Qt::LeftButton, {}, QPoint(400, 200));
    QVERIFY(!frame->IsLiveSizing());
    // The screen follows the frame.
    QCOMPARE(frame->Screens().Current()->geometry(), frame->rect());

    // The cursor tells where the edges are.
    QTest::mouseMove(surface, QPoint(1, 300));
    // x = 1 is on the left edge, giving the horizontal arrow; 799, 599 is the bottom-right corner,
    // giving the diagonal one.
    QCOMPARE(surface->cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(surface, QPoint(799, 599));
    QCOMPARE(surface->cursor().shape(), Qt::SizeFDiagCursor);
    QTest::mouseMove(surface, QPoint(40, 300));  // the bare surface beside the movie
    QCOMPARE(surface->cursor().shape(), Qt::ArrowCursor);
}

void MainFrameTest::DraggingTheTitleStripMovesTheWindow() {
    Fixture f;
    WriteIni(f.settings.ProfilePath(), "[APP]\r\nLEFT=100\r\nTOP=100\r\nWIDTH=800\r\n");
    auto frame = MakeFrame(f.context);
    QVERIFY(frame);
    QWidget* surface = frame->Screens().Current();
    // HitTest gives 2 at y = 10 in the title strip and 1 at y = 30 below it; only a press where it
    // gives 2 moves the window.
    QCOMPARE(frame->HitTest(QPoint(300, 10)), 2);
    QCOMPARE(frame->HitTest(QPoint(300, 30)), 1);
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(300, 10));
    QTest::mouseMove(frame.get(), QPoint(350, 40));
    QTest::mouseRelease(frame.get(), Qt::LeftButton, {}, QPoint(350, 40));
    // The mouse moved by 50, 30, so the window goes from 100, 100 to 150, 130 with its size
    // unchanged.
    QCOMPARE(frame->geometry(), QRect(150, 130, 800, 600));
}

void MainFrameTest::ClosingAsksWhenTheBookIsModified() {
    Fixture f;
    auto frame = MakeFrame(f.context);
    QVERIFY(frame);
    TextProperties text;
    text.text = test::gui::Cp932("表紙");
    // Adding a text to the cover is enough to mark the book modified, which is what makes closing
    // ask.
    f.book.Cover().AddText(text);
    QVERIFY(f.book.IsModified());
    const std::string temp = f.DataFolder() + "/Temp";
    const std::string preview = f.DataFolder() + "/PreviewImage";
    std::filesystem::create_directories(temp);
    std::filesystem::create_directories(preview);
    // The temporary file shows what each answer does to the working folders.
    std::ofstream(temp + "/fle0001.tmp") << "photo";

    MessageLog log;
    // Answering No cancels the close: close returns false, the frame stays visible and the
    // temporary file is kept.
    log.Answer(kMsgNo);
    QVERIFY(!frame->close());
    QVERIFY(frame->isVisible());
    QCOMPARE(log.Shown(), std::vector<uint32_t>{res::kStrQuitUnsaved});
    QVERIFY(std::filesystem::exists(temp + "/fle0001.tmp"));

    // Answering Yes lets the close go through. It deletes the Temp and PreviewImage folders
    // outright and stores the placement. Here that is the 800 px design width, since no profile
    // was written, and not maximised.
    log.Answer(kMsgYes);
    QVERIFY(frame->close());
    QVERIFY(!std::filesystem::exists(temp));
    QVERIFY(!std::filesystem::exists(preview));
    QCOMPARE(f.settings.GetInt(kSetAppWidth, 0), 800);
    QCOMPARE(f.settings.GetInt(kSetAppMaximize, -1), 0);
}

void MainFrameTest::ClosingWhileMaximisedStoresTheRestoreRectangle() {
    Fixture f;
    WriteIni(f.settings.ProfilePath(), "[APP]\r\nLEFT=200\r\nTOP=150\r\nWIDTH=960\r\n");
    {
        auto frame = MakeFrame(f.context);
        QVERIFY(frame);
        // UM_MAXIMIZE maximises a frame that is in its normal state.
        Post(*frame, UM_MAXIMIZE);
        QVERIFY(frame->IsMaximizedState());
        MessageLog log;  // an unmodified book asks nothing
        QVERIFY(frame->close());
        QVERIFY(log.Shown().empty());
    }
    // After the frame is gone, the profile holds the maximised flag together with the restore
    // rectangle, not the 1333 x 1000 maximised geometry.
    QCOMPARE(f.settings.GetInt(kSetAppMaximize, 0), 1);
    QCOMPARE(f.settings.GetInt(kSetAppLeft, 0), 200);
    QCOMPARE(f.settings.GetInt(kSetAppTop, 0), 150);
    QCOMPARE(f.settings.GetInt(kSetAppWidth, 0), 960);
    // The next start opens maximised and restores to that rectangle.
    auto again = MakeFrame(f.context);
    QVERIFY(again->IsMaximizedState());
    // UM_MAXIMIZE on a maximised frame restores it. The height comes back from the stored width:
    // 960 * 3 / 4 = 720.
    Post(*again, UM_MAXIMIZE);
    QCOMPARE(again->geometry(), QRect(200, 150, 960, 720));
}

void MainFrameTest::HelpOpensThePageOfTheCurrentScreen() {
    Fixture f;
    auto frame = MakeFrame(f.context);
    QVERIFY(frame);
    MessageLog log;
    // The three screens map in order to these pages under the program folder; the loop advances
    // one screen after each check.
    for (const char* page : {"help/first01.html", "help/read01.html", "help/read02.html"}) {
        f.opened.clear();
        Post(*frame, UM_HELP);
        // Each help request must open exactly one page.
        QCOMPARE(f.opened.size(), size_t(1));
        QCOMPARE(QString::fromStdString(f.opened[0]), QString::fromStdString(test::ProgramDir() + "/" + page));
        Post(*frame, UM_NEXT_SCREEN);
    }
    // No message appears while every page exists.
    QVERIFY(log.Shown().empty());
}

void MainFrameTest::MissingHelpPageIsReported() {
    Fixture f;
    test::TempDir program;  // a program folder without help pages
    // The folders object is declared before the frame, so it outlives the frame that points at it
    // through the context.
    CAppFolders folders(program.path(), f.dir.path());
    f.context.folders = &folders;
    auto frame = MakeFrame(f.context);
    QVERIFY(frame);
    MessageLog log;
    Post(*frame, UM_HELP);
    // With no page to open, nothing is opened and the missing-page message is shown instead.
    QVERIFY(f.opened.empty());
    QCOMPARE(log.Shown(), std::vector<uint32_t>{res::kStrHelpMissing});
}

void MainFrameTest::LaterInstanceHandsItsPackageOver() {
    test::TempDir runtime;
    // The runtime folder is a fresh temporary one, set before either frame is created and cleared
    // again at the end of the test.
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    Fixture f;
    std::vector<std::string> imported;
    int importResult = 0;
    // The import callback records each path and returns importResult, read by reference, so later
    // assignments change what the frame is told.
    f.context.importPackage = [&](const std::string& path) {
        imported.push_back(path);
        return importResult;
    };
    CMainFrame::Options options;
    options.splash = false;
    // Both frames use this name and keep the single-instance check on, so the second finds the
    // first.
    options.instanceName = "FoliantFrameTest";
    CMainFrame first(f.context);
    QVERIFY(first.Create(options));
    first.show();

    // A second start with a package: it brings the first forward, hands the path over and ends.
    CMainFrame second(f.context);
    second.SetPendingPackage("/home/u/set one.flb");
    // The second Create fails on purpose: it hands its pending package to the first instance and
    // reports that through HandedOverToOtherInstance.
    QVERIFY(!second.Create(options));
    QVERIFY(second.HandedOverToOtherInstance());

    MessageLog log;
    // The hand-over arrives through the first frame's event loop, so the test waits for it instead
    // of checking at once.
    QTRY_COMPARE(imported.size(), size_t(1));
    QCOMPARE(imported[0], std::string("/home/u/set one.flb"));
    QCOMPARE(log.Shown(), std::vector<uint32_t>{res::kStrPackageImported});
    // A successful import clears the first frame's pending package.
    QVERIFY(first.PendingPackage().empty());

    // A failed import shows its message; the package is not kept.
    importResult = 3;
    // A raw request of the CopyData kind carries the path as its bytes followed by a terminating
    // zero.
    platform::InstanceRequest request;
    request.kind = platform::InstanceRequest::CopyData;
    const std::string path = "/tmp/other.flb";
    request.data.assign(path.begin(), path.end());
    request.data.push_back(0);
    QVERIFY(platform::SendToInstance("FoliantFrameTest", request));
    QTRY_COMPARE(imported.size(), size_t(2));
    // With the callback returning 3, the import counts as failed and the wrong-magic message is
    // the last one shown.
    QCOMPARE(log.Shown().back(), res::kStrPackageWrongMagic);

    // Without background sets in the program the package waits.
    f.context.importPackage = nullptr;
    QVERIFY(platform::SendToInstance("FoliantFrameTest", request));
    QTRY_COMPARE(first.PendingPackage(), path);
    unsetenv("XDG_RUNTIME_DIR");
}

QTEST_MAIN(MainFrameTest)
#include "main_frame_test.moc"
