// The start screen: the intro movies and their switch, the still picture, its layout, and
// New with the new-book dialog leading on to the cover view.
#include "tests/gui/GuiTestSupport.h"

#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DlgNewBook.h"
#include "ui/FrameMessages.h"
#include "ui/ImageButton.h"
#include "ui/ImageStatic.h"
#include "ui/IntroPlayer.h"
#include "ui/MainFrame.h"
#include "ui/ViewCover.h"
#include "ui/ViewStart.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace fl;
using namespace fl::ui;
using fl::test::gui::Fixture;
using fl::test::gui::MakeFrame;

namespace {

// The start view is whatever the frame's screen stack shows now; the cast gives null once another
// screen is current.
ViewStart* Start(CMainFrame& frame) { return qobject_cast<ViewStart*>(frame.Screens().Current()); }

// Keeps only the part after the last '/', so comparisons do not depend on where the movie folder
// lies.
QString FileName(const QString& path) { return path.section(QLatin1Char('/'), -1); }

// Clicks the button of a format in the new-book dialog as soon as it is open.
void ChooseFormatWhenAsked(int formatIndex) {
    // A zero-delay single shot runs once an event loop spins, which happens inside the modal
    // dialog's own loop. By then the active modal widget is the new-book dialog.
    QTimer::singleShot(0, [formatIndex] {
        auto* dialog = qobject_cast<CDlgNewBook*>(QApplication::activeModalWidget());
        // If no new-book dialog is open by then, nothing is clicked; the test's own checks on the
        // book report it.
        if (!dialog) return;
        // A negative index cancels the dialog instead of choosing a format.
        if (formatIndex < 0) {
            dialog->reject();
            return;
        }
        QTest::mouseClick(dialog->FormatButton(formatIndex), Qt::LeftButton);
    });
}

}  // namespace

class StartScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(test::gui::LoadProgramResources()); }
    // init runs before every test. The current movie name is static state shared by all tests, so
    // it is reset to the long intro. Playback is also turned back on after the still-picture test
    // turned it off.
    void init() {
        ViewStart::SetCurrentMovieName(QString::fromLatin1(ViewStart::kLongIntro));
        IntroPlayer::SetPlaybackAvailable(true);
    }

    void TheLongIntroPlaysOnceThenTheShortOne();
    void NewRestartsTheCurrentMovieBeforeTheDialog();
    void TheStillPictureStandsInWhenThePlayerCannotPlay();
    void RightClickOnTheMovieDoesNothing();
    void EnlargingMovesTheButtonsAndGrowsTheMovie();
    void NewMakesTheBookAndGoesToTheCover();
    void CancelledNewStaysOnTheStartScreen();
};

void StartScreenTest::TheLongIntroPlaysOnceThenTheShortOne() {
    Fixture f;
    auto frame = MakeFrame(f.context);
    QVERIFY(frame);
    IntroPlayer* player = Start(*frame)->Player();
    QVERIFY(player);
    // The player carries the movie control id and the object name the layout looks up.
    QCOMPARE(ControlIdOf(player), ViewStart::kIdMovie);
    QCOMPARE(player->objectName(), QStringLiteral("FlashCtrl"));
    // The first visit to the start screen plays the long intro.
    QCOMPARE(FileName(player->Movie()), QStringLiteral("Intro.gif"));
    QVERIFY(player->IsPlaying());
    QVERIFY(player->HasFrame());
    QVERIFY(player->FlashVersion() > 0x4FFFF);

    // Going to the next screen and back makes a second visit to the start view. processEvents
    // delivers each posted message before the next one is posted.
    PostFrameMessage(frame.get(), UM_NEXT_SCREEN);
    QCoreApplication::processEvents();
    PostFrameMessage(frame.get(), UM_PREV_SCREEN);
    QCoreApplication::processEvents();
    // The second visit plays the short intro, and it is playing already.
    QCOMPARE(FileName(Start(*frame)->Player()->Movie()), QStringLiteral("IntroS.gif"));
    QVERIFY(Start(*frame)->Player()->IsPlaying());
}

void StartScreenTest::NewRestartsTheCurrentMovieBeforeTheDialog() {
    Fixture f;
    auto frame = MakeFrame(f.context);
    QVERIFY(frame);
    IntroPlayer* player = Start(*frame)->Player();
    // Waits until playback is past its first frames, so a restart shows as a drop in the frame
    // number.
    QTRY_VERIFY(player->CurrentFrame() > 2);
    QString movieWhenAsked;
    int frameWhenAsked = -1;
    // The lambda reads the player while the dialog's event loop runs, so it sees the state after
    // the view acted on New but before the dialog returns. It then rejects the dialog.
    QTimer::singleShot(0, [&] {
        movieWhenAsked = FileName(player->Movie());
        frameWhenAsked = player->CurrentFrame();
        if (QWidget* dialog = QApplication::activeModalWidget()) qobject_cast<QDialog*>(dialog)->reject();
    });
    // OnCommand runs the dialog modally and returns only after the lambda has closed it, so the
    // values below are already filled.
    Start(*frame)->OnCommand(ViewStart::kCmdNew);
    // The movie of this visit (now the short one) runs again from its start.
    QCOMPARE(movieWhenAsked, QStringLiteral("IntroS.gif"));
    // Frame 0 or 1 is accepted, allowing one tick between the restart and the read.
    QVERIFY(frameWhenAsked <= 1);
}

