// The background dialog and its three dialogs: colours, pictures of background sets (with
// packages dropped on it) and automatic layouts, on real sets, packages, JPEGs and layouts.
#include "tests/gui/GuiTestSupport.h"

#include "tests/gui/DialogTestSupport.h"

#include "imaging/JpegImage.h"
#include "model/LayoutCatalog.h"
#include "platform/codepage.h"
#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DialogRules.h"
#include "ui/DibPaint.h"
#include "ui/DlgAutoLayout.h"
#include "ui/DlgBackground.h"
#include "ui/DlgBackgroundPictures.h"
#include "ui/DlgChooseColor.h"
#include "ui/ImageButton.h"
#include "ui/SelectColorCtrl.h"
#include "ui/ThumbnailCtrl.h"

#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <filesystem>

using namespace fl;
using namespace fl::ui;
using fl::test::gui::Fixture;
using fl::test::gui::MessageLog;

namespace {

// A solid-colour w x h picture encoded as a JPEG at quality 85, used wherever the tests need real
// image bytes for sets and packages.
std::vector<uint8_t> JpegBytes(int w, int h, uint32_t colour) {
    CDib dib;
    dib.Create(w, -h, 24);
    FillDib(dib, Rect{0, 0, w, h}, colour);
    std::vector<uint8_t> out;
    CJpegImage::Encode(dib, 85, 0, 0, out);
    return out;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Parent folders are created first, so images can go straight into a set's new size folder.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    test::WriteAll(path, std::string(bytes.begin(), bytes.end()));
}

// An installed set of version 2 with the images of one size code.
void InstallSet(const std::string& bkImage, const std::string& folder, const std::string& name,
                const std::string& size) {
    // Writes setting.txt with CRLF lines naming version 2, then seven images under the size
    // folder; each image's colour grows by 0x101010, so no two files are equal.
    const std::string base = bkImage + "/" + folder;
    std::filesystem::create_directories(base);
    test::WriteAll(base + "/setting.txt", "[BkImage]\r\nVersion=2\r\nName=" + name + "\r\n");
    uint32_t colour = 0x3060A0;
    for (const char* image : {"0020.jpg", "0028.jpg", "first.jpg", "middle1.jpg", "middle2.jpg", "middle3.jpg", "last.jpg"}) {
        WriteBytes(base + "/" + size + "/" + image, JpegBytes(240, 170, colour));
        colour += 0x101010;
    }
}

// A type 2 package of the set `name` with 21 small JPEGs.
std::string Package(const std::string& name) {
    // Appends v as four bytes, low byte first: 2 becomes 02 00 00 00.
    auto int32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
    };
    // After the magic come the type, the name's length and the name, then 21 entries of a length,
    // the JPEG bytes and an END marker.
    std::string b = "FLBGFM";
    int32(b, 2);
    int32(b, uint32_t(name.size()));
    b += name;
    const std::vector<uint8_t> jpeg = JpegBytes(120, 80, 0x40A060);
    for (int i = 0; i < 21; ++i) {
        int32(b, uint32_t(jpeg.size()));
        b.append(jpeg.begin(), jpeg.end());
        b += "END";
    }
    return b;
}

// A program folder of its own with two sets: "sea" for A4S and "forest" for A5W only.
struct SetsFixture {
    // The program folder is its own temporary tree (with a trailing slash) while data stays in the
    // fixture's tree; context.folders is redirected so the dialogs see only these two sets. Format
    // 0 is an A4S book, so "forest" (A5W only) is never listed.
    SetsFixture() : folders(program.path() + "/", f.dir.path()) {
        InstallSet(program / "BkImage", "sea", "sea", "A4S");
        InstallSet(program / "BkImage", "forest", "forest", "A5W");
        f.context.folders = &folders;
        f.book.NewBook(0);
    }
    // The path under the A4S folder of a set, in the form the dialog reports for a chosen picture.
    std::string SetImage(const std::string& set, const char* image) const {
        return program / ("BkImage/" + set + "/A4S/" + image);
    }
    test::TempDir program;
    Fixture f;
    CAppFolders folders;
};

