// The new-book, open, save, page-count and insert dialogs, the splash window, the message
// boxes, and what every dialog shares: accessible names, Escape and Enter.
#include "tests/gui/GuiTestSupport.h"

#include "tests/gui/DialogTestSupport.h"

#include "model/ProjectFile.h"
#include "resources/resource_ids.h"
#include "ui/BookList.h"
#include "ui/ControlId.h"
#include "ui/DlgAutoLayout.h"
#include "ui/DlgBackground.h"
#include "ui/DlgBackgroundPictures.h"
#include "ui/DlgChooseColor.h"
#include "ui/DlgInsertSpread.h"
#include "ui/DlgNewBook.h"
#include "ui/DlgOpenBook.h"
#include "ui/DlgOptions.h"
#include "ui/DlgPageCount.h"
#include "ui/DlgRotate.h"
#include "ui/DlgSaveBook.h"
#include "ui/DlgTrim.h"
#include "ui/PPMFontDlg.h"
#include "ui/ImageButton.h"
#include "ui/ModelProjectFiles.h"
#include "ui/ProjectFileAccess.h"
#include "ui/SplashWnd.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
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
    // Peek reads only the first line: "bad" fails with the wrong-magic result, and anything else
    // is parsed as the format index, so each file a test writes for it must start with a number or
    // "bad".
    bool Available() const override { return true; }
    int Peek(const std::string& path, int& formatIndex) override {
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);
        if (line == "bad") return kProjectWrongMagic;
        formatIndex = std::stoi(line);
        return kProjectOk;
    }
    // Records the path and the extract folder; only on the scripted success is the book reset to
    // loadFormat, which lets a test see which format was loaded. On failure the book is left as it
    // was.
    int Load(const std::string& path, CBook& book, const std::string& extractFolder) override {
        loaded.push_back(path);
        extractedTo = extractFolder;
        if (loadResult == kProjectOk) book.NewBook(loadFormat);
        return loadResult;
    }
    // The scripted flag decides whether the open dialog treats the load as an older file.
    bool LastLoadWasLegacy() const override { return legacy; }
    // Saving only records the path and returns the scripted result; no file is written.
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

// Sorted, so comparisons do not depend on the order the dialog lists files in.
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
    void SaveNames_data();
    void SaveNames();
    void SaveInALongFolder();
    void SaveFailuresKeepTheDialog_data();
    void SaveFailuresKeepTheDialog();
    void SaveListSelection();
    void PageCountButtons();
    void InsertSpreadChoices();
    void MessageBoxKeys_data();
    void MessageBoxKeys();
    void EveryDialogNamesItsControlsAndCancelsOnEscape();
    void DialogTextsComeFromTheResourceModule();
};

// Each row is a format index and its button's y. Cards run A4S (0 to 2) from 63, B5Q (6 to 8) from
// 184 and A5W (3 to 5) from 305, with buttons 28 pixels apart inside a card.
void BookDialogsTest::NewBookButtons_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("y");
    // Cards from the top: A4S (0-2), B5Q (6-8), A5W (3-5).
    const int ys[9] = {63, 91, 119, 305, 333, 361, 184, 212, 240};
    for (int i = 0; i < 9; ++i) QTest::addRow("format %d", i) << i << ys[i];
}

// Each format button has control id 2021 + format, sits at x 381 and is 150 x 24; one click
// accepts the dialog once and reports that format.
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
    // An entry is the size code, the page count with "P", two spaces and the file name, so the
    // name starts at byte 9. A prefix with no name yields an empty name.
    const std::string entry = BookListEntry("A5W", 20, "旅行.flp");
    QCOMPARE(QString::fromStdString(entry), QStringLiteral("A5W 20P  旅行.flp"));
    QCOMPARE(entry.substr(0, 9), std::string("A5W 20P  "));
    QCOMPARE(FileNameOfEntry(entry), std::string("旅行.flp"));
    QCOMPARE(FileNameOfEntry("A4S 12P "), std::string());
    // The extension check ignores case, needs a non-empty stem and must match at the very end of
    // the name.
    QVERIFY(HasProjectExtension("a.flp", ".flp"));
    QVERIFY(HasProjectExtension("A.FLP", ".flp"));
    QVERIFY(!HasProjectExtension(".flp", ".flp"));
    QVERIFY(!HasProjectExtension("a.flp.bak", ".flp"));
}

