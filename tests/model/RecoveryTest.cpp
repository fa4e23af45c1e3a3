// The recovery copy: snapshots save exactly what the book would, the background writer
// works while the book changes, and a write killed at any moment leaves the old copy or the
// new one, never a broken one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "model/Book.h"
#include "model/BookSnapshot.h"
#include "model/ProjectFile.h"
#include "model/Recovery.h"
#include "tests/model/ProjectTestUtil.h"
#include "tests/support/test_support.h"

namespace fl {
namespace {

class RecoveryTest : public ::testing::Test {
public:
    RecoveryTest() : store(temp.path()) {
        photos = temp / "photos";
        work = temp / "Temp";
        std::filesystem::create_directory(photos);
        std::filesystem::create_directory(work);
        pictures = test::WriteSamplePictures(photos, 64);
        test::FillSampleBook(book, pictures, work);
        book.SetFileName("family.flp");
        colours.SetAll(test::SampleColours(7));
    }

    // The book as a loaded copy of `path` shows it.
    std::string LoadedSignature(const std::string& path, std::string* fileName = nullptr) {
        CBook loaded;
        CCustomColours loadedColours;
        const std::string extract = temp / "extract";
        std::filesystem::create_directories(extract);
        loaded.SetPhotoContext({extract, 64});
        if (CProjectFile(loadedColours).Load(path, loaded, extract) != kProjectOk) return "unreadable";
        if (fileName) *fileName = loaded.FileName();
        return test::BookSignature(loaded, loadedColours);
    }

    test::TempDir temp;
    std::string photos, work;
    test::SamplePictures pictures;
    CBook book;
    CCustomColours colours;
    RecoveryStore store;
};

TEST_F(RecoveryTest, ASnapshotSavesTheSameBytesAsTheBook) {
    std::unique_ptr<CBook> snapshot = SnapshotForSave(book);
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->FileName(), "family.flp");
    ASSERT_EQ(CProjectFile(colours).Save(temp / "book.flp", book), kProjectOk);
    ASSERT_EQ(CProjectFile(colours).Save(temp / "snapshot.flp", *snapshot), kProjectOk);
    EXPECT_EQ(test::ReadAll(temp / "snapshot.flp"), test::ReadAll(temp / "book.flp"));
    // The snapshot never deletes the book's private files.
    const int files = test::CountEntries(work);
    snapshot.reset();
    EXPECT_EQ(test::CountEntries(work), files);
}

TEST_F(RecoveryTest, BackgroundWriteKeepsTheBookAsItWasAtTheStart) {
    const std::string expected = test::BookSignature(book, colours);
    AutoSaver saver(store);
    ASSERT_TRUE(saver.Start(book, colours));
    EXPECT_FALSE(saver.Start(book, colours));  // one write at a time
    // The user goes on editing while the copy is written.
    book.Pages().GoTo(1);
    book.Pages().SelectAll();
    book.Pages().RotateSelected(90);
    book.Cover().SetBackgroundColour(0x0000FF);
    saver.Wait();
    EXPECT_EQ(saver.LastResult(), kProjectOk);
    EXPECT_FALSE(saver.Busy());

    RecoveryStore::Found found;
    ASSERT_TRUE(store.Find(found));
    EXPECT_EQ(found.originalName, "family.flp");
    EXPECT_GT(found.savedAt, 0);
    EXPECT_EQ(LoadedSignature(found.path), expected);
    EXPECT_EQ(std::filesystem::status(store.Folder()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    store.Discard();
    EXPECT_FALSE(store.Find(found));
}

TEST_F(RecoveryTest, ACopySetAsideOutlivesTheNextSessionsCopies) {
    // A crash left a copy; the user decides later, and the new session autosaves its own book.
    ASSERT_EQ(store.Write(book, colours), kProjectOk);
    const std::string first = test::BookSignature(book, colours);
    RecoveryStore::Found waiting;
    ASSERT_TRUE(store.Find(waiting));
    ASSERT_TRUE(store.SetAside(waiting));
    test::WriteAll(store.Folder() + "/recovery.ABC123.tmp", "a write cut short");
    store.SweepTemporaries();

    book.SetFileName("holiday.flp");
    book.Cover().SetBackgroundColour(0x00FF00);
    ASSERT_EQ(store.Write(book, colours), kProjectOk);
    std::vector<RecoveryStore::Found> all = store.FindAll();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(store.Folder() + "/recovery.ABC123.tmp"));
    const auto kept = std::find_if(all.begin(), all.end(), [](const auto& f) { return f.originalName == "family.flp"; });
    ASSERT_NE(kept, all.end());
    EXPECT_EQ(LoadedSignature(kept->path), first);

    // A clean end of the session removes its own copy only; the kept one is offered next.
    store.Discard();
    all = store.FindAll();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].originalName, "family.flp");
    store.Discard(all[0]);
    RecoveryStore::Found none;
    EXPECT_FALSE(store.Find(none));
    EXPECT_EQ(test::CountEntries(store.Folder()), 0);
}

TEST_F(RecoveryTest, FinishTellsWhenTheWriteEnded) {
    AutoSaver saver(store);
    EXPECT_FALSE(saver.Finish());  // nothing started
    ASSERT_TRUE(saver.Start(book, colours));
    while (!saver.Finish()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(saver.LastResult(), kProjectOk);
    EXPECT_TRUE(saver.Start(book, colours));  // and the next one may start
}

TEST_F(RecoveryTest, AnUnwritableFolderFailsWithoutHarm) {
    test::WriteAll(store.Folder(), "a file where the folder should be");
    AutoSaver saver(store);
    ASSERT_TRUE(saver.Start(book, colours));
    saver.Wait();
    EXPECT_NE(saver.LastResult(), kProjectOk);
    RecoveryStore::Found found;
    EXPECT_FALSE(store.Find(found));
}

TEST_F(RecoveryTest, AWriteKilledAtAnyMomentLeavesTheOldOrTheNewCopy) {
    // The first copy is the book as it is; the child then writes a changed book over and
    // over until it is killed.
    ASSERT_EQ(store.Write(book, colours), kProjectOk);
    const std::string oldCopy = test::BookSignature(book, colours);
    book.Cover().SetBackgroundColour(0x00FF00);
    const std::string newCopy = test::BookSignature(book, colours);
    ASSERT_NE(oldCopy, newCopy);

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMicros(0, 40000);
    int sawNew = 0;
    for (int round = 0; round < 50; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) store.Write(book, colours);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        // The next start sweeps what the killed write left, then finds a whole copy.
        store.SweepTemporaries();
        RecoveryStore::Found found;
        ASSERT_TRUE(store.Find(found)) << round;
        const std::string seen = LoadedSignature(found.path);
        ASSERT_TRUE(seen == oldCopy || seen == newCopy) << "round " << round;
        sawNew += seen == newCopy;
        EXPECT_EQ(test::CountEntries(store.Folder()), 2) << round;
    }
    EXPECT_GT(sawNew, 0);
}

}  // namespace
}  // namespace fl