// Texts in list order, unsorted, so order checks also see the row order.
QStringList Rows(const QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
}

// Builds a drop of the paths as local file URLs at (20, 20) with a copy action.
void Drop(QWidget* target, const QStringList& paths) {
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    mime->setUrls(urls);
    // Straight to the widget: the window system hands a drop to the innermost widget that
    // accepts drops, which the test checks separately.
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    // Calling event() directly skips the platform's drop routing. QDropEvent does not take
    // ownership of its mime data, so it is deleted here once the event is handled.
    static_cast<QObject*>(target)->event(&drop);
    delete mime;
}

}  // namespace

class BackgroundDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(test::gui::LoadProgramResources()); }

    void PicturesOfASet();
    void PicturesOpenOnTheCurrentBackground();
    void NoPictureClearsTheBackground();
    void CoverPicturesAreLarge();
    void DroppedPackagesAreInstalled();
    void DroppedFilesThatAreNoPackages();
    void FindSetsOpensTheSetting();
    void AutoLayoutFitsThePhotos();
    void BackgroundButtons();
    void BackgroundColour();
    void BackgroundPicture();
};

// With a middle page only middle1 to middle3 are offered. Row 0 ("No picture") shows no pictures
// and OK stays disabled until a picture is chosen; picture row 1 is middle2, and Return accepts
// it.
void BackgroundDialogsTest::PicturesOfASet() {
    SetsFixture s;
    CDlgBackgroundPictures dialog(s.f.context, s.f.book.Format(), PageBackground{}, kPositionMiddle);
    dialog.show();
    QCOMPARE(ControlIdOf(dialog.SetList()), 2066);
    QCOMPARE(ControlIdOf(dialog.Pictures()), 2067);
    QCOMPARE(dialog.Pictures()->CellWidth(), 65);
    QCOMPARE(dialog.Pictures()->CellHeight(), 65);
    // "No picture" first, then the sets with images for this size and page kind.
    QCOMPARE(Rows(dialog.SetList()), (QStringList{ResourceText(res::kStrNoBackgroundPicture), "sea"}));
    QCOMPARE(dialog.SetList()->currentRow(), 0);
    QCOMPARE(dialog.Pictures()->count(), 0);
    dialog.SetList()->setCurrentRow(1);
    QCOMPARE(dialog.Pictures()->count(), 3);  // middle1, middle2, middle3
    QVERIFY(!dialog.OkButton()->isEnabled());
    dialog.Pictures()->setCurrentRow(1);
    QVERIFY(dialog.OkButton()->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.Changed());
    QVERIFY(!dialog.NoPicture());
    // The chosen background holds the set name, the version 2 from setting.txt and the image path.
    QCOMPARE(dialog.Chosen(), (PageBackground{"sea", 2, s.SetImage("sea", "middle2.jpg")}));
}

// The current background preselects its set (row 1) and picture index 2, middle3, and OK is
// enabled at once; accepting it unchanged reports Changed as false.
void BackgroundDialogsTest::PicturesOpenOnTheCurrentBackground() {
    SetsFixture s;
    const PageBackground current{"sea", 2, s.SetImage("sea", "middle3.jpg")};
    CDlgBackgroundPictures dialog(s.f.context, s.f.book.Format(), current, kPositionMiddle);
    dialog.show();
    QCOMPARE(dialog.SetList()->currentRow(), 1);
    QCOMPARE(dialog.Pictures()->LastSelected(), 2);
    QVERIFY(dialog.OkButton()->isEnabled());
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.Changed());
    // A set of another version is not the current one.
    CDlgBackgroundPictures other(s.f.context, s.f.book.Format(), PageBackground{"sea", 1, "x"}, kPositionMiddle);
    // The installed sea set is version 2, so a version 1 background matches no row and the list
    // falls back to row 0.
    QCOMPARE(other.SetList()->currentRow(), 0);
}