// Only regular .flp files that peek are listed: folder.flp (a folder), broken.flp (fails to peek)
// and notes.txt are left out. Format 4 shows as "A5W 20P" and format 8 as "B5Q 28P".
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
    // The OK button here is a plain button, disabled until a row is chosen.
    QVERIFY(!dialog.OkButton()->IsOwnerDraw());
    dialog.List()->setCurrentRow(0);
    QVERIFY(dialog.OkButton()->isEnabled());

    // The folder button opens the book folder.
    QTest::mouseClick(qobject_cast<QWidget*>(FindControl(&dialog, CDlgOpenBook::kIdOpenFolder)), Qt::LeftButton);
    // The folder button hands the data folder itself to shellOpen.
    QCOMPARE(f.opened, std::vector<std::string>{data});
}

// Rows give the scripted load result, the legacy flag, whether the dialog should accept, and the
// expected string id (0 for none). Out of memory has its own message; file and structure errors
// share one.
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
    // Adding text leaves an undo step and an unsaved mark, so the checks below show the dialog
    // clears both even when the load fails and the fake never touches the book.
    f.book.Cover().AddText(text);
    QVERIFY(f.book.CanUndo() && f.book.IsModified());

    CDlgOpenBook dialog(f.context);
    dialog.show();
    dialog.List()->setCurrentRow(0);
    MessageLog log;
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    QCOMPARE(projects.loaded, std::vector<std::string>{data + "/summer.flp"});
    // Projects are extracted into the data folder's Temp.
    QCOMPARE(projects.extractedTo, f.DataFolder() + "/Temp");
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    // A failed load keeps the dialog open for another choice.
    QCOMPARE(dialog.isVisible(), !accepted);
    QCOMPARE(log.Shown(), message ? std::vector<uint32_t>{message} : std::vector<uint32_t>{});
    QVERIFY(!f.book.CanUndo());
    QVERIFY(!f.book.IsModified());
    if (accepted) QCOMPARE(f.book.FormatIndex(), 5);
}

// Without a project reader nothing is listed and OK stays disabled; a label visible in the dialog,
// holding a fixed explanation, must say why.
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

// Two books saved through the real project file; broken.flp holds only text and is expected to
// stay out of the list.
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
    // Entries is sorted while the list may not be, so the row is found by its name.
    for (int i = 0; i < dialog.List()->count(); ++i) {
        if (dialog.List()->item(i)->text().endsWith(QStringLiteral("旅行.flp"))) dialog.List()->setCurrentRow(i);
    }
    MessageLog log;
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(log.Shown().empty());
    QCOMPARE(f.book.FormatIndex(), 4);
    QCOMPARE(f.book.Cover().CoverPage().ItemCount(), size_t(1));
    // After the load the book takes the file name without its folder and has no unsaved mark.
    QCOMPARE(f.book.FileName(), std::string("旅行.flp"));
    QVERIFY(!f.book.IsModified());
}

// Each splash is deleted on closing, so the QPointer becomes null; QTRY waits because deletion may
// be deferred. A right click and the space key both close it, and it is centred on the 1600 x 1000
// desktop.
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

namespace {

// A data folder with one saved book "trip.flp" (format 0) and a file "notes.flp" that is not
// a book; the fixture's book is a modified book of format 4.
struct SaveFixture {
    // trip.flp is a default book, listed as "A4S 12P"; notes.flp is not a book, so it is not
    // listed but its name is taken. The book to save is format 4 with a text item, so it is
    // modified.
    SaveFixture() {
        f.context.projects = &projects;
        std::filesystem::create_directories(data);
        CBook trip;
        CProjectFile().Save(data + "/trip.flp", trip);
        std::ofstream(data + "/notes.flp") << "just notes";
        f.book.NewBook(4);
        TextProperties text;
        text.text = test::gui::Cp932("x");
        f.book.Cover().AddText(text);
    }
    Fixture f;
    ModelProjectFiles projects;
    std::string data = f.DataFolder() + "/Data";
};

}  // namespace

