// portico's windows offscreen: the information window (navigation, read flags, the list
// pane, the options menu, content pictures), the new-arrival export, the progress window's
// drawing and cancel rules, and the editor's binding (first activation, notification,
// announcement).
#include "platform/registry.h"
#include "portico/Connection.h"
#include "portico/InformationStore.h"
#include "portico/Updater.h"
#include "portico/portico.h"
#include "portico/windows/InformationWindow.h"
#include "portico/windows/PorticoWindows.h"
#include "portico/windows/ProgressWnd.h"
#include "tests/portico/ServicePeer.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/test_support.h"
#include "ui/FrameMessages.h"
#include "ui/MainFrame.h"
#include "ui/PorticoBinding.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <memory>

using namespace fl;
using namespace fl::portico;

namespace {

// Add writes each announcement under a subkey of this key named by its number, where
// InformationStore reads them.
const std::string kInfoKey = "Software\\Vantrel\\ZvClient\\R204QV\\Infomation";

// A registry in a temporary folder that the library's exports use too.
struct Store {
    // Declared first, so it is destroyed last, after the registry and the store that use the
    // folder.
    test::TempDir dir;
    std::unique_ptr<platform::Registry> registry;
    // Declared after the registry because it is built on it and must be destroyed before it.
    std::unique_ptr<InformationStore> store;

    Store() {
        // The variable must be set before DefaultPath is called, so that the registry and the
        // library's exports land in the temporary folder.
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        registry = std::make_unique<platform::Registry>(platform::Registry::DefaultPath());
        store = std::make_unique<InformationStore>(*registry, "R204QV", PorticoOptions{});
    }
    // Fills one announcement's values. sdate is a fixed prefix followed by the number, and it
    // appears in the window title. curl is written only when given, so an entry without it has no
    // content picture at all.
    void Add(const std::string& no, const std::string& comment, const std::string& url, const std::string& curl = {}) {
        const std::string key = kInfoKey + "\\" + no;
        registry->SetBinaryNumber(key, "", 0);
        registry->SetText(key, "no", no);
        registry->SetText(key, "sdate", "2026/12/0" + no);
        registry->SetText(key, "edate", "2999/01/01");
        registry->SetText(key, "type", "News");
        registry->SetText(key, "comment", comment);
        registry->SetText(key, "url", url);
        if (!curl.empty()) registry->SetText(key, "curl", curl);
    }
    // i is the store's index, which follows the order in which entries were added.
    bool Read(size_t i) { return store->Read(i)->read; }
};

template <typename T>
T* Child(QWidget& w, int control) {
    return w.findChild<T*>(QStringLiteral("c%1").arg(control));
}

// Closes the next modal window that appears; counts them.
struct ModalCloser {
    int seen = 0;
    QString title;
    void Arm() {
        QTimer::singleShot(20, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                ++seen;
                title = w->windowTitle();
                w->close();
                return;
            }
            Arm();
        });
    }
};

// Answers the updater's message boxes from a script as they appear (any thread may have
// asked for them) and notes whether the progress window was seen.
struct ScriptedUser : QObject {
    std::vector<QMessageBox::StandardButton> answers;
    QStringList texts;
    bool sawProgress = false;
    QTimer timer;

    ScriptedUser() {
        connect(&timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                // The progress window is recognised only by its object name while it is visible.
                if (w->objectName() == QLatin1String("VANTREL_PROGRESS_WND") && w->isVisible()) sawProgress = true;
            }
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            texts << box->text();
            const auto answer = answers.empty() ? QMessageBox::Ok : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            if (QAbstractButton* b = box->button(answer)) b->click();
        });
        timer.start(10);
    }
};

}  // namespace

class PorticoWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(ui::RegisterFrameMessages()); }
    // init runs before every test function, so each one starts with the connection set offline.
    void init() { setenv("PORTICO_CONNECTION", "offline", 1); }

    void NavigationShowsOneAnnouncementAtATime();
    void ReadFlagsFollowTheLink();
    void ListPaneOptionAndToggle();
    void OptionsMenuInvertsAndStores();
    void ContentPictureReplacesTheText();
    void EmptyStoreShowsTheNoInformationText();
    void NewArrivalExportFollowsItsOption();
    void ProgressWindowDrawsAndCancels();
    void BindingStartsOnceAndHandlesTheNotification();
    void MainFrameStartsTheRequestOnFirstActivation();
    void UpdaterAsksDownloadsAndReports();
};

