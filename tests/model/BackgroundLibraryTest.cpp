// Background sets: which installed sets the library lists, and the import of packages of
// both types, built byte by byte here, including damaged and hostile ones.
#include "model/BackgroundLibrary.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "imaging/JpegImage.h"
#include "model/BackgroundPackageV1.h"
#include "model/BackgroundPackageV2.h"
#include "model/BookFormat.h"
#include "tests/model/ProjectTestUtil.h"
#include "tests/support/test_support.h"

namespace fl {
namespace {

using test::Bytes;

// A package whose i-th file holds "file <i>".
std::string Package(int type, const std::string& name, bool shared = false) {
    Bytes b;
    b.Raw("FLBGFM").Int(type).Str(name);
    if (type == 1) b.Int(shared ? 1 : 0);
    // Type 2 carries 21 files, three sizes of seven names each; unshared type 1 carries 108, which
    // is a cover plus one image per spread for 12, 20 and 28 pages (8 + 12 + 16 = 36) over three
    // sizes.
    const size_t files = type == 1 ? (shared ? 36 : 108) : 21;
    for (size_t i = 0; i < files; ++i) b.PackageFile("file " + std::to_string(i));
    return b.data;
}

// Each test gets a fresh temporary folder holding a "program" and a "user" folder, which every
// CBackgroundLibrary here is built on.
class BackgroundLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Asserting on mkdir makes sure both folders start empty, so CountEntries on them counts
        // only what the test or the library put there.
        ASSERT_EQ(::mkdir(program_.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(user_.c_str(), 0755), 0);
    }

    // An installed set folder with a setting.txt and empty images.
    void Install(const std::string& bkImage, const std::string& folder, const std::string& setting,
                 const std::vector<std::string>& images) {
        // Images are given relative to the set folder as "<size>/<name>", so the part before the
        // first slash is the size folder to create.
        const std::string base = bkImage + "/" + folder;
        ASSERT_EQ(::mkdir(base.c_str(), 0755), 0);
        if (!setting.empty()) test::WriteAll(base + "/setting.txt", setting);
        for (const std::string& image : images) {
            // The mkdir result is ignored because every image after the first of a size finds its
            // folder already made.
            const std::string sub = base + "/" + image.substr(0, image.find('/'));
            ::mkdir(sub.c_str(), 0755);
            // The image bytes are not a real JPEG; the Scan tests only need the file to exist.
            test::WriteAll(base + "/" + image, "jpeg");
        }
    }

    std::string WritePackage(const std::string& bytes) {
        // Every package lands at the same path; the old one is unlinked first, and the unlink
        // result is ignored because the first call has nothing to remove.
        const std::string path = dir_ / "set.flb";
        ::unlink(path.c_str());
        test::WriteAll(path, bytes);
        return path;
    }

    // Reduces a Scan result to the names in the order Scan returned them, so a test can compare
    // both the filtering and the sort order.
    std::vector<std::string> Names(CBackgroundLibrary& library, int kind) {
        std::vector<BackgroundSetEntry> sets;
        library.Scan(sets, kind);
        std::vector<std::string> names;
        for (const auto& s : sets) names.push_back(s.name);
        return names;
    }

