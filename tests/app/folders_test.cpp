/*
 * Tests CAppFolders, which is built from a program folder and a data root and hands out paths
 * under them. The data folder is the root plus FLNT, is created with mode 0700 on the first
 * DataFolder call, and its Data, Temp, BkImage and PreviewImage subfolders are created when asked
 * for. Program-side paths such as BkImage and Layout are only reported, never created. Failures
 * come back as false; when the data folder cannot be made, the path is left empty and the
 * subfolder getters fail too.
 */
#include "app/AppFolders.h"

#include "app/FileUtil.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fl {
namespace {

TEST(AppFolders, CreatesTheDataFolderAndItsSubfolders) {
    test::TempDir dir;
    // The arguments are the program folder first, then the root that FLNT goes under.
    CAppFolders folders("/opt/foliant", dir / "share");  // the application-data folder does not exist yet
    std::string program;
    ASSERT_TRUE(folders.ProgramFolder(program));
    // A trailing slash is added to the program folder.
    EXPECT_EQ(program, "/opt/foliant/");
    // DataFolderExists only checks; the DataFolder call below is what creates the folder.
    EXPECT_FALSE(folders.DataFolderExists());
    std::string data;
    ASSERT_TRUE(folders.DataFolder(data));
    EXPECT_EQ(data, dir / "share/FLNT");
    EXPECT_TRUE(folders.DataFolderExists());
    struct stat st {};
    ASSERT_EQ(::stat(data.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "people's books and photos are theirs alone";

    // A pointer-to-member table lets one loop check four getters, each of which must return the
    // data folder plus its name and leave a folder there.
    struct Case { bool (CAppFolders::*get)(std::string&) const; const char* name; };
    const Case cases[] = {
        {&CAppFolders::DataPath, "Data"}, {&CAppFolders::TempPath, "Temp"},
        {&CAppFolders::UserBkImagePath, "BkImage"}, {&CAppFolders::PreviewPath, "PreviewImage"},
    };
    for (const Case& c : cases) {
        std::string path;
        EXPECT_TRUE((folders.*c.get)(path)) << c.name;
        EXPECT_EQ(path, data + "/" + c.name);
        EXPECT_TRUE(IsDirectory(path)) << c.name;
    }
    std::string bk;
    EXPECT_TRUE(folders.ProgramBkImagePath(bk));
    EXPECT_EQ(bk, "/opt/foliant/BkImage");
    std::string layout;
    // A missing Layout folder makes the call return false, yet the path is still filled in.
    EXPECT_FALSE(folders.LayoutPath(layout));  // absent is reported
    EXPECT_EQ(layout, "/opt/foliant/Layout");
}

TEST(AppFolders, SubfolderNameThatIsAFile) {
    test::TempDir dir;
    CAppFolders folders(dir.path(), dir.path());
    ASSERT_TRUE(CreateFolder(dir / "FLNT"));
    test::WriteAll(dir / "FLNT/Temp", "a file, not a folder");
    std::string temp;
    EXPECT_TRUE(folders.TempPath(temp));
    EXPECT_FALSE(IsDirectory(temp));  // reported as there; nothing created over it
    EXPECT_EQ(test::ReadAll(temp), "a file, not a folder");
}

TEST(AppFolders, DataFolderThatCannotBeMade) {
    test::TempDir dir;
    test::WriteAll(dir / "blocker", "x");
    // The root is a regular file, so no folder can be made under it.
    CAppFolders folders(dir.path(), dir / "blocker");  // "blocker/FLNT" cannot exist
    std::string data;
    EXPECT_FALSE(folders.DataFolder(data));
    EXPECT_EQ(data, "");
    std::string temp;
    // TempPath fails as well, since its folder lies inside the data folder that could not be made.
    EXPECT_FALSE(folders.TempPath(temp));
}

TEST(AppFolders, ProgramFolderOfThisProcess) {
    std::string program;
    // The default constructor finds the folder of the running executable, which is where the
    // app_tests binary sits.
    ASSERT_TRUE(CAppFolders().ProgramFolder(program));
    EXPECT_TRUE(FileExists(program + "app_tests"));
    EXPECT_EQ(program.back(), '/');
}

}  // namespace
}  // namespace fl