void PorticoWindowsTest::NavigationShowsOneAnnouncementAtATime() {
    Store s;
    // The first comment has CRLF line breaks. The text pane shows them as plain LF, and the list
    // item is the comment's last line.
    s.Add("1", "one\r\n\xE2\x94\x80\r\nFirst title", "");
    s.Add("2", "two", "http://example.com/2");
    s.Add("3", "three", "");
    // The last three arguments are what the link's placeholders are filled with; see
    // ReadFlagsFollowTheLink.
    InformationWindow w(*s.store, StringTable::kEnglish, nullptr, "R204QV", "01020003", "");
    w.show();
    auto* text = Child<QPlainTextEdit>(w, InformationWindow::kText);
    auto* previous = Child<QToolButton>(w, InformationWindow::kPrevious);
    auto* next = Child<QToolButton>(w, InformationWindow::kNext);
    auto* link = Child<QToolButton>(w, InformationWindow::kLink);
    auto* position = w.findChild<QLabel*>(QStringLiteral("Position"));
    auto* list = Child<QListWidget>(w, InformationWindow::kList);
    QVERIFY(text && previous && next && link && position && list);

    QCOMPARE(text->toPlainText(), QString::fromUtf8("one\n\xE2\x94\x80\nFirst title"));
    QCOMPARE(position->text(), QStringLiteral("1/3"));
    QVERIFY(!previous->isEnabled());
    QVERIFY(next->isEnabled());
    // The link button is enabled only for an announcement that has an address: off for the first,
    // on for the second.
    QVERIFY(!link->isEnabled());
    // The title joins the announcement's type with its sdate.
    QCOMPARE(w.windowTitle(), QStringLiteral("NewsInformation( 2026/12/01 )"));
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QStringLiteral("First title"));
    QCOMPARE(list->currentRow(), 0);

    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(w.Current(), 1);
    QCOMPARE(position->text(), QStringLiteral("2/3"));
    QVERIFY(link->isEnabled());
    QCOMPARE(list->currentRow(), 1);
    QTest::mouseClick(next, Qt::LeftButton);
    QVERIFY(!next->isEnabled());
    QVERIFY(previous->isEnabled());
    // Selecting a list row moves the current announcement too, so the list and the buttons stay in
    // step both ways.
    list->setCurrentRow(0);
    QCOMPARE(w.Current(), 0);
    QCOMPARE(text->toPlainText().left(3), QStringLiteral("one"));

    // Every control has a name.
    for (QWidget* c : {static_cast<QWidget*>(previous), static_cast<QWidget*>(next), static_cast<QWidget*>(link),
                       static_cast<QWidget*>(list)})
        QVERIFY(!c->accessibleName().isEmpty());
}

void PorticoWindowsTest::ReadFlagsFollowTheLink() {
    Store s;
    s.Add("1", "plain", "");
    // The two %s are replaced in order by the product and version arguments given to the window.
    s.Add("2", "linked", "http://example.com/?p=%s&v=%s");
    std::vector<std::string> opened;
    InformationWindow w(*s.store, StringTable::kEnglish, [&](const std::string& a) { opened.push_back(a); }, "R204QV",
                        "01020003", "");
    // The first entry has no address, so showing it at construction marks it read at once.
    QVERIFY(s.Read(0));  // shown without an address: read at once
    w.ShowAnnouncement(1);
    QVERIFY(!s.Read(1));  // an address waits for the link
    QTest::mouseClick(Child<QToolButton>(w, InformationWindow::kLink), Qt::LeftButton);
    // The opener gets the address with both placeholders filled, and only then is the entry marked
    // read.
    QCOMPARE(opened, std::vector<std::string>{"http://example.com/?p=R204QV&v=01020003"});
    QVERIFY(s.Read(1));
}

void PorticoWindowsTest::ListPaneOptionAndToggle() {
    Store s;
    s.Add("1", "a", "");
    // The list option is set off before the window is built, so the pane starts hidden.
    s.store->SetListVisibleOption(false);
    {
        InformationWindow w(*s.store, StringTable::kEnglish, nullptr, "P", "V", "K");
        w.show();
        auto* pane = w.findChild<QWidget*>(QStringLiteral("ListPane"));
        QVERIFY(pane->isHidden());
        const int small = w.height();
        const QPoint corner = w.pos();
        QTest::mouseClick(Child<QToolButton>(w, InformationWindow::kListToggle), Qt::LeftButton);
        QVERIFY(!pane->isHidden());
        QVERIFY(w.height() > small);
        // Showing the pane grows the window downward while its top-left corner stays where it was.
        QCOMPARE(w.pos(), corner);
        w.reject();  // Escape and closing store the visibility
    }
    QVERIFY(s.store->ListVisibleOption());
}