    // dir_ must be declared before program_ and user_: members are initialised in declaration
    // order, and both paths are built from dir_.
    test::TempDir dir_;
    std::string program_ = dir_ / "program";
    std::string user_ = dir_ / "user";
};

TEST_F(BackgroundLibraryTest, TypeTwoPackageInstallsAndIsListed) {
    CBackgroundLibrary library(program_, user_);
    const std::string name = "\x98\x61\x8e\x86 Washi";  // 和紙
    // The package is written to dir_, outside both library folders, and Import copies it into the
    // user folder.
    ASSERT_EQ(library.Import(WritePackage(Package(2, name))), kImportOk);
    // The first import into an empty user folder takes the number 0 as its folder name.
    EXPECT_EQ(library.LastImportFolder(), user_ + "/0");
    // The name is written into setting.txt byte for byte, with CRLF line ends and the section and
    // keys that Scan reads back.
    EXPECT_EQ(test::ReadAll(user_ + "/0/setting.txt"), "[BkImage]\r\nVersion=2\r\nName=" + name + "\r\n");
    // Files in package order: sizes A4S, A5W, B5Q, seven names each.
    EXPECT_EQ(test::ReadAll(user_ + "/0/A4S/0020.jpg"), "file 0");
    // last.jpg is file 6, the seventh and final name of the first size, so each size holds files
    // 7k to 7k+6.
    EXPECT_EQ(test::ReadAll(user_ + "/0/A4S/last.jpg"), "file 6");
    // A5W is the second size and 0028.jpg the second name, so it is file 7 + 1 = 8.
    EXPECT_EQ(test::ReadAll(user_ + "/0/A5W/0028.jpg"), "file 8");
    EXPECT_EQ(test::ReadAll(user_ + "/0/B5Q/middle2.jpg"), "file 18");
    // Four entries: setting.txt and the three size folders; nothing else is left behind.
    EXPECT_EQ(test::CountEntries(user_ + "/0"), 4);
    EXPECT_EQ(test::CountEntries(user_ + "/0/B5Q"), 7);

    // SetBook picks the page count and size that Scan matches against, here the 28-page cover of
    // the A5W folder.
    library.SetBook(28, "A5W");
    std::vector<BackgroundSetEntry> sets;
    library.Scan(sets, kBackgroundCover);
    ASSERT_EQ(sets.size(), 1u);
    // A cover entry holds only the cover image for the chosen page count, here 0028.jpg, with the
    // set's version and name.
    EXPECT_EQ(sets[0], (BackgroundSetEntry{2, name, {user_ + "/0/A5W/0028.jpg"}}));
    library.Scan(sets, kBackgroundMiddle);
    ASSERT_EQ(sets.size(), 1u);
    // The middle kind lists three images, in order, where the cover kind listed one.
    EXPECT_EQ(sets[0].images, (std::vector<std::string>{user_ + "/0/A5W/middle1.jpg", user_ + "/0/A5W/middle2.jpg",
                                                         user_ + "/0/A5W/middle3.jpg"}));
    EXPECT_EQ(library.AcceptedVersions(), std::vector<int>{2});

    // The same package again is refused; another name goes into the next number.
    EXPECT_EQ(library.Import(WritePackage(Package(2, name))), kImportAlreadyInstalled);
    // The refused import created no folder: the user folder still holds only 0.
    EXPECT_EQ(test::CountEntries(user_), 1);
    ASSERT_EQ(library.Import(WritePackage(Package(2, "Other"))), kImportOk);
    EXPECT_EQ(library.LastImportFolder(), user_ + "/1");

    // A name is never a path: it only goes into setting.txt.
    for (const char* hostile : {"../../escape", "/tmp/escape", "..\\..\\escape"})
        ASSERT_EQ(library.Import(WritePackage(Package(2, hostile))), kImportOk) << hostile;
    // Five folders, 0 to 4: the two earlier sets and the three with these names, all numbered.
    EXPECT_EQ(test::CountEntries(user_), 5);
    // Nothing was created next to the library folders, so no name reached the file system as a
    // path.
    EXPECT_EQ(test::CountEntries(dir_.path()), 3);  // program, user and the package
}

TEST_F(BackgroundLibraryTest, NumberedFolderSkipsTakenNames) {
    for (const char* taken : {"0", "1"}) ASSERT_EQ(::mkdir((user_ + "/" + taken).c_str(), 0755), 0);
    test::WriteAll(user_ + "/2", "a file, not a folder");
    CBackgroundLibrary library(program_, user_);
    ASSERT_EQ(library.Import(WritePackage(Package(2, "Set"))), kImportOk);
    // 0 and 1 are folders and 2 is a plain file, so the first number free for a new folder is 3.
    EXPECT_EQ(library.LastImportFolder(), user_ + "/3");

    // Without the 2 in the way the next number is 2, as the user's folder counts from 0.
    ::unlink((user_ + "/2").c_str());
    // The lowest free number is chosen, not one past the highest in use, so 2 is taken even though
    // 3 exists.
    ASSERT_EQ(library.Import(WritePackage(Package(2, "Next"))), kImportOk);
    EXPECT_EQ(library.LastImportFolder(), user_ + "/2");
}

TEST_F(BackgroundLibraryTest, TypeOnePackagesInstallButAreNotListed) {
    struct Case { bool shared; int files; const char* someFile; const char* sharedLine; };
    const Case cases[] = {
        {true, 36, "B5Q28/middle.jpg", "SharedPage=1\r\n"},
        {false, 108, "A5W20/2000.jpg", "SharedPage=0\r\n"},
    };
    CBackgroundLibrary library(program_, user_);
    // Counts the numbered folders the cases create, in the same order the library hands them out.
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        const std::string name = c.shared ? "Shared" : "Spreads";
        ASSERT_EQ(library.Import(WritePackage(Package(1, name, c.shared))), kImportOk);
        const std::string base = user_ + "/" + std::to_string(folder++);
        // Version 1 setting.txt carries the package's shared flag as a SharedPage line after the
        // name.
        EXPECT_EQ(test::ReadAll(base + "/setting.txt"), "[BkImage]\r\nVersion=1\r\nName=" + name + "\r\n" + c.sharedLine);
        int files = 0;
        // Version 1 sets are laid out per full format code (size plus page count) rather than per
        // size, so the files are counted over all nine format folders.
        for (int index = 0; index < 9; ++index) files += test::CountEntries(base + "/" + FormatCode(index));
        EXPECT_EQ(files, c.files);
        // Only the presence of the package text is checked, not which file number ended up here.
        EXPECT_NE(test::ReadAll(base + "/" + c.someFile).find("file"), std::string::npos);
        // Importing the same version 1 package a second time is refused just as a version 2 one
        // is.
        EXPECT_EQ(library.Import(WritePackage(Package(1, name, c.shared))), kImportAlreadyInstalled);
    }
    // Unshared: each format has its cover and one image per spread, in spread order.
    EXPECT_EQ(test::ReadAll(user_ + "/1/A4S12/0000.jpg"), "file 0");
    // Spread images follow the cover in package order, so the first spread of A4S12 is file 1.
    EXPECT_EQ(test::ReadAll(user_ + "/1/A4S12/0001.jpg"), "file 1");
    // 1200.jpg is the seventh and last spread of a 12-page book: cover plus seven spreads uses
    // files 0 to 7.
    EXPECT_EQ(test::ReadAll(user_ + "/1/A4S12/1200.jpg"), "file 7");
    // A4S20 starts right after the eight files of A4S12.
    EXPECT_EQ(test::ReadAll(user_ + "/1/A4S20/0000.jpg"), "file 8");
    // The final format, B5Q28, ends with the last of the 108 files.
    EXPECT_EQ(test::ReadAll(user_ + "/1/B5Q28/2800.jpg"), "file 107");
    // Version 1 sets are never offered, whatever images they have.
    library.SetBook(12, "A4S");
    // All four page kinds come back empty although the set has an image for this book in A4S12.
    for (int kind = 0; kind < 4; ++kind) EXPECT_TRUE(Names(library, kind).empty());
}

