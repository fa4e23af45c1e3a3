/*
 * Checks ProfileText, an in-memory editor of INI-style text, and the file functions built on it.
 * Lookups ignore the case of section and key names, trim blanks, strip one pair of matching quotes
 * and take the first match. Edits change only the bytes of the affected line and add new lines
 * with CRLF endings. Names or values that would read back as something else are refused.
 */
#include "platform/profile.h"

#include "platform/fs.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fl::platform {
namespace {

// One lookup: the text, the section and key asked for, and the expected value, or nullopt when
// nothing should be found.
struct ReadCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

TEST(Profile, ReadsLikeTheSystem) {
    const std::string longValue(20000, 'x');
    const ReadCase cases[] = {
        {"plain", "[APP]\r\nLEFT=10\r\n", "APP", "LEFT", "10"},
        {"section case", "[app]\r\nLEFT=10\r\n", "APP", "LEFT", "10"},
        {"key case", "[APP]\r\nleft=10\r\n", "App", "Left", "10"},
        {"blanks", "  [ APP ]  \r\n \t LEFT \t=  10 \t\r\n", "APP", "LEFT", "10"},
        {"inner blanks kept", "[A]\nK=a  b\n", "A", "K", "a  b"},
        {"double quotes", "[A]\nK=\"  quoted \"\n", "A", "K", "  quoted "},
        {"single quotes", "[A]\nK='x'\n", "A", "K", "x"},
        {"unmatched quotes", "[A]\nK=\"x'\n", "A", "K", "\"x'"},
        {"one quote", "[A]\nK=\"\n", "A", "K", "\""},
        {"only one pair removed", "[A]\nK=\"\"x\"\"\n", "A", "K", "\"x\""},
        {"first key wins", "[A]\nK=1\nK=2\n", "A", "K", "1"},
        {"first section wins", "[A]\nJ=1\n[A]\nK=2\n", "A", "K", std::nullopt},
        {"LF only", "[A]\nK=v\n[B]\nK=w\n", "B", "K", "w"},
        {"no final newline", "[A]\r\nK=last", "A", "K", "last"},
        {"equals in value", "[A]\nURL=http://h/p?a=1&b=2\n", "A", "URL", "http://h/p?a=1&b=2"},
        {"empty value", "[A]\nK=\n", "A", "K", ""},
        {"missing key", "[A]\nK=1\n", "A", "J", std::nullopt},
        {"key in other section", "[A]\nK=1\n[B]\n", "B", "K", std::nullopt},
        {"before any section", "K=1\n[A]\n", "A", "K", std::nullopt},
        {"comment", "[A]\n;K=1\n", "A", ";K", std::nullopt},
        {"long line", "[A]\nK=" + longValue + "\r\n", "A", "K", longValue},
        {"byte order mark", "\xEF\xBB\xBF[A]\nK=1\n", "A", "K", "1"},
        // "ア" is 83 41: its trail byte is the letter A and must not fold to match "a".
        {"double-byte names", "[\x83\x41]\nK=1\n", "\x83\x61", "K", std::nullopt},
        {"double-byte names exact", "[\x83\x41]\nK=1\n", "\x83\x41", "K", "1"},
    };
    for (const ReadCase& c : cases) {
        ProfileText t(c.text);
        // Each case builds its own ProfileText, and the case name tags a failure.
        EXPECT_EQ(t.Find(c.section, c.key), c.expected) << c.name;
    }
}

TEST(Profile, IntegersLikeGetPrivateProfileInt) {
    struct Case { const char* text; int def; int expected; };
    const Case cases[] = {
        {"", 7, 7},       {"42", 7, 42},      {"-1", 7, -1},     {"  12abc", 7, 12},
        {"abc", 7, 0},    {"+5", 7, 5},       {"0x1F", 7, 31},   {"4294967295", 7, -1},
        {"-", 7, 0},      {"2147483648", 7, -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseProfileInt(c.text, c.def), c.expected) << c.text;
}

TEST(Profile, RewritingKeepsEveryOtherByte) {
    const std::string original =
        "; comment stays\n[APP]\r\nLEFT = 10 \r\nWIDTH=800\n\n[OPTION]\r\nUSEPROXY=0\r\n\r\n[Z]\nK=v";
    ProfileText t(original);
    // Only the LEFT line is rewritten, dropping its blanks around the equals sign; its CRLF ending
    // and every other byte stay.
    ASSERT_TRUE(t.Set("app", "left", "25"));
    EXPECT_EQ(t.bytes(),
              "; comment stays\n[APP]\r\nLEFT=25\r\nWIDTH=800\n\n[OPTION]\r\nUSEPROXY=0\r\n\r\n[Z]\nK=v");

    ProfileText add(original);
    ASSERT_TRUE(add.Set("OPTION", "PORT", "8080"));  // after the section's last line, before the blank one
    EXPECT_EQ(add.bytes(),
              "; comment stays\n[APP]\r\nLEFT = 10 \r\nWIDTH=800\n\n[OPTION]\r\nUSEPROXY=0\r\nPORT=8080\r\n\r\n[Z]\nK=v");

    ProfileText tail(original);
    ASSERT_TRUE(tail.Set("Z", "J", "w"));  // the file had no final line break
    // A line break is added first so the new key does not join the last line, K=v.
    EXPECT_EQ(tail.bytes(), original + "\r\nJ=w\r\n");

    ProfileText fresh(original);
    ASSERT_TRUE(fresh.Set("NEW", "K", "1"));
    // An unknown section goes at the end, after the same added line break.
    EXPECT_EQ(fresh.bytes(), original + "\r\n[NEW]\r\nK=1\r\n");

    ProfileText empty;
    ASSERT_TRUE(empty.Set("OPTION", "USEPROXY", "1"));
    EXPECT_EQ(empty.bytes(), "[OPTION]\r\nUSEPROXY=1\r\n");
}

TEST(Profile, RefusesWhatCannotBeReadBack) {
    ProfileText t("[A]\nK=1\n");
    EXPECT_FALSE(t.Set("A", "K", "two\r\n[B]\r\nX=1"));  // a value must not add keys
    // A key containing = would split at the first =, and a section name with ] would end early.
    // Empty or blank names could not be found again.
    EXPECT_FALSE(t.Set("A", "K=J", "1"));
    EXPECT_FALSE(t.Set("A]", "K", "1"));
    EXPECT_FALSE(t.Set("", "K", "1"));
    EXPECT_FALSE(t.Set("A", " ", "1"));
    // The refused writes left the text untouched.
    EXPECT_EQ(t.bytes(), "[A]\nK=1\n");
}

TEST(Profile, RemovesKeysAndSections) {
    ProfileText t("[A]\r\nK=1\r\nJ=2\r\n[B]\r\nX=1\r\n");
    t.RemoveKey("a", "k");
    EXPECT_EQ(t.bytes(), "[A]\r\nJ=2\r\n[B]\r\nX=1\r\n");
    t.RemoveSection("A");
    EXPECT_EQ(t.bytes(), "[B]\r\nX=1\r\n");
    // Keys lists key names as spelled in the file, though the section was asked for in lower case.
    EXPECT_EQ(t.Keys("b"), std::vector<std::string>{"X"});
}

TEST(ProfileFile, ReadWriteOnDisk) {
    test::TempDir dir;
    const std::string ini = dir / "FLNT.INI";
    EXPECT_EQ(ReadProfileString(ini, "A", "K", "def  "), "def");  // trailing blanks of a default dropped
    EXPECT_EQ(ReadProfileInt(ini, "A", "K", -1), -1);

    ASSERT_TRUE(WriteProfileString(ini, "A", "K", "hello"));
    EXPECT_EQ(ReadProfileString(ini, "a", "k", ""), "hello");
    EXPECT_EQ(ReadProfileString(ini, "A", "K", "", 3), "he");  // a buffer of 3 holds two bytes

    test::WriteAll(ini, "[A]\nK=1\n");
    // With the file read-only, the write fails and the bytes stay as they were.
    ASSERT_TRUE(SetReadOnly(ini, true));
    EXPECT_FALSE(WriteProfileString(ini, "A", "K", "2"));  // a read-only file is not written
    EXPECT_EQ(test::ReadAll(ini), "[A]\nK=1\n");
    ASSERT_TRUE(SetReadOnly(ini, false));

    // nullopt as the value removes the key but leaves its section header.
    ASSERT_TRUE(WriteProfileString(ini, "A", "K", std::nullopt));
    EXPECT_EQ(test::ReadAll(ini), "[A]\n");

    // A missing folder is not created for the file.
    EXPECT_FALSE(WriteProfileString(dir / "missing/FLNT.INI", "A", "K", "1"));
}

TEST(ProfileFile, WriteLeavesNoTemporaryFilesAndKeepsMode) {
    test::TempDir dir;
    const std::string ini = dir / "x.ini";
    test::WriteAll(ini, "[A]\nK=1\n");
    ASSERT_EQ(::chmod(ini.c_str(), 0640), 0);
    ASSERT_TRUE(WriteProfileString(ini, "A", "K", "2"));
    struct stat st {};
    ASSERT_EQ(::stat(ini.c_str(), &st), 0);
    // The rewritten file keeps the original permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    std::string listing;
    // Any temporary file used during the write is gone afterwards, so the folder lists only x.ini.
    test::RunCommand("ls -A " + test::ShellQuote(dir.path()), &listing);
    EXPECT_EQ(listing, "x.ini\n");
}

}  // namespace
}  // namespace fl::platform