void PorticoWindowsTest::OptionsMenuInvertsAndStores() {
    Store s;
    InformationWindow w(*s.store, StringTable::kJapanese, nullptr, "P", "V", "K");
    // The menu is created anew on each call and owned by the caller. Its actions are named "m"
    // followed by their command number.
    std::unique_ptr<QMenu> menu(w.BuildOptionsMenu());
    auto* arrival = menu->findChild<QAction*>(QStringLiteral("m32772"));
    auto* fetch = menu->findChild<QAction*>(QStringLiteral("m32773"));
    QVERIFY(arrival && fetch);
    // Defaults: the new-arrival option is off and auto-fetch is on.
    QVERIFY(!arrival->isChecked());
    QVERIFY(fetch->isChecked());
    QCOMPARE(arrival->text(), QString::fromStdString(LoadString(kStrMenuNewArrival, StringTable::kJapanese)));
    // Each trigger inverts its option and writes it to the store at once, as the checks on the
    // store show.
    arrival->trigger();
    fetch->trigger();
    QVERIFY(s.store->NewArrivalOption());
    QVERIFY(!s.store->AutoFetchOption());
    // A rebuilt menu reads its check marks from the store.
    menu.reset(w.BuildOptionsMenu());
    QVERIFY(menu->findChild<QAction*>(QStringLiteral("m32772"))->isChecked());
}

void PorticoWindowsTest::ContentPictureReplacesTheText() {
    Store s;
    // Four entries cover a valid PNG, a file that is no picture, a two-frame GIF made with
    // ImageMagick's convert, and a path that does not exist.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(QString::fromStdString(s.dir / "VTpic"), "PNG"));
    test::WriteAll(s.dir / "VTbad", "not a picture");
    // The test needs convert on the path; a non-zero exit fails it here.
    QCOMPARE(test::RunCommand("convert -size 20x20 xc:red xc:blue -loop 0 gif:" + test::ShellQuote(s.dir / "VTanim")), 0);
    s.Add("0", "animated", "", s.dir / "VTanim");
    s.Add("1", "with picture", "", s.dir / "VTpic");
    s.Add("2", "broken picture", "", s.dir / "VTbad");
    s.Add("3", "missing picture", "", s.dir / "VTgone");
    InformationWindow w(*s.store, StringTable::kEnglish, nullptr, "P", "V", "K");
    w.show();
    // Entry 0 is the animation, shown in place of the text, which is hidden.
    QVERIFY(w.ShowsAnimation());
    QVERIFY(Child<QPlainTextEdit>(w, InformationWindow::kText)->isHidden());
    w.ShowAnnouncement(1);
    QVERIFY(w.ShowsContent());
    QVERIFY(!w.ShowsAnimation());
    // An unreadable picture falls back to the text, as does the missing file below.
    w.ShowAnnouncement(2);
    QVERIFY(!w.ShowsContent());
    QVERIFY(!Child<QPlainTextEdit>(w, InformationWindow::kText)->isHidden());
    w.ShowAnnouncement(3);
    QVERIFY(!w.ShowsContent());
}

void PorticoWindowsTest::EmptyStoreShowsTheNoInformationText() {
    Store s;
    InformationWindow w(*s.store, StringTable::kEnglish, nullptr, "P", "V", "K");
    // An empty store shows the no-information string, an empty position label and a disabled next
    // button.
    QCOMPARE(Child<QPlainTextEdit>(w, InformationWindow::kText)->toPlainText(),
             QString::fromStdString(LoadString(kStrNoInformation, StringTable::kEnglish)));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Position"))->text(), QString());
    QVERIFY(!Child<QToolButton>(w, InformationWindow::kNext)->isEnabled());
}

void PorticoWindowsTest::NewArrivalExportFollowsItsOption() {
    Store s;
    s.Add("1", "news", "");
    _ZvParamBlock block = ui::PorticoClient::Instance().MakeBlock(false);
    ModalCloser closer;
    closer.Arm();
    // With the option off the call returns 0 and opens nothing. The 100 ms wait gives the closer
    // several polls to be sure.
    QCOMPARE(OpenInformationNewArrival(&block), 0);
    QTest::qWait(100);
    QCOMPARE(closer.seen, 0);

    s.store->SetNewArrivalOption(true);
    // With the option on the call returns 200 only after the modal window has been closed, so seen
    // is already 1. The title is the first announcement's.
    QCOMPARE(OpenInformationNewArrival(&block), 200);
    QCOMPARE(closer.seen, 1);
    QCOMPARE(closer.title, QStringLiteral("NewsInformation( 2026/12/01 )"));

    closer.Arm();
    // OpenInformation opens the window regardless of the new-arrival option.
    OpenInformation(&block);
    QCOMPARE(closer.seen, 2);
}