TEST_F(BackgroundLibraryTest, BadPackagesAreRefusedAndLeaveNothing) {
    std::string badTrailer = Package(2, "Set");
    // Overwrites the package's final three bytes, which the case list calls the trailer.
    badTrailer.replace(badTrailer.size() - 3, 3, "ENX");
    std::string negative = Package(2, "Set");
    // Offset 17 = 6 for the magic + 4 for the type + 4 for the name length + 3 for "Set", the
    // length field of the first file, now -1.
    negative.replace(6 + 4 + 4 + 3, 4, Bytes().Int(-1).data);
    struct Case { const char* what; std::string bytes; int result; };
    const Case cases[] = {
        {"empty file", "", kImportUnreadable},
        {"short magic", "FLBG", kImportUnreadable},
        {"wrong magic", "FLBGFX" + Package(2, "Set").substr(6), kImportWrongMagic},
        {"project file", Bytes().ProjectHeader(2, 0, 0).data, kImportWrongMagic},
        {"type 3", Package(3, "Set"), kImportUnknownType},
        {"type 0", Bytes().Raw("FLBGFM").Int(0).Str("Set").data, kImportUnknownType},
        {"no type", "FLBGFM", kImportUnreadable},
        {"empty name", Package(2, ""), kImportUnreadable},
        {"name with a line break", Package(2, "Evil\r\nVersion=2\r\nName=Other"), kImportUnreadable},
        {"name with a NUL", Package(2, std::string("a\0b", 3)), kImportUnreadable},
        {"huge name length", Bytes().Raw("FLBGFM").Int(2).Int(0x7FFFFFFF).Raw("abc").data, kImportUnreadable},
        {"name past the end", Bytes().Raw("FLBGFM").Int(2).Int(100).Raw("abc").data, kImportUnreadable},
        {"bad trailer", badTrailer, kImportUnreadable},
        {"negative file length", negative, kImportUnreadable},
        {"file past the end", Bytes().Raw("FLBGFM").Int(2).Str("Set").Int(0x7FFFFFF0).Raw("x").data, kImportUnreadable},
    };
    // One library serves all cases, so a failed import must not leave state that changes the next
    // case.
    CBackgroundLibrary library(program_, user_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(library.Import(WritePackage(c.bytes)), c.result);
        // Every refusal, whatever its result code, leaves the user folder empty.
        EXPECT_EQ(test::CountEntries(user_), 0);
    }
    // A path that does not exist and a path that is a folder both report unreadable rather than a
    // magic error.
    EXPECT_EQ(library.Import(dir_ / "missing.flb"), kImportUnreadable);
    EXPECT_EQ(library.Import(dir_.path()), kImportUnreadable);
    EXPECT_EQ(test::CountEntries(user_), 0);
}