// Columns: the typed name, a scripted box answer (0 for none), the string ids expected in order,
// and the saved name. A missing extension is added, so "book" saves as "book.flp", and spaces
// around the name are trimmed. Both a listed book and an unlisted file ask before overwriting.
void BookDialogsTest::SaveNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QList<uint>>("messages");
    QTest::addColumn<QString>("saved");  // empty: the dialog stays open
    QTest::newRow("new name") << "book" << 0 << QList<uint>{} << "book.flp";
    QTest::newRow("with the extension") << " 表紙.flp " << 0 << QList<uint>{} << "表紙.flp";
    QTest::newRow("empty") << "" << 0 << QList<uint>{res::kStrNameEmpty} << "";
    QTest::newRow("slash") << "a/b" << 0 << QList<uint>{res::kStrNameBadCharacters} << "";
    QTest::newRow("colon") << "a:b" << 0 << QList<uint>{res::kStrNameBadCharacters} << "";
    QTest::newRow("listed book, Cancel") << "trip" << int(kMsgCancel) << QList<uint>{res::kStrNameExists} << "";
    QTest::newRow("listed book, OK") << "trip.flp" << int(kMsgOk) << QList<uint>{res::kStrNameExists} << "trip.flp";
    QTest::newRow("file that is no book, Cancel") << "notes" << int(kMsgCancel) << QList<uint>{res::kStrNameExists} << "";
}

void BookDialogsTest::SaveNames() {
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QList<uint>, messages);
    QFETCH(QString, saved);
    SaveFixture s;
    const std::string tripBefore = test::ReadAll(s.data + "/trip.flp");
    CDlgSaveBook dialog(s.f.context);
    dialog.show();
    QCOMPARE(Entries(dialog.List()), QStringList{"A4S 12P  trip.flp"});
    QCOMPARE(dialog.NameEdit()->text(), QString());  // a new book has no name yet
    MessageLog log;
    // Only nonzero answers are scripted; boxes for empty or bad names then get the default OK.
    if (answer) log.Answer(answer);
    dialog.NameEdit()->setText(typed);
    // Enter presses OK.
    QTest::keyClick(dialog.NameEdit(), Qt::Key_Return);
    std::vector<uint32_t> expected(messages.begin(), messages.end());
    QCOMPARE(log.Shown(), expected);
    // A refused name keeps the dialog open, gives the focus back to the edit, leaves the book
    // modified and leaves trip.flp byte for byte as it was.
    if (saved.isEmpty()) {
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(dialog.NameEdit()));
        QVERIFY(s.f.book.IsModified());
        QCOMPARE(test::ReadAll(s.data + "/trip.flp"), tripBefore);
        return;
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.SavedName(), saved);
    QCOMPARE(QString::fromStdString(s.f.book.FileName()), saved);
    QVERIFY(!s.f.book.IsModified());
    int format = -1;
    // Peeking the written file proves it really holds the book's format 4.
    QCOMPARE(CProjectFile().Peek(s.data + "/" + saved.toStdString(), format), int(kProjectOk));
    QCOMPARE(format, 4);
}

void BookDialogsTest::SaveInALongFolder() {
    // The data folder "<root>/FLNT/Data" made exactly 250 characters long.
    test::TempDir dir;
    // The pad makes the data path exactly 250 characters: with a 20-character temp folder, pad is
    // 250 - 20 - 1 - 10 = 219.
    const size_t pad = 250 - dir.path().size() - 1 - std::string("/FLNT/Data").size();
    const std::string root = dir / std::string(pad, 'p');
    CAppFolders folders(test::ProgramDir(), root);
    std::string data;
    QVERIFY(folders.DataPath(data));
    QCOMPARE(data.size(), size_t(250));
    Fixture f;
    ModelProjectFiles projects;
    f.context.folders = &folders;
    f.context.projects = &projects;
    MessageLog log;
    {
        CDlgSaveBook dialog(f.context);
        dialog.show();
        dialog.NameEdit()->setText(QStringLiteral("a"));
        // "a" makes data + "/a.flp" 256 characters, which the test expects to be refused; ".flp"
        // keeps the full path at 255 and saves as that exact name.
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        QCOMPARE(log.Shown(), std::vector<uint32_t>{res::kStrNameTooLong});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(dialog.NameEdit()));
        // Four characters, the extension itself, fit.
        dialog.NameEdit()->setText(QStringLiteral(".flp"));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QVERIFY(std::filesystem::is_regular_file(data + "/.flp"));
}