void StartScreenTest::TheStillPictureStandsInWhenThePlayerCannotPlay() {
    // Set before the frame is made, because the view chooses between player and still picture when
    // it is built.
    IntroPlayer::SetPlaybackAvailable(false);
    Fixture f;
    auto frame = MakeFrame(f.context);
    QVERIFY(frame);
    ViewStart* start = Start(*frame);
    // There is no player at all, not merely a hidden one.
    QVERIFY(!start->Player());
    QVERIFY(start->findChildren<IntroPlayer*>().isEmpty());
    ImageStatic* still = start->StillPicture();
    QVERIFY(still);
    QCOMPARE(still->objectName(), QStringLiteral("NoFlashCtrl"));
    // The still picture takes over the movie's control id and sits in the same rectangle the movie
    // has at the default size (see the enlarging test: 80, 68, 640 by 480 before growth).
    QCOMPARE(ControlIdOf(still), ViewStart::kIdMovie);
    QCOMPARE(still->BitmapId(), res::kBmpStill);
    QCOMPARE(still->geometry(), QRect(80, 68, 640, 480));
    // The short intro is kept for a player that can play it.
    QCOMPARE(ViewStart::CurrentMovieName(), QStringLiteral("Intro.gif"));
}

void StartScreenTest::RightClickOnTheMovieDoesNothing() {
    Fixture f;
    auto frame = MakeFrame(f.context);
    QVERIFY(frame);
    IntroPlayer* player = Start(*frame)->Player();
    const QRect before = frame->geometry();
    // A right click followed by an explicit context-menu event. The player must accept the event,
    // so it goes no further, and no popup may open.
    QTest::mouseClick(player, Qt::RightButton, {}, QPoint(100, 100));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(100, 100), player->mapToGlobal(QPoint(100, 100)));
    QApplication::sendEvent(player, &menu);
    QVERIFY(menu.isAccepted());
    // A left drag on the movie does not move the window either.
    QTest::mousePress(player, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(player, QPoint(150, 150));
    QTest::mouseRelease(player, Qt::LeftButton, {}, QPoint(150, 150));
    // Neither the clicks nor the left drag moved the frame.
    QCOMPARE(frame->geometry(), before);
    QVERIFY(QApplication::activePopupWidget() == nullptr);
}

void StartScreenTest::EnlargingMovesTheButtonsAndGrowsTheMovie() {
    Fixture f;
    auto frame = MakeFrame(f.context);
    QVERIFY(frame);
    // Growing to 1000 by 750 adds 200 in width and 150 in height, and each expected value is
    // written as its default plus that growth. Load, New and the right logo move with the size,
    // the movie grows by the full amount, the left logo stays put, and Close keeps 19 pixels from
    // the right edge.
    frame->resize(1000, 750);
    ViewStart* start = Start(*frame);
    auto control = [&](const char* name) { return start->findChild<QWidget*>(QString::fromLatin1(name)); };
    QCOMPARE(control("Load")->geometry(), QRect(471 + 200, 552 + 150, 104, 40));
    QCOMPARE(control("New")->geometry(), QRect(689 + 200, 552 + 150, 104, 40));
    QCOMPARE(control("FlashCtrl")->geometry(), QRect(80, 68, 640 + 200, 480 + 150));
    QCOMPARE(control("LogoL")->pos(), QPoint(0, 21));
    QCOMPARE(control("LogoR")->pos(), QPoint(657 + 200, 21));
    QCOMPARE(control("Close")->pos(), QPoint(1000 - 19, 4));
}

void StartScreenTest::NewMakesTheBookAndGoesToTheCover() {
    Fixture f;
    f.settings.WriteInt(kSetGridType, 2);  // grid interval never written: follows the type
    auto frame = MakeFrame(f.context);
    QVERIFY(frame);
    // The timer must be armed before the click, since the click does not return until the dialog
    // closes.
    ChooseFormatWhenAsked(7);  // B5Q, 20 pages
    QTest::mouseClick(Start(*frame)->findChild<ImageButton*>(QStringLiteral("New")), Qt::LeftButton);
    QCOMPARE(f.book.FormatIndex(), 7);
    // Spreads are pages / 2 + 1: a single first page, pairs, and a single last page. So 20 pages
    // give 11 spreads.
    QCOMPARE(f.book.Pages().SpreadCount(), 11);
    // A freshly made book counts as unmodified.
    QVERIFY(!f.book.IsModified());
    // With no interval stored, grid type 2 yields an interval of 100, which is also written back
    // to the settings.
    QCOMPARE(f.context.gridInterval, 100);
    QCOMPARE(f.settings.GetInt(kSetGridInterval, -1), 100);
    // The switch to the cover view is posted, so it happens only once events are processed.
    QCoreApplication::processEvents();
    QVERIFY(qobject_cast<ViewCover*>(frame->Screens().Current()));
    // Only one screen exists after the switch; the start screen is not kept alongside the cover.
    QCOMPARE(frame->Screens().ExistingCount(), 1);
}

void StartScreenTest::CancelledNewStaysOnTheStartScreen() {
    Fixture f;
    // The book starts with format 4, so a cancel that still made a book would show as a changed
    // index.
    f.book.NewBook(4);
    auto frame = MakeFrame(f.context);
    QVERIFY(frame);
    ChooseFormatWhenAsked(-1);
    Start(*frame)->OnCommand(ViewStart::kCmdNew);
    QCoreApplication::processEvents();
    QCOMPARE(f.book.FormatIndex(), 4);
    QVERIFY(qobject_cast<ViewStart*>(frame->Screens().Current()));
}

QTEST_MAIN(StartScreenTest)
#include "start_screen_test.moc"
