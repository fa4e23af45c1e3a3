// The image browser: its rules by table, the dialog on real folders of JPEG and BMP files
// (thumbnails in the background, visible items first, folder changes, failing files, keys,
// placement, splitter) and the shared thumbnail cache checked by an independent reader.
#include "tests/gui/GuiTestSupport.h"

#include "tests/gui/DialogTestSupport.h"

#include "app/AppSettings.h"
#include "imaging/JpegImage.h"
#include "ui/BrowserRules.h"
#include "ui/DibPaint.h"
#include "ui/ImageBrowser.h"
#include "ui/ImageBrowserDlg.h"
#include "ui/ThumbnailCache.h"

#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

#include <array>
#include <filesystem>
#include <sys/stat.h>
#include <utime.h>

using namespace fl;
using namespace fl::ui;
namespace fs = std::filesystem;

namespace {

// This is the upper limit for each polling wait on background thumbnail work.
constexpr int kWaitMs = 20000;

// This builds a solid-colour JPEG in memory. The tests' colour checks treat the colour's low byte
// as red: 0xC04020 is expected back as qRgb(0x20, 0x40, 0xC0).
std::vector<uint8_t> JpegBytes(int w, int h, uint32_t colour) {
    CDib dib;
    dib.Create(w, -h, 24);
    FillDib(dib, Rect{0, 0, w, h}, colour);
    std::vector<uint8_t> out;
    CJpegImage::Encode(dib, 85, 0, 0, out);
    return out;
}

// The JPEG with an Exif block carrying `orientation` right after its start marker.
std::vector<uint8_t> WithOrientation(const std::vector<uint8_t>& jpeg, int orientation) {
    const std::vector<uint8_t> body = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8,  // TIFF header
                                       0, 1,                                                    // one entry
                                       0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, uint8_t(orientation), 0, 0,  // orientation
                                       0, 0, 0, 0};                                             // no next IFD
    // This keeps the first two bytes, the JPEG start marker, so the new segment follows it
    // directly.
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    // The segment length field counts its own two bytes as well as the body.
    const size_t length = body.size() + 2;
    // This writes the APP1 marker, then the length, high byte first.
    out.insert(out.end(), {0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length & 0xFF)});
    out.insert(out.end(), body.begin(), body.end());
    // The remainder of the source JPEG follows unchanged after the inserted segment.
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// Parent folders are created first, so paths such as "red/1.jpg" can be written into a fresh
// temporary folder.
void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    test::WriteAll(path, std::string(bytes.begin(), bytes.end()));
}

// This builds a solid-colour BMP through the same fill as the JPEG helper, so both formats can be
// checked against the same expected colour.
std::vector<uint8_t> BmpBytes(int w, int h, uint32_t colour) {
    CDib dib;
    dib.Create(w, h, 24);
    FillDib(dib, Rect{0, 0, w, h}, colour);
    return dib.EncodeBmp();
}

// Waits until every item's thumbnail is made or has failed and the worker is idle.
bool WaitForThumbnails(const CImageBrowserDlg& dialog) {
    // qWaitFor keeps processing events while it polls, so the dialog receives the worker's
    // results. It returns false once kWaitMs passes.
    return QTest::qWaitFor(
        [&] {
            const auto& s = dialog.ThumbnailStates();
            // Both conditions are needed. A worker can still be running after no item is pending,
            // and items stay pending until their result has been taken in.
            return !dialog.WorkerBusy() &&
                   std::none_of(s.begin(), s.end(), [](int v) { return v == browser::kThumbPending; });
        },
        kWaitMs);
}

// The part of a thumbnail cell that is not transparent.
QRect PictureRect(const QPixmap& cell) {
    // Converting to ARGB32 makes qAlpha read a real alpha channel, whatever format the pixmap had.
    const QImage image = cell.toImage().convertToFormat(QImage::Format_ARGB32);
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) r |= QRect(x, y, 1, 1);
    return r;
}

QRgb CentreOf(const QPixmap& cell) { return cell.toImage().pixel(cell.width() / 2, cell.height() / 2); }

// Each channel may differ by up to 11, which allows for JPEG loss and scaling.
bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 12 && std::abs(qGreen(a) - qGreen(b)) < 12 && std::abs(qBlue(a) - qBlue(b)) < 12;
}

// This returns -1 if the process does not finish within 20 seconds (including when it fails to
// start). Otherwise it returns the exit code. On a non-zero code, stderr is logged. The trimmed
// stdout is returned through out when asked.
int RunPython(const QString& script, const QStringList& args, QString* out = nullptr) {
    QProcess p;
    p.start(QStringLiteral("python3"), QStringList{script} + args);
    if (!p.waitForFinished(20000)) return -1;
    if (out) *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (p.exitCode() != 0) qWarning("%s", p.readAllStandardError().constData());
    return p.exitCode();
}

}  // namespace