// Out of memory has its own message; every other failure shows the general save failure.
void BookDialogsTest::SaveFailuresKeepTheDialog_data() {
    QTest::addColumn<int>("result");
    QTest::addColumn<uint>("message");
    QTest::newRow("cannot write") << int(kProjectFileError) << uint(res::kStrSaveFailed);
    QTest::newRow("out of memory") << int(kProjectOutOfMemory) << uint(res::kStrOutOfMemory);
    QTest::newRow("any other failure") << int(kProjectBadStructure) << uint(res::kStrSaveFailed);
}

// The save is tried at Data/new.flp and fails, so the dialog stays open with the focus in the
// edit, and the book keeps its old name and its unsaved mark.
void BookDialogsTest::SaveFailuresKeepTheDialog() {
    QFETCH(int, result);
    QFETCH(uint, message);
    Fixture f;
    FakeProjects projects;
    projects.saveResult = result;
    f.context.projects = &projects;
    f.book.SetFileName("old.flp");
    TextProperties text;
    text.text = test::gui::Cp932("x");
    f.book.Cover().AddText(text);
    CDlgSaveBook dialog(f.context);
    dialog.show();
    QCOMPARE(dialog.NameEdit()->text(), QStringLiteral("old.flp"));
    dialog.NameEdit()->setText(QStringLiteral("new"));
    MessageLog log;
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    QCOMPARE(projects.saved, std::vector<std::string>{f.DataFolder() + "/Data/new.flp"});
    QCOMPARE(log.Shown(), std::vector<uint32_t>{message});
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(dialog.NameEdit()));
    QCOMPARE(f.book.FileName(), std::string("old.flp"));
    QVERIFY(f.book.IsModified());
}

void BookDialogsTest::SaveListSelection() {
    SaveFixture s;
    CDlgSaveBook dialog(s.f.context);
    dialog.show();
    // Focus-in and focus-out events, which the selection behaviour below depends on, go only to
    // widgets of the active window.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(ControlIdOf(dialog.List()), 2049);
    QCOMPARE(ControlIdOf(dialog.NameEdit()), 2050);
    QCOMPARE(dialog.NameEdit()->font().pointSize(), 12);
    // Choosing a book puts its name into the edit.
    dialog.List()->setFocus();
    dialog.List()->setCurrentRow(0);
    QCOMPARE(dialog.NameEdit()->text(), QStringLiteral("trip.flp"));
    // Leaving the list clears its selection; coming back restores it and keeps the name.
    dialog.NameEdit()->setFocus();
    QVERIFY(dialog.List()->selectedItems().isEmpty());
    dialog.NameEdit()->setText(QStringLiteral("typed"));
    dialog.List()->setFocus();
    QCOMPARE(dialog.List()->selectedItems().size(), 1);
    QCOMPARE(dialog.NameEdit()->text(), QStringLiteral("typed"));
    // The folder button opens the book folder.
    QTest::mouseClick(qobject_cast<QWidget*>(FindControl(&dialog, CDlgSaveBook::kIdOpenFolder)), Qt::LeftButton);
    QCOMPARE(s.f.opened, std::vector<std::string>{s.data});
}

