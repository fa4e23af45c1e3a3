// The new-book dialog, the open-book dialog with its book list and load results, and the
// splash window.
#include "tests/gui/GuiTestSupport.h"

#include "model/ProjectFile.h"
#include "resources/resource_ids.h"
#include "ui/BookList.h"
#include "ui/ControlId.h"
#include "ui/DlgNewBook.h"
#include "ui/DlgOpenBook.h"
#include "ui/ImageButton.h"
#include "ui/ModelProjectFiles.h"
#include "ui/ProjectFileAccess.h"
#include "ui/SplashWnd.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <map>

using namespace fl;
using namespace fl::ui;
using fl::test::gui::Fixture;
using fl::test::gui::MessageLog;

namespace {

// Project files as the tests describe them: a file's first line is its format index, or
// "bad" for a file that does not peek; loads answer with a scripted result.
class FakeProjects : public ProjectFileAccess {
public:
    bool Available() const override { return true; }
    int Peek(const std::string& path, int& formatIndex) override {
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);
        if (line == "bad") return kProjectWrongMagic;
        formatIndex = std::stoi(line);
        return kProjectOk;
    }
    int Load(const std::string& path, CBook& book, const std::string& extractFolder) override {
        loaded.push_back(path);
        extractedTo = extractFolder;
        if (loadResult == kProjectOk) book.NewBook(loadFormat);
        return loadResult;
    }
    bool LastLoadWasLegacy() const override { return legacy; }
    int Save(const std::string& path, const CBook&) override {
        saved.push_back(path);
        return saveResult;
    }

    int loadResult = kProjectOk;
    int loadFormat = 0;
    bool legacy = false;
    int saveResult = kProjectOk;
    std::vector<std::string> loaded;
    std::vector<std::string> saved;
    std::string extractedTo;
};

QStringList Entries(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    out.sort();
    return out;
}

}  // namespace

class BookDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(test::gui::LoadProgramResources()); }

    void NewBookButtons_data();
    void NewBookButtons();
    void BookListEntries();
    void OpenListShowsThePeekedBooks();
    void OpenResults_data();
    void OpenResults();
    void OpenWithoutAProjectReaderSaysSo();
    void OpenListsAndLoadsSavedProjects();
    void SplashClosesOnAClickOrAKey();
};

void BookDialogsTest::NewBookButtons_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("y");
    // Cards from the top: A4S (0-2), B5Q (6-8), A5W (3-5).
    const int ys[9] = {63, 91, 119, 305, 333, 361, 184, 212, 240};
    for (int i = 0; i < 9; ++i) QTest::addRow("format %d", i) << i << ys[i];
}

void BookDialogsTest::NewBookButtons() {
    QFETCH(int, format);
    QFETCH(int, y);
    CDlgNewBook dialog;
    QCOMPARE(dialog.size(), QSize(550, 410));  // the background bitmap's size
    QCOMPARE(dialog.windowTitle(), ResourceText(res::kStrCaptionNewBook));
    ImageButton* button = dialog.FormatButton(format);
    QVERIFY(button);
    QCOMPARE(ControlIdOf(button), 2021 + format);
    QCOMPARE(button->pos(), QPoint(381, y));
    QCOMPARE(button->size(), QSize(150, 24));
    dialog.show();
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog.FormatIndex(), format);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void BookDialogsTest::BookListEntries() {
    const std::string entry = BookListEntry("A5W", 20, "旅行.flp");
    QCOMPARE(QString::fromStdString(entry), QStringLiteral("A5W 20P  旅行.flp"));
    QCOMPARE(entry.substr(0, 9), std::string("A5W 20P  "));
    QCOMPARE(FileNameOfEntry(entry), std::string("旅行.flp"));
    QCOMPARE(FileNameOfEntry("A4S 12P "), std::string());
    QVERIFY(HasProjectExtension("a.flp", ".flp"));
    QVERIFY(HasProjectExtension("A.FLP", ".flp"));
    QVERIFY(!HasProjectExtension(".flp", ".flp"));
    QVERIFY(!HasProjectExtension("a.flp.bak", ".flp"));
}

void BookDialogsTest::OpenListShowsThePeekedBooks() {
    Fixture f;
    FakeProjects projects;
    f.context.projects = &projects;
    const std::string data = f.DataFolder() + "/Data";
    std::filesystem::create_directories(data + "/folder.flp");
    std::ofstream(data + "/旅行.flp") << "4\n";
    std::ofstream(data + "/family.flp") << "8\n";
    std::ofstream(data + "/broken.flp") << "bad\n";
    std::ofstream(data + "/notes.txt") << "0\n";

    CDlgOpenBook dialog(f.context);
    QCOMPARE(dialog.windowTitle(), ResourceText(res::kStrCaptionOpenBook));
    QCOMPARE(ControlIdOf(dialog.List()), 2051);
    QCOMPARE(dialog.List()->font().family(), ResourceText(res::kStrBookListFont));
    QCOMPARE(dialog.List()->font().pointSize(), 12);
    QCOMPARE(Entries(dialog.List()), (QStringList{"A5W 20P  旅行.flp", "B5Q 28P  family.flp"}));
    QVERIFY(!dialog.OkButton()->isEnabled());
    QVERIFY(!dialog.OkButton()->IsOwnerDraw());
    dialog.List()->setCurrentRow(0);
    QVERIFY(dialog.OkButton()->isEnabled());

    // The folder button opens the book folder.
    QTest::mouseClick(qobject_cast<QWidget*>(FindControl(&dialog, CDlgOpenBook::kIdOpenFolder)), Qt::LeftButton);
    QCOMPARE(f.opened, std::vector<std::string>{data});
}