// Choosing row 0 enables OK without any picture; because the current background had a picture,
// accepting counts as a change to no picture.
void BackgroundDialogsTest::NoPictureClearsTheBackground() {
    SetsFixture s;
    const PageBackground current{"sea", 2, s.SetImage("sea", "first.jpg")};
    CDlgBackgroundPictures dialog(s.f.context, s.f.book.Format(), current, kPositionFirst);
    dialog.show();
    dialog.SetList()->setCurrentRow(0);
    QCOMPARE(dialog.Pictures()->count(), 0);
    // "No picture" has no picture to choose, and can be chosen.
    QVERIFY(dialog.OkButton()->isEnabled());
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.Changed());
    QVERIFY(dialog.NoPicture());
}

// Cover cells are 400 x 400 and a 12-page book offers only 0020.jpg. The 240 x 170 image scaled to
// width 400 is 283 high, centred from row 58, so (200, 200) is opaque and (200, 10) is a
// transparent margin.
void BackgroundDialogsTest::CoverPicturesAreLarge() {
    SetsFixture s;
    CDlgBackgroundPictures dialog(s.f.context, s.f.book.Format(), PageBackground{}, kPositionCover);
    QCOMPARE(dialog.Pictures()->CellWidth(), 400);
    QCOMPARE(dialog.Pictures()->CellHeight(), 400);
    dialog.SetList()->setCurrentRow(1);
    QCOMPARE(dialog.Pictures()->count(), 1);  // 0020.jpg for a 12-page book
    const QImage cell = dialog.Pictures()->item(0)->icon().pixmap(400, 400).toImage();
    QCOMPARE(cell.size(), QSize(400, 400));
    QCOMPARE(qAlpha(cell.pixel(200, 200)), 255);  // 400 x 283 in the middle
    QCOMPARE(qAlpha(cell.pixel(200, 10)), 0);
}

// Open() returns the dialog while it is shown. The drop goes to the dialog itself because both
// lists refuse drops. The import message comes later, so the log is empty right after the drop and
// QTRY waits for it; "hills" is then listed before "sea", the selection stays on sea, and the
// images land under BkImage/0.
void BackgroundDialogsTest::DroppedPackagesAreInstalled() {
    SetsFixture s;
    test::TempDir drops;
    test::WriteAll(drops / "hills.FLB", Package("hills"));
    CDlgBackgroundPictures dialog(s.f.context, s.f.book.Format(), PageBackground{}, kPositionMiddle);
    dialog.show();
    dialog.SetList()->setCurrentRow(1);  // sea
    QCOMPARE(CDlgBackgroundPictures::Open(), &dialog);
    // The lists leave drops to the dialog.
    QVERIFY(!dialog.Pictures()->acceptDrops() && !dialog.Pictures()->viewport()->acceptDrops());
    QVERIFY(dialog.acceptDrops());
    MessageLog log;
    Drop(&dialog, {QString::fromStdString(drops / "hills.FLB")});
    QVERIFY(log.Shown().empty());  // told once the drop is done
    QTRY_COMPARE(log.Shown(), std::vector<uint32_t>{res::kStrPackageImported});
    QCOMPARE(Rows(dialog.SetList()), (QStringList{ResourceText(res::kStrNoBackgroundPicture), "hills", "sea"}));
    QCOMPARE(dialog.SetList()->currentItem()->text(), QStringLiteral("sea"));
    QVERIFY(std::filesystem::is_regular_file(s.f.DataFolder() + "/BkImage/0/A4S/middle2.jpg"));
    // The same package again: already installed, said nothing.
    Drop(&dialog, {QString::fromStdString(drops / "hills.FLB")});
    QCoreApplication::processEvents();
    QCOMPARE(log.Shown().size(), size_t(1));
}