// Every format shows three page buttons at x 381, 28 pixels apart from y 63. The third button
// picks the last format of the size's group of three: format / 3 * 3 + 2, so 4 becomes 5 and 7
// becomes 8.
void BookDialogsTest::PageCountButtons() {
    for (int format = 0; format < 9; ++format) {
        CDlgPageCount dialog(format);
        QCOMPARE(dialog.size(), QSize(550, 165));
        QCOMPARE(dialog.windowTitle(), ResourceText(res::kStrCaptionPageCount));
        for (int b = 0; b < 3; ++b) {
            QCOMPARE(ControlIdOf(dialog.PageButton(b)), 2073 + b);
            QCOMPARE(dialog.PageButton(b)->pos(), QPoint(381, 63 + 28 * b));
        }
        dialog.show();
        QCOMPARE(dialog.FormatIndex(), format);
        QTest::mouseClick(dialog.PageButton(2), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.FormatIndex(), format / 3 * 3 + 2);
    }
}

void BookDialogsTest::InsertSpreadChoices() {
    // true means a larger format of the size exists. The dialog opens on choice 2, nothing, and
    // Return on a checked radio button accepts the choice.
    CDlgInsertSpread dialog(true);
    QCOMPARE(ControlIdOf(dialog.ChoiceButton(0)), 2082);
    QVERIFY(dialog.ChoiceButton(2)->isChecked());
    QCOMPARE(dialog.Choice(), int(CDlgInsertSpread::kNothing));
    dialog.show();
    dialog.ChoiceButton(1)->setChecked(true);
    QTest::keyClick(dialog.ChoiceButton(1), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Choice(), int(CDlgInsertSpread::kKeepPages));

    // At the largest page count of a size there is no next format of that size to grow to.
    CDlgInsertSpread full(false);
    QVERIFY(!full.ChoiceButton(0)->isEnabled());
    QVERIFY(full.ChoiceButton(1)->isEnabled());
}

// Enter and Return press the default button. Escape answers OK when OK is the only button, and
// Cancel or No when one is present.
void BookDialogsTest::MessageBoxKeys_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::newRow("OK, Enter") << int(MsgButtons::Ok) << int(Qt::Key_Return) << int(kMsgOk);
    QTest::newRow("OK, Escape") << int(MsgButtons::Ok) << int(Qt::Key_Escape) << int(kMsgOk);
    QTest::newRow("OK/Cancel, Enter") << int(MsgButtons::OkCancel) << int(Qt::Key_Return) << int(kMsgOk);
    QTest::newRow("OK/Cancel, Escape") << int(MsgButtons::OkCancel) << int(Qt::Key_Escape) << int(kMsgCancel);
    QTest::newRow("Yes/No, Enter") << int(MsgButtons::YesNo) << int(Qt::Key_Enter) << int(kMsgYes);
    QTest::newRow("Yes/No, Escape") << int(MsgButtons::YesNo) << int(Qt::Key_Escape) << int(kMsgNo);
}

void BookDialogsTest::MessageBoxKeys() {
    QFETCH(int, buttons);
    QFETCH(int, key);
    QFETCH(int, answer);
    std::unique_ptr<QMessageBox> box =
        CMessageBox::Build(nullptr, ResourceText(res::kStrNameExists), MsgButtons(buttons), MsgIcon::Question);
    QCOMPARE(box->windowTitle(), ResourceText(res::kStrAppTitle));
    QVERIFY2(test::gui::UnnamedControls(box.get()).isEmpty(), qPrintable(test::gui::UnnamedControls(box.get()).join(", ")));
    // Buttons are matched by accessible name, and each must show its label from the resource
    // module.
    for (QAbstractButton* b : box->buttons()) {
        const QString name = b->accessibleName();
        const uint32_t label = name == "OK" ? res::kStrButtonOk : name == "Cancel" ? res::kStrButtonCancel
                               : name == "Yes" ? res::kStrButtonYes : res::kStrButtonNo;
        QCOMPARE(b->text(), ResourceText(label));
    }
    box->show();
    QTest::keyClick(box.get(), Qt::Key(key));
    QVERIFY(!box->isVisible());
    QCOMPARE(CMessageBox::Answer(*box, MsgButtons(buttons)), answer);
}

