/*
 * Checks the file helpers in a scratch folder. ReadFileBytes gives the contents only when the file
 * exists, is not a folder and fits within the cap. WriteFileAtomic replaces a symlink's target but
 * leaves the link itself in place.
 */
#include "platform/fs.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fl::platform {
namespace {

TEST(Fs, ReadFileBytesHonoursTheCap) {
    test::TempDir dir;
    test::WriteAll(dir / "f", "12345");
    EXPECT_EQ(ReadFileBytes(dir / "f", 5)->size(), 5u);
    // Five bytes against a cap of four is too large, so there is no result rather than a truncated
    // one.
    EXPECT_FALSE(ReadFileBytes(dir / "f", 4));
    EXPECT_FALSE(ReadFileBytes(dir / "missing", 100));
    EXPECT_FALSE(ReadFileBytes(dir.path(), 100));  // a folder
}

TEST(Fs, AtomicWriteReplacesThroughSymlinks) {
    test::TempDir dir;
    test::WriteAll(dir / "real", "old");
    ASSERT_EQ(symlink((dir / "real").c_str(), (dir / "link").c_str()), 0);
    ASSERT_TRUE(WriteFileAtomic(dir / "link", std::string("new")));
    EXPECT_EQ(test::ReadAll(dir / "real"), "new");
    struct stat st {};
    ASSERT_EQ(lstat((dir / "link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_FALSE(WriteFileAtomic(dir.path(), std::string("x")));  // a folder is not a file
    EXPECT_FALSE(WriteFileAtomic(dir / "no/such/file", std::string("x")));
}

}  // namespace
}  // namespace fl::platform