void BackgroundDialogsTest::DroppedFilesThatAreNoPackages() {
    SetsFixture s;
    test::TempDir drops;
    test::WriteAll(drops / "notes.txt", Package("text"));
    test::WriteAll(drops / "broken.flb", "FLBGFM");
    std::filesystem::create_directories(drops / "folder.flb");
    test::WriteAll(drops / "good.flb", Package("good"));
    CDlgBackgroundPictures dialog(s.f.context, s.f.book.Format(), PageBackground{}, kPositionMiddle);
    MessageLog log;
    // A good package followed by a broken one: the last import failed, so nothing is said.
    dialog.ImportFiles({QString::fromStdString(drops / "notes.txt"), QString::fromStdString(drops / "folder.flb"),
                        QString::fromStdString(drops / "good.flb"), QString::fromStdString(drops / "broken.flb")});
    // Posted messages are run first, so a message sent later in the event loop would also be seen.
    // The test expects silence, two rows and no BkImage/1 folder.
    QCoreApplication::processEvents();
    QVERIFY(log.Shown().empty());
    QCOMPARE(Rows(dialog.SetList()).size(), 2);
    QVERIFY(!std::filesystem::exists(s.f.DataFolder() + "/BkImage/1"));
    // Without a package among them nothing happens at all.
    dialog.ImportFiles({QString::fromStdString(drops / "notes.txt")});
    QCoreApplication::processEvents();
    QVERIFY(log.Shown().empty());
}

// With no pattern setting the button opens nothing; once the setting holds a link, one click
// passes it unchanged to the context's shellOpen.
void BackgroundDialogsTest::FindSetsOpensTheSetting() {
    SetsFixture s;
    CDlgBackgroundPictures dialog(s.f.context, s.f.book.Format(), PageBackground{}, kPositionMiddle);
    auto* find = qobject_cast<QPushButton*>(FindControl(&dialog, CDlgBackgroundPictures::kIdFindSets));
    QVERIFY(find);
    QTest::mouseClick(find, Qt::LeftButton);
    QVERIFY(s.f.opened.empty());
    s.f.settings.WriteString(kSetPatternBkImage, "https://example.com/sets");
    QTest::mouseClick(find, Qt::LeftButton);
    QCOMPARE(s.f.opened, std::vector<std::string>{"https://example.com/sets"});
}

// Two 600 x 400 photos go on page 1, and the undo history is cleared so CanUndo later proves that
// the dialog added a step. The catalog is loaded here only to know the layout count and the first
// frame.
void BackgroundDialogsTest::AutoLayoutFitsThePhotos() {
    Fixture f;
    test::TempDir photos;
    std::vector<std::string> files;
    for (int i = 0; i < 2; ++i) {
        files.push_back(photos / ("p" + std::to_string(i) + ".jpg"));
        QVERIFY(test::gui::WritePhoto(files.back(), 600, 400, i));
    }
    f.book.NewBook(0);
    CPageSet& pages = f.book.Pages();
    pages.GoTo(1);
    QCOMPARE(pages.AddPhotos(files), 2);
    f.book.ClearUndo();
    CLayoutCatalog catalog(test::ProgramDir() + "/");
    catalog.LoadAll(1, kLayoutMiddle, f.book.Format());
    QVERIFY(catalog.Count() > 0);

    CDlgAutoLayout dialog(f.context, pages, f.book.Format(), kPositionMiddle);
    dialog.show();
    QCOMPARE(ControlIdOf(dialog.Layouts()), 2069);
    QCOMPARE(dialog.Layouts()->CellWidth(), 200);
    QCOMPARE(dialog.Layouts()->count(), int(catalog.Count()));
    QVERIFY(!dialog.OkButton()->isEnabled());
    // The thumbnail shows the first frame of the layout.
    const Rect surface = pages.CurrentPage()->SurfaceRect();
    const Rect frame = catalog.At(0)[0];
    const QImage cell = dialog.Layouts()->item(0)->icon().pixmap(200, 200).toImage();
    // The thumbnail fits the page width to 200 and centres it vertically. For a 2000 x 1400
    // surface, fit is 200 x 140 with a 30-pixel top margin; a frame centred at (500, 700) maps to
    // (50, 30 + 70) = (50, 100).
    const Size fit{200, 200 * surface.Height() / surface.Width()};
    const QPoint centre((frame.left + frame.right) / 2 * fit.width / surface.Width(),
                        (200 - fit.height) / 2 + (frame.top + frame.bottom) / 2 * fit.height / surface.Height());
    // The expected fill is given as a COLORREF, converted to RGB; only the low 24 bits are
    // compared so alpha does not matter.
    QCOMPARE(cell.pixel(centre) & 0xFFFFFF, ColourRefToRgb(0xE3EDD6) & 0xFFFFFF);

    dialog.Layouts()->setCurrentRow(0);
    QVERIFY(dialog.OkButton()->isEnabled());
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(f.book.CanUndo());
    // The first photo now lies inside the first frame.
    const Rect placed = pages.CurrentPage()->ItemAt(0)->GetRect();
    QVERIFY(placed.left >= frame.left && placed.top >= frame.top && placed.right <= frame.right &&
            placed.bottom <= frame.bottom);
}