class ImageBrowserTest : public QObject {
    Q_OBJECT
private:
    // This is a fresh temporary folder for each test, used as XDG_CACHE_HOME, so no test sees
    // another's thumbnails.
    std::unique_ptr<test::TempDir> cacheHome_;

    // The tests expect the dialog to store its thumbnails under XDG_CACHE_HOME/thumbnails. A
    // ThumbnailCache built on this root therefore sees the same entries.
    std::string CacheRoot() const { return cacheHome_->path() + "/thumbnails"; }

private slots:
    // Program resources are loaded once, before any test creates a dialog.
    void initTestCase() { QVERIFY(test::gui::LoadProgramResources()); }
    // Every test starts with an empty cache of its own.
    void init() {
        // init runs before every test. The environment variable is set before any dialog exists,
        // so the dialog's cache path already points at the new folder.
        cacheHome_ = std::make_unique<test::TempDir>();
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cacheHome_->path()));
    }

    // The table shows that jpg, jpe, jpeg and bmp count in any letter case, but only as the final
    // extension. A bare "jpg" does not count.
    void fileFilter() {
        const struct {
            const char* name;
            bool qualifies;
        } cases[] = {
            {"Photo.JPG", true}, {"a.JpE", true}, {"b.bmp", true}, {"x.jpeg", true}, {"y.JPEG", true},
            {"c.gif", false},    {"d.jpg.txt", false}, {"jpg", false}, {"e.jp", false}, {"f.bmpx", false},
        };
        for (const auto& c : cases) QCOMPARE(browser::IsImageFileName(c.name), c.qualifies);

        test::TempDir dir;
        // Each file holds just "x". Listing goes by name only, and the non-image names must be
        // left out.
        for (const char* name : {"b.bmp", "Photo.JPG", "a.JpE", "c.gif", "d.jpg.txt"}) test::WriteAll(dir / name, "x");
        // A folder named like a photo must not be listed.
        fs::create_directory(dir / "e.jpg");
        // Byte-wise order: capitals before small letters.
        QCOMPARE(browser::ListImageFiles(dir.path()), (std::vector<std::string>{"Photo.JPG", "a.JpE", "b.bmp"}));
        // A trailing slash on the folder gives the same list.
        QCOMPARE(browser::ListImageFiles(dir.path() + "/"), browser::ListImageFiles(dir.path()));
        // A missing folder yields an empty list rather than an error.
        QVERIFY(browser::ListImageFiles(dir / "missing").empty());
    }

    // Bold means the folder itself holds at least one file with an image name. Folders named like
    // images and non-image files do not count.
    void boldRule() {
        test::TempDir dir;
        fs::create_directories(dir / "with/e.jpg");
        fs::create_directories(dir / "folderonly/e.jpg");
        fs::create_directories(dir / "others");
        test::WriteAll(dir / "with/Photo.JPG", "x");
        test::WriteAll(dir / "others/c.gif", "x");
        QVERIFY(browser::FolderHasImage(dir / "with"));
        QVERIFY(browser::FolderHasImage(dir / "with/"));
        QVERIFY(!browser::FolderHasImage(dir / "folderonly"));  // a folder named like a photo
        QVERIFY(!browser::FolderHasImage(dir / "others"));
        // An empty path and a missing folder both give false.
        QVERIFY(!browser::FolderHasImage(""));
        QVERIFY(!browser::FolderHasImage(dir / "missing"));
    }

    // By the table, the smaller side decides the result: 3 from 960, 2 from 480, 1 from 240, and 0
    // below that. For example, 959 x 2000 gives 2 and 3000 x 961 gives 3.
    void reductionRule() {
        const struct {
            int w, h, n;
        } cases[] = {
            {4000, 3000, 3}, {960, 960, 3}, {959, 2000, 2}, {480, 480, 2}, {479, 479, 1},
            {240, 5000, 1},  {239, 5000, 0}, {120, 120, 0}, {50, 40, 0},    {3000, 961, 3},
        };
        for (const auto& c : cases) QCOMPARE(browser::ThumbnailReduction(c.w, c.h), c.n);
    }

    // Per the table, a corner left of or above the desktop moves to 0. A corner beyond the far
    // edge resets to 0, 0. A corner exactly on the edge is kept. An oversized window is cut to the
    // desktop size without moving.
    void placementAndSplitterRules() {
        const Size desktop{1600, 1000};
        const struct {
            int l, t, w, h;
            Rect want;
        } cases[] = {
            {100, 50, 640, 480, {100, 50, 740, 530}},
            {-1, 50, 640, 480, {0, 50, 640, 530}},
            {1601, 1001, 640, 480, {0, 0, 640, 480}},
            {1600, 1000, 640, 480, {1600, 1000, 2240, 1480}},  // on the edge is still inside
            {10, 10, 5000, 3000, {10, 10, 1610, 1010}},
        };
        for (const auto& c : cases) {
            const Rect r = browser::ClampPlacement(c.l, c.t, c.w, c.h, desktop);
            QCOMPARE((std::array{r.left, r.top, r.right, r.bottom}),
                     (std::array{c.want.left, c.want.top, c.want.right, c.want.bottom}));
        }
        // The initial tree width is at least 150. Larger stored widths are kept.
        QCOMPARE(browser::InitialTreeWidth(100), 150);
        QCOMPARE(browser::InitialTreeWidth(213), 213);
        // On a 640-wide client, the splitter accepts 150 through 490, which keeps 150 pixels on
        // each side.
        for (auto [x, ok] : {std::pair{149, false}, {150, true}, {490, true}, {491, false}})
            QCOMPARE(browser::SplitterAccepts(x, 640), ok);

        // The list keeps 150: a wide tree gives way.
        const browser::Layout wide = browser::ComputeLayout(Size{640, 480}, Size{80, 24}, 600);
        QCOMPARE(wide.tree.right, 640 - 154);
        QCOMPARE(wide.list.left, 640 - 150);
        QCOMPARE(wide.list.right, 640);
        const browser::Layout normal = browser::ComputeLayout(Size{640, 480}, Size{80, 24}, 213);
        QCOMPARE(normal.tree.right, 213);
        QCOMPARE(normal.list.left, 217);
        // The tree stops above the buttons: 480 - 24 - 12 = 444. The buttons sit 4 pixels from the
        // bottom and are 4 apart, and Cancel ends 20 pixels from the right.
        QCOMPARE(normal.tree.bottom, 480 - 24 - 12);
        QCOMPARE(normal.cancel.right, 620);
        QCOMPARE(normal.ok.right, normal.cancel.left - 4);
        QCOMPARE(normal.ok.top, 480 - 24 - 4);
    }

    // NextThumbnail returns the first pending item in the visible range [first, last]. If none is
    // pending there, it returns the first pending item overall. If nothing is pending, it returns
    // -1. A range reaching past the end is clipped.
    void nextThumbnailChoice() {
        using browser::kThumbFailed;
        using browser::kThumbPending;
        const struct {
            std::vector<int> states;
            int first, last, want;
        } cases[] = {
            {{kThumbPending, kThumbPending, kThumbPending}, 1, 2, 1},   // visible first
            {{kThumbPending, 0, 1}, 1, 2, 0},                           // none visible pending
            {{0, kThumbFailed, 1}, 0, 2, -1},                           // nothing left
            {{kThumbPending, kThumbPending}, 0, -1, 0},                 // nothing visible
            {{kThumbFailed, kThumbPending, 0, kThumbPending}, 2, 9, 3}, // range past the end
        };
        for (const auto& c : cases) QCOMPARE(browser::NextThumbnail(c.states, c.first, c.last), c.want);
    }

    // This mixes decodable files (landscape, Exif-rotated, a small BMP) with three that cannot be
    // read: text, a JPEG cut after 60 bytes, and an empty BMP.
    void thumbnailsOfRealFiles() {
        test::TempDir dir;
        Write(dir / "a_landscape.jpg", JpegBytes(800, 600, 0x2040C0));
        Write(dir / "b_turned.jpg", WithOrientation(JpegBytes(1600, 1200, 0x20A040), 6));
        Write(dir / "c_small.bmp", BmpBytes(60, 30, 0xC04020));
        Write(dir / "d_text.jpg", {'h', 'e', 'l', 'l', 'o'});
        const std::vector<uint8_t> jpeg = JpegBytes(400, 300, 0x808080);
        Write(dir / "e_cut.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 60));
        Write(dir / "f_empty.bmp", {});

        test::gui::Fixture f;
        std::vector<std::string> files;
        // files receives the chosen paths when the dialog closes. Here it is only passed so the
        // constructor can run.
        CImageBrowserDlg dialog(nullptr, f.settings, files, dir.path());
        QCOMPARE(dialog.CurrentFolder(), dir.path());
        // All six names are listed, including the ones that will fail.
        QCOMPARE(int(dialog.FileNames().size()), 6);
        QVERIFY(WaitForThumbnails(dialog));
        const std::vector<int>& s = dialog.ThumbnailStates();
        // A state of 0 or more means a thumbnail was made.
        for (int i : {0, 1, 2}) QVERIFY2(s[size_t(i)] >= 0, dialog.FileNames()[size_t(i)].c_str());
        for (int i : {3, 4, 5}) QCOMPARE(s[size_t(i)], browser::kThumbFailed);
        // Failed files are tried once and never again.
        QCOMPARE(int(dialog.JobLog().size()), 6);

        // The 800 x 600 image is scaled to 120 x 90 and centred vertically in a 120-pixel cell:
        // (120 - 90) / 2 = 15.
        QCOMPARE(PictureRect(dialog.ThumbnailOf(0)), QRect(0, 15, 120, 90));
        // Stored 1600 x 1200 with orientation 6: shown upright, portrait.
        QCOMPARE(PictureRect(dialog.ThumbnailOf(1)), QRect(15, 0, 90, 120));
        // Smaller than a cell: its own size, centred.
        QCOMPARE(PictureRect(dialog.ThumbnailOf(2)), QRect(30, 45, 60, 30));
        // The BMP was filled with 0xC04020, which is expected back as qRgb(0x20, 0x40, 0xC0).
        QVERIFY(Near(CentreOf(dialog.ThumbnailOf(2)), qRgb(0x20, 0x40, 0xC0)));
        // init gave this test an empty cache, so each of the three thumbnails was decoded and none
        // came from the cache.
        QCOMPARE(dialog.DecodedCount(), 3);
        QCOMPARE(dialog.FromCacheCount(), 0);
        QVERIFY(test::gui::UnnamedControls(&dialog).isEmpty());
    }

    // 80 equal JPEGs, zero-padded to p000 to p079, so byte-wise listing matches the index order.
    void visibleItemsFirst() {
        test::TempDir dir;
        const std::vector<uint8_t> jpeg = JpegBytes(160, 120, 0x606060);
        for (int i = 0; i < 80; ++i) Write(dir / QStringLiteral("p%1.jpg").arg(i, 3, 10, QChar('0')).toStdString(), jpeg);
        test::gui::Fixture f;
        std::vector<std::string> files;
        CImageBrowserDlg dialog(nullptr, f.settings, files, dir.path());
        dialog.show();
        QListView* list = dialog.List();
        // The layout is forced so that scrolling and visualRect work on real positions before the
        // first paint.
        list->doItemsLayout();
        list->scrollToBottom();  // the first job (item 0) is still being made
        QVERIFY(list->verticalScrollBar()->value() > 0);
        std::vector<int> visible;
        for (int i = 0; i < 80; ++i)
            if (list->visualRect(list->model()->index(i, 0)).intersects(list->viewport()->rect())) visible.push_back(i);
        QVERIFY(!visible.empty() && visible.front() > 0);
        QVERIFY(WaitForThumbnails(dialog));
        const std::vector<int>& log = dialog.JobLog();
        // Item 0 was started by the constructor before the scroll, so it comes first. The items
        // visible at the bottom come next, in order, before the rest.
        QCOMPARE(log.front(), 0);
        QCOMPARE(std::vector<int>(log.begin() + 1, log.begin() + 1 + long(visible.size())), visible);
        QCOMPARE(int(log.size()), 80);
    }

    void folderChangeDropsLateResult() {
        test::TempDir dir;
        for (const char* name : {"1.jpg", "2.jpg", "3.jpg"}) {
            Write(dir / ("red/" + std::string(name)), JpegBytes(640, 480, 0x0000FF));
            Write(dir / ("blue/" + std::string(name)), JpegBytes(640, 480, 0xFF0000));
        }
        test::gui::Fixture f;
        std::vector<std::string> files;
        CImageBrowserDlg dialog(nullptr, f.settings, files, dir / "red");
        // The first thumbnail job is already running once the constructor returns.
        QVERIFY(dialog.WorkerBusy());
        QVERIFY(dialog.OpenFolder(dir / "blue"));  // while red/1.jpg is being made
        QCOMPARE(dialog.CurrentFolder(), dir / "blue");
        QVERIFY(WaitForThumbnails(dialog));
        // The red folder's first result arrives after the change and is counted as dropped, not
        // stored.
        QCOMPARE(dialog.DroppedCount(), 1);
        // The blue folder was filled with 0xFF0000, which reads back as qRgb(0, 0, 255). This
        // shows no red result reached the new items.
        for (int i = 0; i < 3; ++i) QVERIFY(Near(CentreOf(dialog.ThumbnailOf(i)), qRgb(0, 0, 255)));
        // After the change, the log holds only the blue folder's three jobs.
        QCOMPARE(dialog.JobLog(), (std::vector<int>{0, 1, 2}));
    }

    void largeFolderOpensWithOneJob() {
        test::TempDir dir;
        // 5000 empty files, so each job fails quickly while the list still has to hold them all.
        for (int i = 0; i < 5000; ++i) test::WriteAll(dir / ("f" + std::to_string(i) + ".jpg"), "");
        test::gui::Fixture f;
        std::vector<std::string> files;
        CImageBrowserDlg dialog(nullptr, f.settings, files, dir.path());
        dialog.show();
        QCOMPARE(dialog.List()->model()->rowCount(), 5000);
        // Right after opening, only one job has been started. The rest wait for it.
        QCOMPARE(dialog.JobLog().size(), size_t(1));  // one job at a time, the rest wait
        // Jobs keep running one after another while the dialog is shown.
        QVERIFY(QTest::qWaitFor([&] { return dialog.JobLog().size() >= 20; }, kWaitMs));
        QVERIFY(dialog.OpenFolder(dir.path() + "/.."));  // leaving it at once is fine too
        // The test ends only once the worker is idle after leaving the folder.
        QVERIFY(QTest::qWaitFor([&] { return !dialog.WorkerBusy(); }, kWaitMs));
    }

    void filesVanishingOrCutBeforeTheirTurn() {
        test::TempDir dir;
        const std::vector<uint8_t> jpeg = JpegBytes(640, 480, 0x4080C0);
        for (const char* name : {"1.jpg", "2.jpg", "3.jpg"}) Write(dir / name, jpeg);
        test::gui::Fixture f;
        std::vector<std::string> files;
        CImageBrowserDlg dialog(nullptr, f.settings, files, dir.path());
        // Only the first job has started; the others run after the event loop takes it.
        fs::resize_file(dir / "2.jpg", 100);
        fs::remove(dir / "3.jpg");
        QVERIFY(WaitForThumbnails(dialog));
        QVERIFY(dialog.ThumbnailStates()[0] >= 0);
        QCOMPARE(dialog.ThumbnailStates()[1], browser::kThumbFailed);
        QCOMPARE(dialog.ThumbnailStates()[2], browser::kThumbFailed);
    }

    void treeShowsFoldersInBold() {
        test::TempDir dir;
        Write(dir / "photos/x.jpg", JpegBytes(200, 150, 0x808080));
        fs::create_directories(dir / "empty/deeper");
        fs::create_directories(dir / ".hidden");
        test::gui::Fixture f;
        std::vector<std::string> files;
        CImageBrowserDlg dialog(nullptr, f.settings, files, dir / "empty/deeper");
        QCOMPARE(dialog.CurrentFolder(), dir / "empty/deeper");
        QTreeWidgetItem* current = dialog.Tree()->currentItem();
        QCOMPARE(CImageBrowserDlg::PathOf(current), dir / "empty/deeper");
        // The current item is empty/deeper, so its grandparent is the temporary folder itself.
        QTreeWidgetItem* base = current->parent()->parent();
        QCOMPARE(CImageBrowserDlg::PathOf(base), dir.path());
        QStringList names;
        for (int i = 0; i < base->childCount(); ++i) {
            names << base->child(i)->text(0);
            // Only "photos" holds an image. IsBold and the item's actual font must agree.
            QCOMPARE(CImageBrowserDlg::IsBold(base->child(i)), base->child(i)->text(0) == "photos");
            QCOMPARE(base->child(i)->font(0).bold(), base->child(i)->text(0) == "photos");
        }
        // Hidden folders are listed too, and the order puts '.' before letters.
        QCOMPARE(names, (QStringList{".hidden", "empty", "photos"}));
        // The root of the file system is at the top level; the start folder lies under it.
        bool root = false;
        for (int i = 0; i < dialog.Tree()->topLevelItemCount(); ++i)
            root = root || CImageBrowserDlg::PathOf(dialog.Tree()->topLevelItem(i)) == "/";
        QVERIFY(root);
        // A folder that does not exist: the walk ends at the deepest one found.
        QVERIFY(!dialog.OpenFolder(dir / "photos/missing"));
        // The walk to photos/missing stops at photos, and that folder's one file is listed.
        QCOMPARE(dialog.CurrentFolder(), dir / "photos");
        QCOMPARE(int(dialog.FileNames().size()), 1);
    }

    void okEnterAndSelectAll() {
        test::TempDir dir;
        for (const char* name : {"b.jpg", "a.jpg", "c.bmp"}) Write(dir / name, JpegBytes(200, 150, 0x808080));
        test::gui::Fixture f;
        {
            // files starts with a stale entry, to show that rejecting clears it.
            std::vector<std::string> files{"stale"};
            CImageBrowserDlg dialog(nullptr, f.settings, files, dir.path());
            dialog.show();
            // OK is the default button but stays disabled until something is selected.
            QVERIFY(!dialog.OkButton()->isEnabled());
            QVERIFY(dialog.OkButton()->isDefault());
            dialog.List()->setFocus();
            QTest::keyClick(dialog.List(), Qt::Key_Return);  // nothing selected: like Cancel
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(files.empty());
            // The folder is written to the settings even though the dialog was rejected.
            QCOMPARE(f.settings.GetString(kSetBrowserDirectly, ""), dir.path());
        }
        {
            std::vector<std::string> files;
            CImageBrowserDlg dialog(nullptr, f.settings, files, dir.path());
            dialog.show();
            // Waiting for activation makes the key click reach the focused widget.
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            dialog.Tree()->setFocus();
            // Ctrl+A pressed in the tree selects every list item and moves the focus to the list.
            QTest::keyClick(dialog.Tree(), Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(dialog.List()->selectionModel()->selectedIndexes().size(), 3);
            QVERIFY(dialog.List()->hasFocus());
            QVERIFY(dialog.OkButton()->isEnabled());
            // Deselecting one of three leaves a selection, so OK stays enabled. Only an empty
            // selection disables it.
            dialog.List()->selectionModel()->select(dialog.List()->model()->index(1, 0), QItemSelectionModel::Deselect);
            QVERIFY(dialog.OkButton()->isEnabled());
            dialog.List()->clearSelection();
            QVERIFY(!dialog.OkButton()->isEnabled());
        }
        // The entry point: Ctrl+A and Enter give the files in the list's order.
        std::vector<std::string> files;
        // The callback runs once ImageBrowser's dialog is shown modally: it selects everything and
        // presses Return.
        test::gui::WhenModal([](QDialog* d) {
            auto* dialog = static_cast<CImageBrowserDlg*>(d);
            dialog->SelectAll();
            QTest::keyClick(dialog->List(), Qt::Key_Return);
        });
        // No start folder: the last one from the settings.
        QCOMPARE(ImageBrowser(nullptr, f.settings, files), int(QDialog::Accepted));
        // The result is full paths in the list's byte-wise order, not the order the files were
        // written.
        QCOMPARE(files, (std::vector<std::string>{dir / "a.jpg", dir / "b.jpg", dir / "c.bmp"}));
    }

    // The stored placement is deliberately off-screen and oversized, and the stored splitter is
    // below the tree minimum.
    void placementAndSplitter() {
        test::gui::Fixture f;
        test::TempDir dir;
        f.settings.WriteInt(kSetBrowserLeft, -40);
        f.settings.WriteInt(kSetBrowserTop, 5000);
        f.settings.WriteInt(kSetBrowserWidth, 700);
        f.settings.WriteInt(kSetBrowserHeight, 3000);
        f.settings.WriteInt(kSetBrowserSplitter, 100);
        std::vector<std::string> files;
        {
            CImageBrowserDlg dialog(nullptr, f.settings, files, dir.path());
            dialog.show();
            // Left -40 moves to 0, and top 5000, beyond the desktop, resets to 0. The height of
            // 3000 is cut to the desktop height and the width of 700 is kept.
            QCOMPARE(dialog.frameGeometry().topLeft(), QPoint(0, 0));
            QCOMPARE(dialog.size(), QSize(700, test::gui::kDesktopHeight));
            // The stored splitter of 100 is raised to the 150 minimum.
            QCOMPARE(dialog.Tree()->width(), 150);

            // Splitter: closer than 150 to either side is ignored; Escape restores.
            const QPoint grip(dialog.Tree()->width() + 2, 100);
            // The press lands 2 pixels past the tree, inside the 4-pixel gap that acts as the
            // splitter grip.
            QTest::mousePress(&dialog, Qt::LeftButton, {}, grip);
            QVERIFY(dialog.SplitterDragging());
            // The list keeps its 150 and the strip: a drag to the very limit leaves the tree at 546.
            for (auto [x, want] : {std::pair{300, 300}, {100, 300}, {560, 300}, {540, 540}, {550, 546}}) {
                test::gui::MoveMouse(&dialog, QPoint(x, 100), Qt::LeftButton);
                QCOMPARE(dialog.Tree()->width(), want);
            }
            // Escape returns the tree to its width from before the drag began.
            QTest::keyClick(dialog.List(), Qt::Key_Escape);
            QVERIFY(!dialog.SplitterDragging());
            QCOMPARE(dialog.Tree()->width(), 150);
            QVERIFY(dialog.isVisible());  // Escape ended the drag, not the dialog

            QTest::mousePress(&dialog, Qt::LeftButton, {}, grip);
            test::gui::MoveMouse(&dialog, QPoint(260, 100), Qt::LeftButton);
            QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(260, 100));
            QCOMPARE(dialog.Tree()->width(), 260);
            // The list starts 4 pixels after the tree's new width.
            QCOMPARE(dialog.List()->geometry().left(), 264);
            dialog.move(30, 40);
            dialog.resize(500, 400);
            // Rejecting still stores the placement and the splitter position, as the reads below
            // check.
            dialog.reject();
        }
        QCOMPARE(f.settings.GetInt(kSetBrowserLeft, -1), 30);
        QCOMPARE(f.settings.GetInt(kSetBrowserTop, -1), 40);
        QCOMPARE(f.settings.GetInt(kSetBrowserWidth, -1), 500);
        QCOMPARE(f.settings.GetInt(kSetBrowserHeight, -1), 400);
        QCOMPARE(f.settings.GetInt(kSetBrowserSplitter, -1), 260);
        // Narrowed below what the tree wants: the list keeps 150.
        CImageBrowserDlg again(nullptr, f.settings, files, dir.path());
        again.show();
        // At 380 wide the tree gives way, and the list keeps its 150 pixels.
        again.resize(380, 300);
        QCOMPARE(again.List()->width(), 150);
        QCOMPARE(again.minimumSize(), QSize(320, 240));
    }

    void entryWrittenByAnotherProgram() {
        // The test is skipped where ImageMagick's convert is not installed.
        if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty()) QSKIP("ImageMagick's convert is missing");
        test::TempDir dir;
        Write(dir / "shot.jpg", JpegBytes(1200, 900, 0x3050A0));
        // The source's modification time goes into the entry, so the entry matches the current
        // file.
        struct stat st {};
        QCOMPARE(::stat((dir / "shot.jpg").c_str(), &st), 0);
        const ThumbnailCache cache(CacheRoot());
        const std::string entry = cache.NormalEntryPath(dir / "shot.jpg");
        fs::create_directories(fs::path(entry).parent_path());
        // What a file manager would have left: 128 x 96, olive.
        QProcess magick;
        // The entry is written with Thumb::URI and Thumb::MTime text chunks, the keys the
        // freedesktop thumbnail scheme uses to tie an entry to its file.
        magick.start(QStringLiteral("convert"),
                     {"-size", "128x96", "xc:olive", "-set", "Thumb::URI",
                      QString::fromStdString(ThumbnailCache::FileUri(dir / "shot.jpg")), "-set", "Thumb::MTime",
                      QString::number(st.st_mtime), QString::fromStdString("png:" + entry)});
        QVERIFY(magick.waitForFinished(20000) && magick.exitCode() == 0);
        test::gui::Fixture f;
        std::vector<std::string> files;
        CImageBrowserDlg dialog(nullptr, f.settings, files, dir.path());
        QVERIFY(WaitForThumbnails(dialog));
        // The entry from outside the program is taken as is, so nothing is decoded.
        QCOMPARE(dialog.FromCacheCount(), 1);
        QCOMPARE(PictureRect(dialog.ThumbnailOf(0)), QRect(0, 15, 120, 90));
        // The 128 x 96 olive entry shows at 120 x 90, and its centre has olive's colour, not the
        // file's blue.
        QVERIFY(Near(CentreOf(dialog.ThumbnailOf(0)), qRgb(0x80, 0x80, 0x00)));
    }

    void cacheIsSharedAndChecked() {
        test::TempDir dir;
        // Names with a space and with ";#%" test how the file URI is escaped before it is hashed.
        for (const char* name : {"one.jpg", "two two.jpg", "drei;#%.jpg"}) Write(dir / name, JpegBytes(1200, 900, 0x3050A0));
        Write(dir / "pic.bmp", BmpBytes(300, 200, 0x3050A0));
        test::gui::Fixture f;
        std::vector<std::string> files;
        {
            CImageBrowserDlg dialog(nullptr, f.settings, files, dir.path());
            QVERIFY(WaitForThumbnails(dialog));
            // The cache starts empty, so all four files are decoded and written.
            QCOMPARE(dialog.DecodedCount(), 4);
        }
        // An independent reader finds each entry by the MD5 of the file's URI and reads its
        // text chunks, size and permissions.
        const QString reader = QFINDTESTDATA("read_thumbnail_entry.py");
        QVERIFY(!reader.isEmpty());
        for (const char* name : {"one.jpg", "two two.jpg", "drei;#%.jpg"}) {
            QString size;
            // A 1200 x 900 image stored at 128 wide gives 128 * 900 / 1200 = 96 rows. The reader
            // prints both sizes.
            QCOMPARE(RunPython(reader, {QString::fromStdString(CacheRoot()), QString::fromStdString(dir / name)}, &size), 0);
            QCOMPARE(size, QStringLiteral("128 96"));
        }
        const ThumbnailCache cache(CacheRoot());

        // Second opening: everything from the cache.
        {
            CImageBrowserDlg dialog(nullptr, f.settings, files, dir.path());
            QVERIFY(WaitForThumbnails(dialog));
            QCOMPARE(dialog.FromCacheCount(), 4);
            QCOMPARE(dialog.DecodedCount(), 0);
            // An entry from the cache is scaled to the cell like a decoded image: 128 x 96 becomes
            // 120 x 90.
            QCOMPARE(PictureRect(dialog.ThumbnailOf(1)), QRect(0, 15, 120, 90));
        }

        // A changed file (newer modification time) makes its entry stale. Entries that cannot
        // be trusted are ignored: garbage, a picture too large for its folder, another file's
        // entry, a link to a file elsewhere.
        struct stat st {};
        ::stat((dir / "one.jpg").c_str(), &st);
        // The access time is kept and the modification time moved 10 seconds later, so the stored
        // Thumb::MTime no longer matches.
        const struct utimbuf later {st.st_atime, st.st_mtime + 10};
        ::utime((dir / "one.jpg").c_str(), &later);
        // This is a valid PNG signature followed by garbage.
        test::WriteAll(cache.NormalEntryPath(dir / "two two.jpg"), "\x89PNG\r\n\x1a\n garbage");
        // The 600 x 600 entry carries the right URI but is larger than the normal cache's
        // pictures, so it must be refused.
        QImage huge(600, 600, QImage::Format_RGB888);
        huge.fill(Qt::red);
        huge.setText("Thumb::URI", QString::fromStdString(ThumbnailCache::FileUri(dir / "drei;#%.jpg")));
        huge.setText("Thumb::MTime", QString::number(st.st_mtime));
        QVERIFY(huge.save(QString::fromStdString(cache.NormalEntryPath(dir / "drei;#%.jpg")), "png"));
        const std::string outside = dir / "outside.txt";
        test::WriteAll(outside, "precious");
        fs::remove(cache.NormalEntryPath(dir / "pic.bmp"));
        // pic.bmp's entry is replaced by a link to a file outside the cache.
        fs::create_symlink(outside, cache.NormalEntryPath(dir / "pic.bmp"));
        {
            CImageBrowserDlg dialog(nullptr, f.settings, files, dir.path());
            QVERIFY(WaitForThumbnails(dialog));
            // All four are decoded again, because every entry had been made unusable in a
            // different way.
            QCOMPARE(dialog.DecodedCount(), 4);
            // 0x3050A0 reads back as qRgb(0xA0, 0x50, 0x30). This shows the red 600 x 600 picture
            // was not shown.
            for (int i = 0; i < 4; ++i) QVERIFY(Near(CentreOf(dialog.ThumbnailOf(i)), qRgb(0xA0, 0x50, 0x30)));
        }
        // Rewriting the entry must not write through the link into the outside file.
        QCOMPARE(test::ReadAll(outside), std::string("precious"));
        // The link itself has been replaced at the entry's path.
        QVERIFY(!fs::is_symlink(cache.NormalEntryPath(dir / "pic.bmp")));
        // Rewritten: all fresh again.
        CImageBrowserDlg dialog(nullptr, f.settings, files, dir.path());
        QVERIFY(WaitForThumbnails(dialog));
        // After the rewrite, every entry matches its file again.
        QCOMPARE(dialog.FromCacheCount(), 4);

        // An entry cut short at any byte is never taken.
        const std::string entryPath = cache.NormalEntryPath(dir / "one.jpg");
        const std::string whole = test::ReadAll(entryPath);
        QVERIFY(whole.size() > 100);
        ::stat((dir / "one.jpg").c_str(), &st);
        // The whole entry reads back, so the failures below come only from the cuts.
        QVERIFY(!cache.Read(dir / "one.jpg", st.st_mtime).isNull());
        // Every prefix, from the empty file up to one byte short, must read as null.
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            test::WriteAll(entryPath, whole.substr(0, cut));
            QVERIFY2(cache.Read(dir / "one.jpg", st.st_mtime).isNull(), std::to_string(cut).c_str());
        }

        // The cache's own files are never cached.
        QImage small(10, 10, QImage::Format_RGB888);
        // A file inside the cache root is refused as a source.
        QVERIFY(!cache.Write(CacheRoot() + "/normal/x.png", 1, small));
        // A cache with an empty root reads nothing.
        QVERIFY(ThumbnailCache(std::string()).Read(dir / "one.jpg", 1).isNull());
    }
};

// QTEST_MAIN creates the application object that the dialogs and key events need.
QTEST_MAIN(ImageBrowserTest)
#include "image_browser_test.moc"