TEST_F(BackgroundLibraryTest, TruncatedPackageAtEveryByteLeavesNothing) {
    Bytes b;
    // A valid type 2 package whose 21 files hold the letters "a" to "u", one letter each.
    b.Raw("FLBGFM").Int(2).Str("Set");
    for (int i = 0; i < 21; ++i) b.PackageFile(std::string(1, char('a' + i)));
    CBackgroundLibrary library(program_, user_);
    // Every prefix, from zero bytes up to one short of the whole, must be refused without leaving
    // anything.
    for (size_t n = 0; n < b.size(); ++n) {
        ASSERT_EQ(library.Import(WritePackage(b.data.substr(0, n))), kImportUnreadable) << n;
        ASSERT_EQ(test::CountEntries(user_), 0) << n;
    }
    ASSERT_EQ(library.Import(WritePackage(b.data)), kImportOk);
    // B5Q/last.jpg is the 21st file, 'a' + 20 = 'u', so the full package installs in the expected
    // order.
    EXPECT_EQ(test::ReadAll(user_ + "/0/B5Q/last.jpg"), "u");
}

// A write call that fails on its Nth use.
class FailingSeam : public WriteSeam {
public:
    // A failAt of 0 never matches, since calls_ is at least 1 when compared, so such a seam only
    // counts writes.
    explicit FailingSeam(int failAt) : failAt_(failAt) {}
    ssize_t Write(int fd, const void* data, size_t size) override {
        // The count is raised before the compare, so failAt 1 fails the very first write.
        if (++calls_ == failAt_) {
            errno = EIO;
            return -1;
        }
        // Every other call goes to the base WriteSeam, so the writes before the failing one really
        // happen.
        return WriteSeam::Write(fd, data, size);
    }
    int calls() const { return calls_; }

private:
    int failAt_;
    int calls_ = 0;
};