void BookDialogsTest::OpenResults_data() {
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<uint>("message");
    QTest::newRow("loaded") << int(kProjectOk) << false << true << 0u;
    QTest::newRow("loaded an older file") << int(kProjectOk) << true << true << uint(res::kStrOldFormatOpened);
    QTest::newRow("out of memory") << int(kProjectOutOfMemory) << false << false << uint(res::kStrOutOfMemory);
    QTest::newRow("unreadable") << int(kProjectFileError) << false << false << uint(res::kStrLoadFailed);
    QTest::newRow("structure") << int(kProjectBadStructure) << false << false << uint(res::kStrLoadFailed);
}

void BookDialogsTest::OpenResults() {
    QFETCH(int, result);
    QFETCH(bool, legacy);
    QFETCH(bool, accepted);
    QFETCH(uint, message);
    Fixture f;
    FakeProjects projects;
    projects.loadResult = result;
    projects.loadFormat = 5;
    projects.legacy = legacy;
    f.context.projects = &projects;
    const std::string data = f.DataFolder() + "/Data";
    std::filesystem::create_directories(data);
    std::ofstream(data + "/summer.flp") << "1\n";
    // Whatever the result, the book ends without an undo step or unsaved marks.
    TextProperties text;
    text.text = test::gui::Cp932("x");
    f.book.Cover().AddText(text);
    QVERIFY(f.book.CanUndo() && f.book.IsModified());

    CDlgOpenBook dialog(f.context);
    dialog.show();
    dialog.List()->setCurrentRow(0);
    MessageLog log;
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    QCOMPARE(projects.loaded, std::vector<std::string>{data + "/summer.flp"});
    QCOMPARE(projects.extractedTo, f.DataFolder() + "/Temp");
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    QCOMPARE(log.Shown(), message ? std::vector<uint32_t>{message} : std::vector<uint32_t>{});
    QVERIFY(!f.book.CanUndo());
    QVERIFY(!f.book.IsModified());
    if (accepted) QCOMPARE(f.book.FormatIndex(), 5);
}

void BookDialogsTest::OpenWithoutAProjectReaderSaysSo() {
    Fixture f;
    UnavailableProjectFiles projects;
    f.context.projects = &projects;
    const std::string data = f.DataFolder() + "/Data";
    std::filesystem::create_directories(data);
    std::ofstream(data + "/summer.flp") << "1\n";
    CDlgOpenBook dialog(f.context);
    QCOMPARE(dialog.List()->count(), 0);
    QVERIFY(!dialog.OkButton()->isEnabled());
    // The dialog says why the list is empty.
    bool told = false;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        told = told || (label->isVisibleTo(&dialog) && label->text().contains(QStringLiteral("開くことはできません")));
    }
    QVERIFY(told);
}

void BookDialogsTest::OpenListsAndLoadsSavedProjects() {
    Fixture f;
    ModelProjectFiles projects;
    f.context.projects = &projects;
    const std::string data = f.DataFolder() + "/Data";
    std::filesystem::create_directories(data);
    {
        CBook trip;
        trip.NewBook(4);
        TextProperties text;
        text.text = test::gui::Cp932("海");
        trip.Cover().AddText(text);
        QCOMPARE(CProjectFile().Save(data + "/旅行.flp", trip), int(kProjectOk));
        CBook family;
        QCOMPARE(CProjectFile().Save(data + "/family.flp", family), int(kProjectOk));
    }
    std::ofstream(data + "/broken.flp") << "FLEPRO but nothing after it";

    CDlgOpenBook dialog(f.context);
    dialog.show();
    QCOMPARE(Entries(dialog.List()), (QStringList{"A4S 12P  family.flp", "A5W 20P  旅行.flp"}));
    for (int i = 0; i < dialog.List()->count(); ++i) {
        if (dialog.List()->item(i)->text().endsWith(QStringLiteral("旅行.flp"))) dialog.List()->setCurrentRow(i);
    }
    MessageLog log;
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(log.Shown().empty());
    QCOMPARE(f.book.FormatIndex(), 4);
    QCOMPARE(f.book.Cover().CoverPage().ItemCount(), size_t(1));
    QCOMPARE(f.book.FileName(), std::string("旅行.flp"));
    QVERIFY(!f.book.IsModified());
}

void BookDialogsTest::SplashClosesOnAClickOrAKey() {
    QPointer<CSplashWnd> clicked = new CSplashWnd;
    clicked->ShowCentred();
    QCOMPARE(clicked->size(), QSize(480, 300));
    QCOMPARE(clicked->geometry().center(), QRect(0, 0, 1600, 1000).center());
    QTest::mouseClick(clicked, Qt::RightButton);
    QTRY_VERIFY(clicked.isNull());  // closed and deleted

    QPointer<CSplashWnd> keyed = new CSplashWnd;
    keyed->ShowCentred();
    QTest::keyClick(keyed, Qt::Key_Space);
    QTRY_VERIFY(keyed.isNull());
}

QTEST_MAIN(BookDialogsTest)
#include "book_dialogs_test.moc"