void PorticoWindowsTest::ProgressWindowDrawsAndCancels() {
    // The total is 100, and false means a left click does not cancel; the second window below
    // passes true.
    CProgressWnd w(nullptr, 100, false);
    QCOMPARE(w.size(), QSize(256, 76));
    const QString line = QStringLiteral("Downloading...");
    w.Update(0, &line);
    QImage image = w.Render();
    // Pixel 8, 31 lies inside the bar and shows its empty colour at position 0; the corner is
    // white.
    QCOMPARE(image.pixelColor(8, 31), QColor(214, 216, 255));
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
    // A position above the total is clamped to it.
    w.Update(150, nullptr);  // clamped to the total
    QCOMPARE(w.Position(), 100u);
    w.Update(50, nullptr);
    image = w.Render();
    QCOMPARE(image.pixelColor(8, 31), QColor(154, 154, 255));
    // At 50 of 100 the fill runs from x = 7 to 125, that is 7 + 119 - 1, while 127 is still empty.
    QCOMPARE(image.pixelColor(7 + 119 - 1, 45), QColor(154, 154, 255));
    QCOMPARE(image.pixelColor(7 + 119 + 1, 45), QColor(214, 216, 255));

    w.show();
    QTest::mouseClick(&w, Qt::LeftButton);  // left clicks do not cancel this one
    QVERIFY(!w.Cancelled());
    QTest::mouseClick(&w, Qt::RightButton);
    QVERIFY(w.Cancelled());
    // The flag stays set until ResetCancel, so Escape is tested on a cleared flag.
    w.ResetCancel();
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.Cancelled());

    CProgressWnd clicks(nullptr, 0, true);
    clicks.show();
    // With a total of 0 the bar stays empty whatever the position.
    clicks.Update(10, nullptr);  // no total: the bar stays empty
    QCOMPARE(clicks.Render().pixelColor(8, 31), QColor(214, 216, 255));
    QTest::mouseClick(&clicks, Qt::LeftButton);
    QVERIFY(clicks.Cancelled());
}

void PorticoWindowsTest::BindingStartsOnceAndHandlesTheNotification() {
    Store s;
    QWidget frame;
    // The notification arrives as UM_INFO_NOTIFY with the result; catch it on its way.
    struct Catch : QObject {
        std::vector<intptr_t> results;
        bool eventFilter(QObject*, QEvent* e) override {
            // The filter returns false, so the frame still receives every message it records.
            if (e->type() == ui::UM_INFO_NOTIFY) results.push_back(static_cast<ui::CFrameMessage*>(e)->WParam());
            return false;
        }
    } trap;
    frame.installEventFilter(&trap);
    // The binding is parented to the frame but deleted explicitly at the end, to check that it
    // unregisters the notification window.
    auto* binding = new ui::PorticoBinding(&frame);
    QVERIFY(!binding->RequestStarted());
    binding->OnActivation();
    // A second activation must not start a second request.
    binding->OnActivation();
    QVERIFY(binding->RequestStarted());
    QCOMPARE(ui::PorticoClient::Instance().NotificationWindow(), &frame);
    // Offline: the request ends with 200 and the window is told so, once.
    QTRY_COMPARE_WITH_TIMEOUT(trap.results.size(), size_t{1}, 10000);
    QCOMPARE(trap.results[0], intptr_t{200});
    // The wait shows no second notification follows the first.
    QTest::qWait(200);
    QCOMPARE(trap.results.size(), size_t{1});

    // A result of 0 opens the new-arrival window only when its option is on.
    ModalCloser closer;
    closer.Arm();
    // Result 0 with the option off, and an empty store, opens nothing. Result 200 opens nothing
    // even with the option on; only 0 with the option on opens the window.
    binding->OnInfoNotify(0);
    QTest::qWait(100);
    QCOMPARE(closer.seen, 0);
    s.Add("1", "news", "");
    s.store->SetNewArrivalOption(true);
    binding->OnInfoNotify(200);
    QCOMPARE(closer.seen, 0);
    binding->OnInfoNotify(0);
    QCOMPARE(closer.seen, 1);
    closer.Arm();
    // OnAnnounce opens the information window regardless of the option.
    binding->OnAnnounce();
    QCOMPARE(closer.seen, 2);

    delete binding;
    QCOMPARE(ui::PorticoClient::Instance().NotificationWindow(), nullptr);
}