TEST_F(BackgroundLibraryTest, FailedWriteRemovesTheNewSet) {
    CBackgroundLibrary library(program_, user_);
    const std::string package = WritePackage(Package(2, "Set"));
    // This seam never fails; it is there to learn how many writes a full import makes.
    FailingSeam counter(0);
    library.SetWriteSeam(&counter);
    ASSERT_EQ(library.Import(package), kImportOk);
    const int writes = counter.calls();
    // 22 write calls: one per image file and one for setting.txt.
    ASSERT_EQ(writes, 22);  // 21 images and setting.txt
    // The installed copy is removed so the imports below are not refused as already installed.
    ASSERT_EQ(::system(("rm -r " + test::ShellQuote(user_ + "/0")).c_str()), 0);
    // Fails each write position in turn, from the first image to setting.txt, and expects the
    // half-written set to be gone each time.
    for (int n = 1; n <= writes; ++n) {
        FailingSeam failing(n);
        library.SetWriteSeam(&failing);
        ASSERT_EQ(library.Import(package), kImportUnreadable) << n;
        ASSERT_EQ(test::CountEntries(user_), 0) << n;
    }
}

TEST_F(BackgroundLibraryTest, ScanRules) {
    // Builds every version 2 image name under one size folder, so a set installed with it is
    // complete for that size.
    const auto allImages = [](const std::string& size) {
        std::vector<std::string> images;
        for (const std::string& name : CBackgroundPackageV2::ImageNames()) images.push_back(size + "/" + name);
        return images;
    };
    std::vector<std::string> a4s = allImages("A4S");
    // Folder names and set names are in opposite orders ("b" is Beta, "a" is Zeta), so the asserts
    // below show the list is sorted by name.
    Install(program_, "b", "[BkImage]\r\nVersion=2\r\nName=Beta\r\n", a4s);
    Install(program_, "a", "[BkImage]\r\nVersion=2\r\nName=Zeta\r\n", a4s);
    // The sets from here to the stray file must all stay out of the list: empty name, no
    // setting.txt, version 1 and no version.
    Install(program_, "noname", "[BkImage]\r\nVersion=2\r\nName=\r\n", a4s);
    Install(program_, "nosetting", "", a4s);
    Install(program_, "old", "[BkImage]\r\nVersion=1\r\nName=Old\r\n", a4s);
    Install(program_, "noversion", "[BkImage]\r\nName=NoVersion\r\n", a4s);
    test::WriteAll(program_ + "/stray.txt", "not a set");
    // The user's sets: one named as a program set (listed once), one sorted between.
    Install(user_, "0", "[bkimage]\r\nversion = 2\r\nname = Beta\r\n", a4s);
    Install(user_, "1", "[BkImage]\r\nVersion=2\r\nName=Gamma\r\n", a4s);
    // Covers for 12 and 20 pages only, and a middle image missing.
    Install(user_, "2", "[BkImage]\r\nVersion=2\r\nName=Alpha\r\n",
            {"A4S/0020.jpg", "A4S/first.jpg", "A4S/middle1.jpg", "A4S/middle3.jpg", "A4S/last.jpg"});
    // The name that readers of setting.txt see is at most 255 bytes.
    Install(user_, "3", "[BkImage]\r\nVersion=2\r\nName=" + std::string(300, 'L') + "\r\n", a4s);

    CBackgroundLibrary library(program_, user_);
    const std::string longName(255, 'L');
    library.SetBook(20, "A4S");
    // With 20 pages Alpha has its cover, so it is listed; names come back sorted, the 255-byte
    // name after Gamma and before Zeta.
    EXPECT_EQ(Names(library, kBackgroundCover), (std::vector<std::string>{"Alpha", "Beta", "Gamma", longName, "Zeta"}));
    EXPECT_EQ(Names(library, kBackgroundFirst), (std::vector<std::string>{"Alpha", "Beta", "Gamma", longName, "Zeta"}));
    // Alpha is missing middle2.jpg, so it drops out of the middle kind only.
    EXPECT_EQ(Names(library, kBackgroundMiddle), (std::vector<std::string>{"Beta", "Gamma", longName, "Zeta"}));
    EXPECT_EQ(Names(library, kBackgroundLast), (std::vector<std::string>{"Alpha", "Beta", "Gamma", longName, "Zeta"}));
    // Kinds outside 0 to 3 yield an empty list, not an error.
    EXPECT_TRUE(Names(library, 4).empty());
    EXPECT_TRUE(Names(library, -1).empty());
    std::vector<BackgroundSetEntry> sets;
    library.Scan(sets, kBackgroundCover);
    ASSERT_EQ(sets.size(), 5u);
    // The Beta that is listed is the program's: its image path is under program_, not under the
    // user folder.
    EXPECT_EQ(sets[1].images, std::vector<std::string>{program_ + "/b/A4S/0020.jpg"});  // the program's Beta

    library.SetBook(28, "A4S");
    // At 28 pages Alpha has no cover image and drops out of the cover kind.
    EXPECT_EQ(Names(library, kBackgroundCover), (std::vector<std::string>{"Beta", "Gamma", longName, "Zeta"}));
    library.SetBook(12, "A5W");
    // No installed set has an A5W folder, so every kind is empty for this size.
    for (int kind = 0; kind < 4; ++kind) EXPECT_TRUE(Names(library, kind).empty());
    // Sets imported later show up on the next scan.
    ASSERT_EQ(library.Import(WritePackage(Package(2, "Delta"))), kImportOk);
    // Delta is the only set with A5W images, since the packages built by Package carry all three
    // sizes.
    EXPECT_EQ(Names(library, kBackgroundCover), std::vector<std::string>{"Delta"});
    // A package of a set the program ships is already installed.
    EXPECT_EQ(library.Import(WritePackage(Package(2, "Zeta"))), kImportAlreadyInstalled);
    // A name longer than 255 bytes matches the already installed set whose name was cut to the
    // same 255 bytes.
    EXPECT_EQ(library.Import(WritePackage(Package(2, std::string(300, 'L')))), kImportAlreadyInstalled);
    // The program's Version=1 set "Old" counts as installed although Scan never lists it.
    EXPECT_EQ(library.Import(WritePackage(Package(1, "Old", true))), kImportAlreadyInstalled);
}

