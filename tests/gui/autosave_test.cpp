// Autosave and recovery in the window: copies written only for a modified book once the
// interval is up, removed when the book is saved or the program ends cleanly; the offer at
// start-up with its three answers.
#include "tests/gui/GuiTestSupport.h"

#include "app/AppSettings.h"
#include "model/Book.h"
#include "model/ProjectCodec.h"
#include "tests/model/ProjectTestUtil.h"
#include "ui/AutoSave.h"
#include "ui/ModelProjectFiles.h"

#include <QTest>

#include <filesystem>
#include <thread>

using namespace fl;
using namespace fl::ui;
using Clock = std::chrono::steady_clock;
using std::chrono::minutes;
using std::chrono::seconds;

namespace {

// A book of 48 sample pictures with a file name and no unsaved mark, so autosave starts from a
// clean book that has a name to report.
struct Setup {
    Setup() {
        // The Temp folder is created before the sample book is filled with it as its temporary
        // folder.
        std::filesystem::create_directories(fixture.DataFolder() + "/Temp");
        std::filesystem::create_directories(fixture.dir / "pictures");
        pictures = test::WriteSamplePictures(fixture.dir / "pictures", 48);
        test::FillSampleBook(fixture.book, pictures, Temp());
        fixture.book.SetFileName("family.flp");
        // Without this, filling the book would leave it modified and the first Tick of a test
        // would already count as an edit.
        fixture.book.ClearModified();
    }
    std::string Temp() const { return fixture.DataFolder() + "/Temp"; }
    // Each edit sets a different colour, 0x112233 for the first and 0x112234 for the second, so
    // successive copies differ; MarkModified is what autosave looks at.
    void Edit() {
        fixture.book.Cover().SetBackgroundColour(0x112233 + edits++);
        fixture.book.MarkModified();
    }
    // Runs ticks until the running write has ended and been collected.
    void Settle(CAutoSave& autosave, Clock::time_point now) {
        // Ticks with the same time point, so no new interval can elapse while waiting; the loop
        // only lets the running write finish and be collected.
        while (autosave.Saver().Busy()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            autosave.Tick(now);
        }
    }
    // Loads a copy into a separate book with its own extract folder and returns its signature, or
    // "unreadable" when loading fails, so it can be compared with the live book's signature.
    std::string SignatureOf(const std::string& path) {
        CBook loaded;
        const std::string extract = fixture.dir / "extract";
        std::filesystem::create_directories(extract);
        loaded.SetPhotoContext({extract, 64});
        ModelProjectFiles files;
        if (files.Load(path, loaded, extract) != kProjectOk) return "unreadable";
        return test::BookSignature(loaded, CCustomColours::Instance());
    }

    test::gui::Fixture fixture;
    test::SamplePictures pictures;
    int edits = 0;
};

}  // namespace

class AutoSaveTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(test::gui::LoadProgramResources()); }

    void CopiesFollowTheIntervalAndGoWhenSaved() {
        Setup s;
        CAutoSave autosave(s.fixture.book, s.fixture.settings, s.fixture.DataFolder());
        const Clock::time_point t0 = Clock::now();
        RecoveryStore::Found found;

        // The timing the test expects: an edit is first seen by the tick at t0, so with the
        // three-minute default no write runs at 2:59 and one starts exactly at 3:00.
        autosave.Tick(t0);  // unmodified: nothing to keep
        QVERIFY(!autosave.Saver().Busy());
        s.Edit();
        autosave.Tick(t0);
        autosave.Tick(t0 + minutes(2) + seconds(59));
        QVERIFY(!autosave.Saver().Busy());
        QVERIFY(!autosave.Store().Find(found));
        autosave.Tick(t0 + minutes(3));  // the default interval is up
        QVERIFY(autosave.Saver().Busy());
        s.Settle(autosave, t0 + minutes(3));
        QCOMPARE(autosave.CopiesWritten(), 1);
        QVERIFY(autosave.Store().Find(found));
        QCOMPARE(found.originalName, std::string("family.flp"));
        QCOMPARE(s.SignatureOf(found.path), test::BookSignature(s.fixture.book, CCustomColours::Instance()));

        // Nothing changed since: no second copy, however long it waits.
        autosave.Tick(t0 + minutes(30));
        QVERIFY(!autosave.Saver().Busy());
        // A new edit is copied one interval after it was first seen.
        s.Edit();
        // This edit is first seen at 31 minutes, so nothing runs at 33 and the second copy starts
        // at 34.
        autosave.Tick(t0 + minutes(31));
        autosave.Tick(t0 + minutes(33));
        QVERIFY(!autosave.Saver().Busy());
        autosave.Tick(t0 + minutes(34));
        s.Settle(autosave, t0 + minutes(34));
        QCOMPARE(autosave.CopiesWritten(), 2);

        // A save makes the book equal its file: the copy goes.
        s.fixture.book.ClearModified();
        // After ClearModified the next tick finds the book equal to its file and removes the
        // stored copy.
        autosave.Tick(t0 + minutes(35));
        QVERIFY(!autosave.Store().Find(found));
    }

    // The setting is changed after the CAutoSave is built, so the test expects the interval to be
    // read at tick time: 0 writes nothing even after 500 minutes, and 1 set at 501 starts a write
    // at 502.
    void IntervalComesFromTheSettingsAndZeroTurnsItOff() {
        Setup s;
        CAutoSave autosave(s.fixture.book, s.fixture.settings, s.fixture.DataFolder());
        const Clock::time_point t0 = Clock::now();
        s.fixture.settings.WriteInt(kSetAutosaveMinutes, 0);
        s.Edit();
        autosave.Tick(t0);
        autosave.Tick(t0 + minutes(500));
        QVERIFY(!autosave.Saver().Busy());
        s.fixture.settings.WriteInt(kSetAutosaveMinutes, 1);
        autosave.Tick(t0 + minutes(501));
        QVERIFY(!autosave.Saver().Busy());
        autosave.Tick(t0 + minutes(502));
        QVERIFY(autosave.Saver().Busy());
        s.Settle(autosave, t0 + minutes(502));
        QCOMPARE(autosave.CopiesWritten(), 1);
    }

    void ACleanEndRemovesTheCopy() {
        Setup s;
        CAutoSave autosave(s.fixture.book, s.fixture.settings, s.fixture.DataFolder());
        s.Edit();
        const Clock::time_point t0 = Clock::now();
        autosave.Tick(t0);
        autosave.Tick(t0 + minutes(3));  // a write is running when the program ends
        // End is called while a write started at three minutes may still be running; the test
        // expects no copy to be left behind afterwards.
        autosave.End();
        RecoveryStore::Found found;
        QVERIFY(!autosave.Store().Find(found));
    }

    // Each case stands for a crash: a copy of an edited book is written, then a new CAutoSave on
    // an empty book makes the offer. Recover loads the copy and keeps it (one left), Discard
    // deletes it (none), Later keeps it (one).
    void TheOfferAtStartUp() {
        struct Case {
            RecoveryAnswer answer;
            bool recovered;
            int copiesLeft;
        } cases[] = {
            {RecoveryAnswer::kRecover, true, 1},
            {RecoveryAnswer::kDiscard, false, 0},
            {RecoveryAnswer::kLater, false, 1},
        };
        for (const Case& c : cases) {
            Setup crashed;
            crashed.Edit();
            const std::string edited = test::BookSignature(crashed.fixture.book, CCustomColours::Instance());
            RecoveryStore store(crashed.fixture.DataFolder());
            QCOMPARE(store.Write(crashed.fixture.book, CCustomColours::Instance()), int(kProjectOk));

            // The next start: an empty book, and the question.
            CBook fresh;
            fresh.SetPhotoContext({crashed.Temp(), 64});
            CAutoSave autosave(fresh, crashed.fixture.settings, crashed.fixture.DataFolder());
            std::string asked;
            // The responder is static; it is cleared right after the offer so this lambda, which
            // captures locals of this iteration, is never called later.
            CAutoSave::SetResponder([&](const RecoveryStore::Found& found) {
                asked = found.originalName;
                return c.answer;
            });
            ModelProjectFiles files;
            const bool recovered = autosave.OfferRecovery(nullptr, files, crashed.Temp());
            CAutoSave::SetResponder({});
            QCOMPARE(asked, std::string("family.flp"));
            QCOMPARE(recovered, c.recovered);
            QCOMPARE(int(autosave.Store().FindAll().size()), c.copiesLeft);
            if (c.recovered) {
                QCOMPARE(fresh.FileName(), std::string("family.flp"));
                // A recovered book is marked modified because it differs from the file it was
                // named after.
                QVERIFY(fresh.IsModified());
                QCOMPARE(test::BookSignature(fresh, CCustomColours::Instance()), edited);
            }
            // With Later, this session writes its own copy next to the kept one (two in all); End
            // removes only this session's, leaving the kept copy for a later start.
            if (c.answer == RecoveryAnswer::kLater) {
                // This session's own copies do not replace the one kept for later.
                fresh.MarkModified();
                const Clock::time_point t0 = Clock::now();
                autosave.Tick(t0);
                autosave.Tick(t0 + minutes(3));
                crashed.Settle(autosave, t0 + minutes(3));
                QCOMPARE(int(autosave.Store().FindAll().size()), 2);
                autosave.End();
                QCOMPARE(int(autosave.Store().FindAll().size()), 1);
            }
        }
    }

    void AnUnreadableCopyIsKeptAndReported() {
        Setup s;
        RecoveryStore store(s.fixture.DataFolder());
        QCOMPARE(store.Write(s.fixture.book, CCustomColours::Instance()), int(kProjectOk));
        // Overwriting the stored file makes the copy unreadable while it can still be found.
        test::WriteAll(store.FilePath(), "not a project file");
        // The log must exist before OfferRecovery so the load error is recorded instead of shown.
        // The test expects one message, a false result, the copy kept and the fresh book left
        // unmodified.
        test::gui::MessageLog messages;
        CBook fresh;
        CAutoSave autosave(fresh, s.fixture.settings, s.fixture.DataFolder());
        CAutoSave::SetResponder([](const RecoveryStore::Found&) { return RecoveryAnswer::kRecover; });
        ModelProjectFiles files;
        QVERIFY(!autosave.OfferRecovery(nullptr, files, s.Temp()));
        CAutoSave::SetResponder({});
        QCOMPARE(messages.Shown().size(), size_t(1));
        QCOMPARE(int(autosave.Store().FindAll().size()), 1);
        QVERIFY(!fresh.IsModified());
    }
};

QTEST_MAIN(AutoSaveTest)
#include "autosave_test.moc"