void BookDialogsTest::EveryDialogNamesItsControlsAndCancelsOnEscape() {
    Fixture f;
    FakeProjects projects;
    f.context.projects = &projects;
    std::filesystem::create_directories(f.DataFolder() + "/Data");
    CDib picture;
    QVERIFY(picture.Create(300, -200, 24));
    const TrimSource trim{{0, 0, 300, 200}, {0, 0, 300, 200}, {100, 100}};
    TextDialogSetup text;
    text.aliasFile = QString::fromStdString(test::ProgramDir() + "/fonts.conf");
    TextDialogSetup spine = text;
    spine.spineTitle = true;
    PageBackground none;
    // Each factory builds its dialog fresh inside the loop, so every dialog is checked from a new
    // start and destroyed before the next one.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QDialog>()>>> dialogs = {
        {"new book", [] { return std::make_unique<CDlgNewBook>(); }},
        {"open", [&] { return std::make_unique<CDlgOpenBook>(f.context); }},
        {"save", [&] { return std::make_unique<CDlgSaveBook>(f.context); }},
        {"rotate", [] { return std::make_unique<CDlgRotate>(); }},
        {"options", [&] { return std::make_unique<CDlgOptions>(f.settings); }},
        {"page count", [] { return std::make_unique<CDlgPageCount>(4); }},
        {"insert", [] { return std::make_unique<CDlgInsertSpread>(true); }},
        {"colour", [] { return std::make_unique<CDlgChooseColor>(0xFFFFFF); }},
        {"text", [&] { return std::make_unique<CPPMFontDlg>(text); }},
        {"spine title", [&] { return std::make_unique<CPPMFontDlg>(spine); }},
        {"trim", [&] { return std::make_unique<CDlgTrim>(picture, trim); }},
        {"background", [&] { return std::make_unique<CDlgBackground>(f.context, f.book.Pages(), 2); }},
        {"background pictures",
         [&] { return std::make_unique<CDlgBackgroundPictures>(f.context, f.book.Format(), none, 2); }},
        {"auto layout", [&] { return std::make_unique<CDlgAutoLayout>(f.context, f.book.Pages(), f.book.Format(), 2); }},
    };
    for (const auto& [name, make] : dialogs) {
        std::unique_ptr<QDialog> dialog = make();
        const QStringList unnamed = test::gui::UnnamedControls(dialog.get());
        QVERIFY2(unnamed.isEmpty(), qPrintable(QString::fromLatin1(name) + ": " + unnamed.join(", ")));
        QVERIFY2(!dialog->windowTitle().isEmpty(), name);
        dialog->show();
        // Escape goes to the focused control, or to the dialog when nothing has focus, and must
        // hide and reject every dialog.
        QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog.get();
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY2(!dialog->isVisible(), name);
        QVERIFY2(dialog->result() == QDialog::Rejected, name);
    }
}

void BookDialogsTest::DialogTextsComeFromTheResourceModule() {
    // Every label of the dialogs is a string of the module.
    for (uint32_t id = res::kStrButtonOk; id <= res::kStrNewBookHeading; ++id) {
        if ((id >= 6225 && id <= 6227) || (id >= 6229 && id <= 6231)) continue;  // not used
        QVERIFY2(!ResourceText(id).isEmpty(), qPrintable(QString::number(id)));
    }
    // A format change appends the blank spreads after the old last spread; 6052 says so.
    QVERIFY(ResourceText(res::kStrMorePages).contains(QStringLiteral("最後の見開きのあとに")));
    // The open dialog shows the module's labels.
    Fixture f;
    // An unavailable reader means no file is peeked; only the button texts are checked.
    UnavailableProjectFiles projects;
    f.context.projects = &projects;
    CDlgOpenBook dialog(f.context);
    QCOMPARE(dialog.OkButton()->text(), ResourceText(res::kStrOpenButton));
    QCOMPARE(qobject_cast<QPushButton*>(FindControl(&dialog, kIdCancel))->text(), ResourceText(res::kStrButtonCancel));
    QCOMPARE(qobject_cast<QPushButton*>(FindControl(&dialog, CDlgOpenBook::kIdOpenFolder))->text(),
             ResourceText(res::kStrOpenBookFolder));
}

QTEST_MAIN(BookDialogsTest)
#include "book_dialogs_test.moc"
