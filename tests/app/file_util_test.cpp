/*
 * Tests for the file helpers: joining and splitting paths, copying with and without replacing,
 * recursive and forced deletes, temporary names, sniffing image types, version strings, screen
 * DPI, and loading a JPEG from the resource module. Most tests work in a fresh TempDir. Several
 * then list the folder, so that a failed operation must leave no stray file behind.
 */
#include "app/FileUtil.h"

#include "app/AppSettings.h"

#include "imaging/Dib.h"
#include "platform/fs.h"
#include "platform/resource_module.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fl {
namespace {

TEST(FileUtil, JoinPath) {
    struct Case { const char* dir; const char* name; const char* expected; };
    const Case cases[] = {
        {"/a/b", "c", "/a/b/c"},
        {"/a/b/", "c", "/a/b/c"},
        {"/a/b//", "/c", "/c"},             // an absolute name stands alone
        {"/a/b", "../c", "/a/c"},
        {"/a/b", "./c/./d", "/a/b/c/d"},
        {"/a", "../../..", "/"},            // never above the root
        {"/a/b/", "", "/a/b/"},
        {"/prog/", "BkImage", "/prog/BkImage"},
        {"rel", "../../x", "../x"},
        {"", "x", "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(JoinPath(c.dir, c.name), c.expected) << c.dir << " + " << c.name;
}

TEST(FileUtil, PathParts) {
    struct Case { const char* path; const char* dir; const char* name; const char* ext; const char* nameExt; };
    const Case cases[] = {
        {"/a/b/photo.JPG", "/a/b/", "photo", ".JPG", "photo.JPG"},
        {"/a/b.c/photo", "/a/b.c/", "photo", "", "photo"},
        {"/a/archive.tar.gz", "/a/", "archive.tar", ".gz", "archive.tar.gz"},
        {"name.", "", "name", ".", "name."},
        {"/a/", "/a/", "", "", ""},
    };
    for (const Case& c : cases) {
        // None of these paths has a drive part, so that part is always empty here.
        EXPECT_EQ(PathPart(c.path, kPathDrive), "") << c.path;
        EXPECT_EQ(PathPart(c.path, kPathDirectory), c.dir) << c.path;
        EXPECT_EQ(DirectoryOf(c.path), c.dir) << c.path;
        EXPECT_EQ(PathPart(c.path, kPathFileName), c.name) << c.path;
        EXPECT_EQ(PathPart(c.path, kPathExtension), c.ext) << c.path;
        EXPECT_EQ(ExtensionOf(c.path), c.ext) << c.path;
        EXPECT_EQ(NameWithExtension(c.path), c.nameExt) << c.path;
    }
    // 7 is not one of the kPath part kinds used above, and the result is an empty string.
    EXPECT_EQ(PathPart("/a/b", 7), "");
}

TEST(FileUtil, CopyFileTo) {
    test::TempDir dir;
    std::string src = dir / "src", dst = dir / "dst";
    test::WriteAll(src, "content");
    EXPECT_TRUE(CopyFileTo(src, dst, true));
    EXPECT_EQ(test::ReadAll(dst), "content");
    test::WriteAll(src, "changed");
    EXPECT_FALSE(CopyFileTo(src, dst, true));  // fail-if-exists
    EXPECT_EQ(test::ReadAll(dst), "content");
    EXPECT_TRUE(CopyFileTo(src, dst, false));
    EXPECT_EQ(test::ReadAll(dst), "changed");

    // A read-only source gives a read-only copy; a read-only target is not replaced.
    ASSERT_TRUE(platform::SetReadOnly(src, true));
    EXPECT_TRUE(CopyFileTo(src, dir / "ro", false));
    EXPECT_TRUE(platform::IsReadOnly(dir / "ro"));
    // With replacing allowed, the copy still fails because the target is read-only, and the target
    // keeps its content.
    EXPECT_FALSE(CopyFileTo(dst, dir / "ro", false));

    EXPECT_FALSE(CopyFileTo(dir / "missing", dir / "x", false));
    EXPECT_FALSE(FileExists(dir / "x"));
    // A folder given as the source is refused, and nothing is created at the target.
    EXPECT_FALSE(CopyFileTo(dir.path(), dir / "x", false));  // a folder is not copied
    EXPECT_FALSE(CopyFileTo(src, dir / "no/such/folder/x", false));

    std::string listing;  // nothing half-written left behind
    test::RunCommand("ls -A " + test::ShellQuote(dir.path()), &listing);
    // Only the three files made on purpose remain, so no failed copy left a partial or temporary
    // file.
    EXPECT_EQ(listing, "dst\nro\nsrc\n");
}

// Where there are no hard links (vfat, many FUSE and network mounts), fail-if-exists still
// makes the copy, still never replaces a file, and leaves nothing half-made.
TEST(FileUtil, CopyWithFailIfExistsWithoutHardLinks) {
    // The lambda has no capture, so it reads the error to report from the static g_error. It
    // stands in for the link call and fails with each errno in turn, forcing the copy onto its
    // path without hard links.
    for (int error : {EPERM, ENOTSUP, ENOSYS}) {
        static int g_error;
        g_error = error;
        SetLinkFunctionForTest([](const char*, const char*) {
            errno = g_error;
            return -1;
        });
        test::TempDir dir;
        const std::string src = dir / "FLNT.INI.template", dst = dir / "FLNT.INI";
        test::WriteAll(src, "[APP]\r\n");
        EXPECT_TRUE(CopyFileTo(src, dst, true)) << error;
        EXPECT_EQ(test::ReadAll(dst), "[APP]\r\n");
        test::WriteAll(src, "changed");
        EXPECT_FALSE(CopyFileTo(src, dst, true)) << error;
        EXPECT_EQ(test::ReadAll(dst), "[APP]\r\n");
        std::string listing;
        test::RunCommand("ls -A " + test::ShellQuote(dir.path()), &listing);
        EXPECT_EQ(listing, "FLNT.INI\nFLNT.INI.template\n") << error;
        // The stub is cleared inside the loop, so the real link function is back after the last
        // round.
        SetLinkFunctionForTest(nullptr);
    }
}

// A settings file that is a symbolic link (kept in a synchronised folder, say) stays a link
// whichever writer replaces it: the template copy and the settings store.
TEST(FileUtil, SettingsFileThatIsALinkStaysALink) {
    test::TempDir dir;
    const std::string real = dir / "synced.ini", link = dir / "FLNT.INI", templ = dir / "template.ini";
    test::WriteAll(real, "[APP]\r\nLEFT=5\r\n");
    test::WriteAll(templ, "[SERVER]\r\nADDRESS=x\r\n");
    // The link target is relative, so it resolves against the folder the link sits in.
    ASSERT_EQ(::symlink("synced.ini", link.c_str()), 0);
    auto isLink = [&] {
        struct stat st {};
        return ::lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    };
    // With fail-if-exists set, a link that has a file behind it counts as an existing target.
    EXPECT_FALSE(CopyFileTo(templ, link, true));  // there is a file behind the link
    EXPECT_TRUE(CopyFileTo(templ, link, false));
    EXPECT_TRUE(isLink());
    EXPECT_EQ(test::ReadAll(real), "[SERVER]\r\nADDRESS=x\r\n");
    CAppSettings settings(link);
    ASSERT_TRUE(settings.WriteInt(kSetAppLeft, 7));
    EXPECT_TRUE(isLink());
    // Reading the real file shows that the settings store wrote through the link rather than
    // replacing it.
    EXPECT_EQ(CAppSettings(real).GetInt(kSetAppLeft, 0), 7);
}

TEST(FileUtil, DeleteTreeClearsReadOnlyAttributes) {
    test::TempDir dir;
    std::string root = dir / "Temp";
    ASSERT_TRUE(CreateFolder(root));
    EXPECT_FALSE(CreateFolder(root));  // exists already
    ASSERT_TRUE(CreateFolder(root + "/sub"));
    test::WriteAll(root + "/a.tmp", "a");
    test::WriteAll(root + "/sub/b.tmp", "b");
    test::WriteAll(dir / "outside", "keep");
    // This link points outside the tree, to check that removing it leaves the file it points to
    // alone.
    ASSERT_EQ(symlink((dir / "outside").c_str(), (root + "/link").c_str()), 0);
    ASSERT_TRUE(platform::SetReadOnly(root + "/a.tmp", true));
    ASSERT_TRUE(platform::SetReadOnly(root + "/sub/b.tmp", true));
    // With sub at 0555, its entries can be removed only after DeleteTree makes the folder writable
    // again.
    ASSERT_EQ(chmod((root + "/sub").c_str(), 0555), 0);
    EXPECT_TRUE(DeleteTree(root));
    EXPECT_FALSE(FileExists(root));
    EXPECT_EQ(test::ReadAll(dir / "outside"), "keep");  // links are removed, not followed
    // Once the tree is gone, a second delete of the same root reports failure.
    EXPECT_FALSE(DeleteTree(root));
}

// A file we may not delete stops DeleteTree, which then reports failure and leaves the rest.
// Run as an unprivileged user, since the super-user may delete anything.
TEST(FileUtil, DeleteTreeStopsAtAFileItCannotDelete) {
    test::TempDir dir;
    // The temporary folder is opened to everyone, so the unprivileged child can reach root inside
    // it.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    std::string root = dir / "Temp";
    ASSERT_TRUE(CreateFolder(root));
    ASSERT_TRUE(CreateFolder(root + "/held"));
    test::WriteAll(root + "/held/file", "x");
    uid_t nobody = 65534;
    if (getuid() == 0) {
        ASSERT_EQ(chown(root.c_str(), nobody, nobody), 0);  // ours to empty ...
        // root now belongs to the child's user, but held is still owned by the super-user and not
        // writable, so held/file cannot be removed.
        ASSERT_EQ(chmod((root + "/held").c_str(), 0555), 0);  // ... but "held" belongs to root
    } else {
        GTEST_SKIP() << "needs the super-user to set up a folder owned by someone else";
    }
    pid_t child = fork();
    if (child == 0) {
        if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
        // The exit code reverses the result: 0 means DeleteTree failed as expected, 1 means it
        // succeeded, and 2 means the child could not drop its privileges.
        _exit(DeleteTree(root) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "DeleteTree should have failed";
    EXPECT_TRUE(FileExists(root + "/held/file"));
    EXPECT_TRUE(IsDirectory(root));
    // Write access is restored so the TempDir can remove held when it is cleaned up.
    chmod((root + "/held").c_str(), 0755);
}

TEST(FileUtil, ForcedDeletes) {
    test::TempDir dir;
    test::WriteAll(dir / "f", "x");
    ASSERT_TRUE(platform::SetReadOnly(dir / "f", true));
    EXPECT_TRUE(DeleteFileForced(dir / "f"));
    EXPECT_FALSE(DeleteFileForced(dir / "f"));
    ASSERT_TRUE(CreateFolder(dir / "d"));
    // DeleteFileForced refuses a folder. The read-only folder made next is removed with
    // RemoveFolderForced.
    EXPECT_FALSE(DeleteFileForced(dir / "d"));
    ASSERT_EQ(chmod((dir / "d").c_str(), 0555), 0);
    EXPECT_TRUE(RemoveFolderForced(dir / "d"));
    // Making a missing path writable counts as success.
    EXPECT_TRUE(MakeWritable(dir / "missing"));
}

TEST(FileUtil, UniqueTempNames) {
    test::TempDir dir;
    std::string a = UniqueTempName(dir.path(), "fle");
    std::string b = UniqueTempName(dir.path(), "fle");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(NameWithExtension(a).substr(0, 3), "fle");
    EXPECT_EQ(ExtensionOf(a), ".tmp");
    // The name is reserved by creating an empty file, so two calls cannot return the same path.
    EXPECT_TRUE(FileExists(a));  // made, empty
    EXPECT_EQ(test::ReadAll(a), "");
    // A folder that does not exist yields an empty name.
    EXPECT_EQ(UniqueTempName(dir / "missing", "fle"), "");

    test::WriteAll(dir / "photo.jpg", "jpegbytes");
    std::string copy;
    ASSERT_TRUE(CopyToUniqueTemp(dir / "photo.jpg", dir.path(), "fle", copy));
    EXPECT_EQ(test::ReadAll(copy), "jpegbytes");
    std::string failed = "unchanged";
    EXPECT_FALSE(CopyToUniqueTemp(dir / "gone.jpg", dir.path(), "fle", failed));
    // On failure the output path is set to an empty string rather than left as it was.
    EXPECT_EQ(failed, "");
    std::string listing;  // the failed copy left no file behind
    test::RunCommand("ls " + test::ShellQuote(dir.path()) + " | wc -l", &listing);
    // The count is 4: the two temporary names a and b, photo.jpg, and the one successful copy.
    EXPECT_EQ(listing, "4\n");
}

TEST(FileUtil, SniffImageType) {
    test::TempDir dir;
    ASSERT_EQ(test::RunCommand("/usr/bin/convert -size 8x6 xc:'#336699' " + test::ShellQuote(dir / "ok.jpg")), 0);
    ASSERT_EQ(test::RunCommand("/usr/bin/convert -size 8x6 xc:'#336699' " + test::ShellQuote(dir / "ok.bmp")), 0);
    test::WriteAll(dir / "one", "B");
    test::WriteAll(dir / "empty", "");
    test::WriteAll(dir / "png", "\x89PNG\r\n");
    test::WriteAll(dir / "fake.jpg", "\xFF\xD8\xFF\xE0 garbage that is not a header");
    struct Case { std::string file; bool check; int type; };
    // The type codes as these cases use them are 2 for the JPEG files, 1 for the BMP files and 0
    // for the rest. With check set, more than the first bytes is read: fake.jpg gives 2 without
    // the check and 0 with it.
    const Case cases[] = {
        {"ok.jpg", false, 2}, {"ok.jpg", true, 2}, {"ok.bmp", false, 1}, {"ok.bmp", true, 1},
        {"one", false, 0},    {"empty", false, 0}, {"png", false, 0},    {"missing", false, 0},
        {"fake.jpg", false, 2}, {"fake.jpg", true, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SniffImageType(dir / c.file, c.check), c.type) << c.file << c.check;
}

TEST(FileUtil, VersionString) {
    std::string flnt = test::ProgramDir() + "/flnt";
    EXPECT_FALSE(VersionString(flnt, 3).empty());                 // FileVersion
    EXPECT_EQ(VersionString(flnt, 7), "flnt");                    // OriginalFilename
    EXPECT_EQ(VersionString(flnt, 9), "Foliant");                 // ProductName
    // 12 and -1 fall outside the fields tested above, and give an empty string, as do a plain text
    // file and a program without version data.
    EXPECT_EQ(VersionString(flnt, 12), "");
    EXPECT_EQ(VersionString(flnt, -1), "");
    test::TempDir dir;
    test::WriteAll(dir / "plain", "no version here");
    EXPECT_EQ(VersionString(dir / "plain", 3), "");
    EXPECT_EQ(VersionString("/bin/true", 3), "");
}

TEST(FileUtil, ScreenDpi) {
    // 96 is the value before any set, and setting 0 brings it back to 96. The first check assumes
    // nothing earlier in the run has set the DPI.
    EXPECT_EQ(ScreenDpiX(), 96);
    SetScreenDpiX(120);
    EXPECT_EQ(ScreenDpiX(), 120);
    SetScreenDpiX(0);
    EXPECT_EQ(ScreenDpiX(), 96);
}

}  // namespace
}  // namespace fl

namespace fl {
namespace {

TEST(FileUtil, LoadResourceJpegFromTheShippedModule) {
    std::string error;
    auto module = platform::ResourceModule::Load(test::ProgramDir() + "/Resource.so", &error);
    ASSERT_TRUE(module) << error;
    CDib dib;
    ASSERT_TRUE(LoadResourceJpeg(module.get(), "background", dib));  // names match without regard to case
    EXPECT_GT(dib.Width(), 0);
    EXPECT_FALSE(dib.IsBottomUp());
    EXPECT_EQ(dib.BitsPerPixel(), 24);
    CDib untouched;
    EXPECT_FALSE(LoadResourceJpeg(module.get(), "NO_SUCH_PICTURE", untouched));
    // On a miss the CDib is not filled and stays null.
    EXPECT_TRUE(untouched.IsNull());
    // With no module handle there is nothing to search, and the call fails.
    EXPECT_FALSE(LoadResourceJpeg(nullptr, "BACKGROUND", untouched));  // no module loaded in this process
}

}  // namespace
}  // namespace fl