void PorticoWindowsTest::MainFrameStartsTheRequestOnFirstActivation() {
    // This class registers only the frame messages in initTestCase, so it loads the program
    // resources itself.
    QVERIFY(test::gui::LoadProgramResources());
    test::gui::Fixture f;
    ui::CMainFrame frame(f.context);
    ui::CMainFrame::Options options;
    options.singleInstance = false;
    options.splash = false;
    // With the information service on, the frame creates a PorticoBinding child, as the search
    // below shows. It does not start the request until the frame is activated.
    options.informationService = true;
    QVERIFY(frame.Create(options));
    auto* binding = frame.findChild<ui::PorticoBinding*>();
    QVERIFY(binding);
    QVERIFY(!binding->RequestStarted());
    frame.show();
    frame.activateWindow();
    // Activation is delivered through the event loop, so the test polls for the request for up to
    // 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(binding->RequestStarted(), 5000);
    QCOMPARE(ui::PorticoClient::Instance().NotificationWindow(), &frame);

    // The title strip's button posts UM_ANNOUNCE: the information window opens.
    ModalCloser closer;
    closer.Arm();
    ui::PostFrameMessage(&frame, ui::UM_ANNOUNCE);
    QTRY_COMPARE_WITH_TIMEOUT(closer.seen, 1, 5000);
    QTest::qWait(300);  // the offline request's notification comes and goes
}

void PorticoWindowsTest::UpdaterAsksDownloadsAndReports() {
    // A wildcard no_proxy keeps requests to the local peer off any proxy named in the environment.
    setenv("no_proxy", "*", 1);
    test::TempDir tmp;
    setenv("TMPDIR", tmp.path().c_str(), 1);
    test::ServicePeer peer;
    QVERIFY(peer.Start());
    // The reply reports result 0 and an update whose address points back at the peer. Its comment
    // text appears in the question shown to the user.
    const std::string answer = "<result>0</result><update><url>" + peer.Url("/setup.bin") +
                               "</url><comment>Version 2</comment></update>";
    peer.SetRoutes({{"/v1.0/?file=GetUpdate", test::PeerRoute{200, answer}},
                    {"/setup.bin", test::PeerRoute{200, "0123456789", 20000}}});
    Store s;
    _ZvParamBlock block = ui::PorticoClient::Instance().MakeBlock(false);
    // The options send the service's requests to the peer's host.
    const PorticoOptions options = PorticoOptions::Parse("[Server]\nOtherHost=" + peer.Host() + "\n");
    ServiceContext context(block, *s.registry, options, StringTable::kEnglish, ModuleVersionInfo{});
    // Each run builds fresh updater windows and keeps the event loop going while they live, so the
    // scripted user can answer the message boxes.
    auto run = [&] {
        const std::unique_ptr<UpdaterUi> windows = MakeUpdaterUi(0, StringTable::kEnglish);
        return RunWhileWindowsLive([&] { return RunUpdater(context, block, *windows); });
    };

    // The connection probe reports online, so the updater goes on to ask and download.
    SetConnectionProbe([] { return true; });
    {
        ScriptedUser user;
        user.answers = {QMessageBox::Yes};
        QCOMPARE(run(), 0);
        QCOMPARE(user.texts, QStringList{QStringLiteral("Updata was found. \n\nVersion 2\n\n Do you wish to update?")});
        QVERIFY(user.sawProgress);
        QCOMPARE(test::ReadAll(block.updateFilePath).size(), size_t{200000});
    }
    {
        // No update file: the error's text is shown.
        peer.SetRoutes({{"/v1.0/?file=GetUpdate", test::PeerRoute{200, answer}}});
        ScriptedUser user;
        user.answers = {QMessageBox::Yes, QMessageBox::Ok};
        QCOMPARE(run(), 20004);
        QCOMPARE(user.texts.size(), 2);
        QCOMPARE(user.texts[1], QStringLiteral("The server could not be found."));
    }
    {
        // With the probe reporting offline and the one box answered No, the run returns 2 after a
        // single box.
        SetConnectionProbe([] { return false; });
        ScriptedUser user;
        user.answers = {QMessageBox::No};
        QCOMPARE(run(), 2);
        QCOMPARE(user.texts.size(), 1);
    }
    // An empty function resets the probe, so later tests do not see this one's.
    SetConnectionProbe({});
    unsetenv("TMPDIR");
    // The progress window is closed at the end.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!(w->isVisible() && w->objectName() == QLatin1String("VANTREL_PROGRESS_WND")));
}

QTEST_MAIN(PorticoWindowsTest)
#include "portico_windows_test.moc"
