// The page view's commands for the desktop: export as PDF (its progress window, its failure
// message, the name offered) and filling the book from chosen photos as one undo step.
#include "tests/gui/GuiTestSupport.h"

#include "resources/resource_ids.h"
#include "model/CustomColours.h"
#include "model/ProjectFile.h"
#include "ui/ExportPdf.h"
#include "ui/FillFromFolder.h"
#include "ui/IntroPlayer.h"
#include "ui/MainFrame.h"
#include "ui/ModelProjectFiles.h"
#include "ui/ScreenContainer.h"
#include "ui/ViewCover.h"
#include "ui/ViewStart.h"

#include <QTest>

using namespace fl;
using namespace fl::ui;
using fl::test::gui::Fixture;

namespace {

// Records the texts of the message boxes, answering OK.
struct TextLog {
    TextLog() {
        // Answering OK at once means no message box ever waits for a user. The id and text are
        // kept in the order the messages arrive.
        CMessageBox::SetResponder([this](uint32_t id, const QString& text, MsgButtons, MsgIcon) {
            ids.push_back(id);
            texts.push_back(text);
            return int(kMsgOk);
        });
    }
    // The responder is cleared when the log is destroyed, so a later test does not write into a
    // log that no longer exists.
    ~TextLog() { CMessageBox::SetResponder({}); }
    std::vector<uint32_t> ids;
    QStringList texts;
};

int PhotosInBook(const CBook& book) {
    // The count covers the cover page and every spread of the pages.
    int n = book.Cover().CoverPage().PhotoCount();
    for (int s = 0; s < book.Pages().SpreadCount(); ++s) n += book.Pages().SpreadAt(s)->PhotoCount();
    return n;
}

}  // namespace

class DesktopCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(test::gui::LoadProgramResources()); }

    void ExportWritesTheFileOrSaysWhyNot() {
        Fixture f;
        f.book.NewBook(0);
        TextLog log;
        const std::string pdf = f.dir / "book.pdf";
        // Passing nullptr as the parent runs the export without a window. A successful export
        // shows no message.
        QCOMPARE(ExportBookAsPdfTo(nullptr, f.book, QString::fromStdString(pdf)), RenderResult::kDone);
        QVERIFY(log.ids.empty());
        QCOMPARE(test::ReadAll(pdf).substr(0, 5), std::string("%PDF-"));
        std::string info;
        QCOMPARE(test::RunCommand("/usr/bin/pdfinfo " + test::ShellQuote(pdf) + " | grep '^Pages:'", &info), 0);
        // The new book of format 0 must come out with 13 pages, as read by pdfinfo.
        QVERIFY2(info.find("13") != std::string::npos, info.c_str());

        QCOMPARE(ExportBookAsPdfTo(nullptr, f.book, QString::fromStdString(f.dir / "no/such/folder/book.pdf")),
                 RenderResult::kWriteFailed);
        QCOMPARE(log.ids, std::vector<uint32_t>{res::kStrPdfNotWritten});
    }

    void OffersTheBookNameInTheDocumentsFolder() {
        QVERIFY(SuggestedPdfPath(QStringLiteral("夏の旅")).endsWith(QStringLiteral("/夏の旅.pdf")));
        // A name that is only blanks falls back to photobook, and a slash becomes an underscore.
        // Non-ASCII names are kept as they are.
        QVERIFY(SuggestedPdfPath(QStringLiteral("  ")).endsWith(QStringLiteral("/photobook.pdf")));
        QVERIFY(SuggestedPdfPath(QStringLiteral("a/b")).endsWith(QStringLiteral("/a_b.pdf")));
    }

    // The file argument: a project opens and the cover view follows; a file that is not one
    // leaves the start screen with the load message.
    void AProjectGivenOnTheCommandLineOpensInTheCoverView() {
        // Intro playback is turned off so that the frame does not start the intro during the test.
        IntroPlayer::SetPlaybackAvailable(false);
        Fixture f;
        ModelProjectFiles projects;
        f.context.projects = &projects;
        {
            CBook saved;
            QVERIFY(saved.NewBook(7));
            CCustomColours colours;
            // The saved book uses format 7, so finding format 7 in f.book later shows that the
            // file was really loaded into it.
            QCOMPARE(CProjectFile(colours).Save(f.dir / "trip.flp", saved), kProjectOk);
        }
        // This file starts with some text but holds nothing more, and the start screen must still
        // reject it.
        test::WriteAll(f.dir / "fake.flp", "FLEPRO but nothing more");
        QVERIFY(CMainFrame::IsProjectFile(f.dir / "trip.flp"));
        QVERIFY(!CMainFrame::IsProjectFile(f.dir / "missing.flp"));

        struct Case {
            const char* file;
            bool opens;
        };
        for (const Case c : {Case{"trip.flp", true}, Case{"fake.flp", false}}) {
            TextLog log;
            CMainFrame frame(f.context);
            CMainFrame::Options options;
            // The single-instance handling and the splash are both switched off for the test
            // frame.
            options.singleInstance = false;
            options.splash = false;
            frame.SetPendingProject(f.dir / c.file);
            QVERIFY(frame.Create(options));
            frame.show();
            // The event loop runs twice before the current screen and the message log are checked.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            if (c.opens) {
                QVERIFY(log.ids.empty());
                QCOMPARE(f.book.FormatIndex(), 7);
                QVERIFY(qobject_cast<ViewCover*>(frame.Screens().Current()));
            } else {
                QCOMPARE(log.ids, std::vector<uint32_t>{res::kStrLoadFailed});
                QVERIFY(qobject_cast<ViewStart*>(frame.Screens().Current()));
            }
        }
    }

    void FillingFromChosenPhotosIsOneUndoStep() {
        Fixture f;
        f.book.NewBook(0);
        f.book.SetPhotoContext({f.dir.path(), 64});
        std::vector<std::string> files;
        for (int i = 0; i < 5; ++i) {
            files.push_back(f.dir / ("p" + std::to_string(i) + ".jpg"));
            // Each photo is 120 x 80 and is given its own index.
            QVERIFY(test::gui::WritePhoto(files.back(), 120, 80, i));
        }
        TextLog log;
        const AutoFillReport report = FillBookFromFiles(nullptr, f.book, files, test::ProgramDir());
        QCOMPARE(report.placed, 5);
        QCOMPARE(PhotosInBook(f.book), 5);
        QCOMPARE(log.texts.size(), 1);
        // The single report message must include the placed count, here 5.
        QVERIFY2(log.texts[0].contains(QStringLiteral("5枚")), qPrintable(log.texts[0]));
        QVERIFY(f.book.Undo());
        QCOMPARE(PhotosInBook(f.book), 0);
        // One Undo removes all five photos and leaves nothing more to undo, so the whole fill was
        // recorded as one step.
        QVERIFY(!f.book.CanUndo());

        // Nothing to fill with: the message says so and no step is recorded.
        const AutoFillReport none = FillBookFromFiles(nullptr, f.book, {f.dir / "missing.jpg"}, test::ProgramDir());
        QCOMPARE(none.placed, 0);
        QCOMPARE(log.ids.back(), res::kStrNothingFilled);
        // When nothing is placed, the message is kStrNothingFilled and no undo step is added.
        QVERIFY(!f.book.CanUndo());
    }
};

QTEST_MAIN(DesktopCommandsTest)
#include "desktop_commands_test.moc"
