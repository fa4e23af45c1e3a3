// Saving never loses the book on disk: a save killed at any moment leaves the old file or
// the new one (and the next start removes what the killed save left), and a disk that fills
// up during a save keeps the old file and reports the failure.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "model/AtomicFileWriter.h"
#include "model/Book.h"
#include "model/ProjectFile.h"
#include "tests/model/ProjectTestUtil.h"
#include "tests/support/test_support.h"

namespace fl {
namespace {

class SaveSafetyTest : public ::testing::Test {
public:
    SaveSafetyTest() {
        std::filesystem::create_directory(temp / "work");
        std::filesystem::create_directory(temp / "books");
        pictures = test::WriteSamplePictures(temp.path(), 24);
    }

    // A book whose photos are `photoBytes` JPEG bytes each (noise does not compress).
    void FillLargeBook(CBook& book, int photos, int side) {
        const std::string noise = temp / "noise.jpg";
        ASSERT_EQ(test::RunCommand("convert -size " + std::to_string(side) + "x" + std::to_string(side) +
                                   " xc: +noise Random -quality 95 " + test::ShellQuote(noise)),
                  0);
        test::FillSampleBook(book, pictures, temp / "work");
        std::vector<std::string> files(size_t(photos), noise);
        book.Pages().GoTo(2);
        ASSERT_EQ(book.Pages().AddPhotos(files), photos);
    }

    std::string LoadedSignature(const std::string& path) {
        CBook loaded;
        CCustomColours loadedColours;
        const std::string extract = temp / "extract";
        std::filesystem::create_directories(extract);
        loaded.SetPhotoContext({extract, 64});
        if (CProjectFile(loadedColours).Load(path, loaded, extract) != kProjectOk) return "unreadable";
        return test::BookSignature(loaded, loadedColours);
    }

    test::TempDir temp;
    test::SamplePictures pictures;
    CCustomColours colours;
};

TEST_F(SaveSafetyTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewBook) {
    const std::string path = temp / "books/family.flp";
    CBook book;
    FillLargeBook(book, 5, 500);
    ASSERT_EQ(CProjectFile(colours).Save(path, book), kProjectOk);
    const std::string oldBook = LoadedSignature(path);
    book.Cover().SetBackgroundColour(0x00AA00);
    book.Pages().GoTo(3);
    ASSERT_EQ(book.Pages().AddPhotos({pictures.jpeg}), 1);
    CCustomColours copy;
    const std::string newBook = test::BookSignature(book, copy);
    ASSERT_NE(oldBook, newBook);
    const auto size = std::filesystem::file_size(path);
    ASSERT_GT(size, 1'000'000u);

    std::mt19937 random(2024);
    std::uniform_int_distribution<int> delayMicros(0, 60000);
    int sawNew = 0, sawLeftovers = 0;
    for (int round = 0; round < 50; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) CProjectFile(colours).Save(path, book);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        const std::string seen = LoadedSignature(path);
        ASSERT_TRUE(seen == oldBook || seen == newBook) << "round " << round;
        sawNew += seen == newBook;
        // The next start clears what the killed save left beside the book.
        sawLeftovers += AtomicFileWriter::RemoveLeftovers(temp / "books");
        EXPECT_EQ(test::CountEntries(temp / "books"), 1) << round;
    }
    EXPECT_GT(sawNew, 0);
    EXPECT_GT(sawLeftovers, 0);  // the kills did land inside saves
}

TEST_F(SaveSafetyTest, LeftoversAreOnlyOurTemporaryFiles) {
    const std::string folder = temp / "books";
    for (const char* name : {"book.AbC123.tmp", "other.x9Y8z7.tmp"}) test::WriteAll(folder + "/" + name, "partial");
    for (const char* name : {"book.flp", "notes.tmp", "book.ABC12.tmp", "book.ABC12!.tmp", "a.b.c.d.e.f.tmp"})
        test::WriteAll(folder + "/" + name, "keep");
    std::filesystem::create_directory(folder + "/dir.QWERTY.tmp");
    EXPECT_EQ(AtomicFileWriter::RemoveLeftovers(folder), 2);
    EXPECT_EQ(test::CountEntries(folder), 6);
}

TEST_F(SaveSafetyTest, AFullDiskKeepsTheOldBookAndReportsTheFailure) {
    // A real small file system: a 2 MB tmpfs, which only the superuser can mount.
    const std::string mountPoint = temp / "small";
    std::filesystem::create_directory(mountPoint);
    if (::geteuid() != 0 || ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=2m") != 0) {
        GTEST_SKIP() << "mounting a small tmpfs needs the superuser";
    }
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint};

    const std::string path = mountPoint + "/family.flp";
    CBook small;
    test::FillSampleBook(small, pictures, temp / "work");
    ASSERT_EQ(CProjectFile(colours).Save(path, small), kProjectOk);
    const std::string before = test::ReadAll(path);

    CBook large;
    FillLargeBook(large, 6, 600);
    EXPECT_EQ(CProjectFile(colours).Save(path, large), kProjectFileError);
    EXPECT_EQ(test::ReadAll(path), before);
    EXPECT_EQ(test::CountEntries(mountPoint), 1);  // nothing half-written beside it
}

}  // namespace
}  // namespace fl