// The sets painted at build time: every format and page kind has at least two to choose
// from, and every image is a JPEG shaped like the area it fills.
TEST(ShippedBackgroundSets, CoverEveryFormatAndPageKind) {
    // An empty user folder path: only the sets under the program's BkImage folder are scanned.
    CBackgroundLibrary library(test::ProgramDir() + "/BkImage", "");
    for (int index = 0; index < kFormatCount; ++index) {
        const auto format = CBookFormat::Create(index);
        library.SetBook(format->PageCount(), format->SizeCode());
        // The array is indexed by kind, so kind 0 is checked against the cover sheet, 1 the right
        // page, 2 the spread and 3 the left page.
        const Rect areas[] = {format->CoverSheet(), format->RightPage(), format->Spread(), format->LeftPage()};
        for (int kind = 0; kind < 4; ++kind) {
            SCOPED_TRACE(format->Code() + " kind " + std::to_string(kind));
            std::vector<BackgroundSetEntry> sets;
            library.Scan(sets, kind);
            ASSERT_GE(sets.size(), 2u);
            for (const BackgroundSetEntry& set : sets)
                for (const std::string& image : set.images) {
                    int w = 0, h = 0;
                    ASSERT_TRUE(CJpegImage::GetSize(image, w, h)) << image;
                    // The image's width-to-height ratio must match the area's within 0.01.
                    const double aspect = double(w) / h, wanted = double(areas[kind].Width()) / areas[kind].Height();
                    EXPECT_NEAR(aspect, wanted, 0.01) << image;
                    // The image must also be at least about half the area's width in pixels.
                    EXPECT_GE(w, areas[kind].Width() / 2 - 1) << image;
                }
        }
    }
}

TEST(BackgroundImportReport, MessagesAndIcons) {
    struct Case { int result; uint32_t id; bool warning; };
    // Each result code maps to a string id and an icon; result 2 yields id 0 and no warning.
    for (const Case& c : {Case{0, 6035, false}, Case{1, 6036, true}, Case{3, 6037, true}, Case{4, 6038, true},
                          Case{5, 6039, true}, Case{2, 0, false}}) {
        const ImportReport report = ReportForImport(c.result);
        EXPECT_EQ(report.stringId, c.id) << c.result;
        EXPECT_EQ(report.warning, c.warning) << c.result;
    }
}

}  // namespace
}  // namespace fl