// The dialog has a fixed size with four buttons at x 9, stacked 53 pixels apart from y 7; Close
// accepts without changing the book, so no undo step appears.
void BackgroundDialogsTest::BackgroundButtons() {
    Fixture f;
    CDlgBackground dialog(f.context, f.book.Pages(), kPositionFirst);
    QCOMPARE(dialog.size(), QSize(258, 219));
    const int ys[4] = {7, 60, 113, 166};
    for (int i = 0; i < 4; ++i) {
        ImageButton* b = dialog.Button(CDlgBackground::kIdColour + i);
        QVERIFY(b);
        QCOMPARE(b->pos(), QPoint(9, ys[i]));
    }
    dialog.show();
    QTest::mouseClick(dialog.Button(CDlgBackground::kIdClose), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!f.book.CanUndo());
}

void BackgroundDialogsTest::BackgroundColour() {
    // Both answers run on a fresh fixture. The handler rejects any modal dialog that is not the
    // colour chooser and checks that the chooser opens on the cover's white. OK applies the
    // colour, adds an undo step and closes the background dialog; Cancel keeps white, adds nothing
    // and leaves it open.
    for (bool ok : {false, true}) {
        Fixture f;
        CDlgBackground dialog(f.context, f.book.Cover(), kPositionCover);
        dialog.show();
        test::gui::WhenModal([ok](QDialog* d) {
            auto* colour = qobject_cast<CDlgChooseColor*>(d);
            if (!colour) return d->reject();
            QCOMPARE(colour->GetColor(), 0xFFFFFFu);  // the page's white, cell 74
            colour->Palette()->SetColor(0x3A91C4);
            ok ? colour->accept() : colour->reject();
        });
        QTest::mouseClick(dialog.Button(CDlgBackground::kIdColour), Qt::LeftButton);
        QCOMPARE(f.book.Cover().CoverPage().BackgroundColour(), ok ? 0x3A91C4u : 0xFFFFFFu);
        QCOMPARE(f.book.CanUndo(), ok);
        QCOMPARE(dialog.isVisible(), !ok);
    }
}

void BackgroundDialogsTest::BackgroundPicture() {
    SetsFixture s;
    CPageSet& pages = s.f.book.Pages();
    pages.GoTo(1);
    CDlgBackground dialog(s.f.context, pages, kPositionMiddle);
    dialog.show();
    // The handler picks sea and its first picture (middle1) in the pictures dialog and accepts.
    // The background then goes on the current page with an undo step, and Open() is null once the
    // pictures dialog is gone.
    test::gui::WhenModal([](QDialog* d) {
        auto* pictures = qobject_cast<CDlgBackgroundPictures*>(d);
        if (!pictures) return d->reject();
        pictures->SetList()->setCurrentRow(1);
        pictures->Pictures()->setCurrentRow(0);
        pictures->accept();
    });
    QTest::mouseClick(dialog.Button(CDlgBackground::kIdPictures), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(pages.CurrentPage()->Background(), (PageBackground{"sea", 2, s.SetImage("sea", "middle1.jpg")}));
    QVERIFY(s.f.book.CanUndo());
    QVERIFY(!CDlgBackgroundPictures::Open());

    // The layout dialog cancelled leaves the background dialog open.
    CDlgBackground again(s.f.context, pages, kPositionMiddle);
    again.show();
    // Every modal dialog is rejected, so cancelling the layout dialog must leave the background
    // dialog shown.
    test::gui::WhenModal([](QDialog* d) { d->reject(); });
    QTest::mouseClick(again.Button(CDlgBackground::kIdLayout), Qt::LeftButton);
    QVERIFY(again.isVisible());
}

QTEST_MAIN(BackgroundDialogsTest)
#include "background_dialogs_test.moc"
