// The registry store: keys and typed values, the registry's enumeration order, trees,
// transactions, and use from several threads and connections at once.
#include "platform/registry.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <thread>

namespace fl::platform {
namespace {

using test::TempDir;

TEST(Registry, ValuesKeepTypeAndBytesAndNamesIgnoreCase) {
    TempDir dir;
    // The store sits in a subfolder that does not exist yet; IsOpen being true shows it was
    // created.
    Registry reg(dir / "sub/reg.sqlite3");
    ASSERT_TRUE(reg.IsOpen());
    EXPECT_FALSE(reg.GetValue("Software\\A", "x"));
    // The empty value name is used here for the key's unnamed value.
    ASSERT_TRUE(reg.SetBinaryNumber("Software\\A", "", 7));
    ASSERT_TRUE(reg.SetText("Software\\A", "Comment", "line1\r\nline2"));
    ASSERT_TRUE(reg.SetValue("Software\\A", "empty", RegType::kBinary, {}));

    const auto number = reg.GetValue("software\\a", "");
    ASSERT_TRUE(number);
    EXPECT_EQ(number->type, RegType::kBinary);
    EXPECT_EQ(number->Number(), 7u);
    const auto text = reg.GetValue("SOFTWARE\\A", "COMMENT");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->type, RegType::kSz);
    EXPECT_EQ(text->Text(), "line1\r\nline2");
    // line1\r\nline2 is 12 bytes; the stored text adds its zero, giving 13.
    EXPECT_EQ(text->data.size(), 13u);  // with its terminating zero
    const auto empty = reg.GetValue("Software\\A", "empty");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->data.empty());
    // An empty binary value yields no number.
    EXPECT_FALSE(empty->Number());

    // Overwriting keeps one value; the first spelling of a key's name stays.
    ASSERT_TRUE(reg.SetBinaryNumber("software\\a", "", 9));
    EXPECT_EQ(reg.GetValue("Software\\A", "")->Number(), 9u);
    EXPECT_EQ(reg.EnumSubKey("Software", 0), "A");
    EXPECT_TRUE(reg.DeleteValue("Software\\A", "comment"));
    EXPECT_FALSE(reg.GetValue("Software\\A", "Comment"));

    // A second connection to the same file sees everything.
    Registry again(dir / "sub/reg.sqlite3");
    EXPECT_EQ(again.GetValue("Software\\A", "")->Number(), 9u);
}

TEST(Registry, SubkeysEnumerateInRegistryOrder) {
    TempDir dir;
    Registry reg(dir / "reg.sqlite3");
    // Keys are created out of order, so the enumeration order comes from the store, not from
    // insertion.
    for (const char* name : {"9", "10", "b", "A", "_x", "Z"}) ASSERT_TRUE(reg.CreateKey(std::string("K\\") + name));
    std::vector<std::string> order;
    // EnumSubKey yields nothing past the last index, which ends the loop.
    for (size_t i = 0;; ++i) {
        const auto name = reg.EnumSubKey("K", i);
        if (!name) break;
        order.push_back(*name);
    }
    // Compared upper-cased byte by byte: digits, letters, then "_" (after "Z").
    EXPECT_EQ(order, (std::vector<std::string>{"10", "9", "A", "b", "Z", "_x"}));
    EXPECT_EQ(reg.SubKeyCount("K"), 6u);
    // A missing key counts zero subkeys rather than failing.
    EXPECT_EQ(reg.SubKeyCount("missing"), 0u);
}

TEST(Registry, DeleteTreeRemovesEverythingBelow) {
    TempDir dir;
    Registry reg(dir / "reg.sqlite3");
    // SetText creates the missing keys along the path.
    ASSERT_TRUE(reg.SetText("R\\K\\a\\deep", "v", "1"));
    ASSERT_TRUE(reg.SetText("R\\K\\b", "v", "2"));
    ASSERT_TRUE(reg.SetText("R\\Other", "v", "3"));
    EXPECT_TRUE(reg.DeleteTree("r\\k"));
    EXPECT_FALSE(reg.KeyExists("R\\K"));
    EXPECT_FALSE(reg.GetValue("R\\K\\a\\deep", "v"));
    EXPECT_EQ(reg.GetValue("R\\Other", "v")->Text(), "3");
    EXPECT_TRUE(reg.DeleteTree("R\\K"));  // already gone
    EXPECT_FALSE(reg.DeleteTree(""));     // never the root
}

TEST(Registry, BadNamesAreRefused) {
    TempDir dir;
    Registry reg(dir / "reg.sqlite3");
    // Each refused name breaks one rule: an empty part, a trailing separator, a control character,
    // a 256-byte part, or a zero byte.
    for (const std::string& key : {std::string("A\\\\B"), std::string("A\\"), std::string("A\nB"),
                                  std::string(256, 'x'), std::string("A\\") + std::string(1, '\0')}) {
        EXPECT_FALSE(reg.CreateKey(key)) << key;
        EXPECT_FALSE(reg.SetText(key, "v", "x")) << key;
    }
    // 255 bytes is accepted, while the 256-byte name above is refused.
    EXPECT_TRUE(Registry::IsValidSubKeyName(std::string(255, 'x')));
    EXPECT_FALSE(Registry::IsValidSubKeyName("a\\b"));
    EXPECT_EQ(reg.SubKeyCount(""), 0u);
}

TEST(Registry, TransactionsCommitOrRollBack) {
    TempDir dir;
    Registry reg(dir / "reg.sqlite3");
    {
        // Writes made while the Transaction lives are undone when it is destroyed without Commit.
        Registry::Transaction t(reg);
        ASSERT_TRUE(reg.SetText("T", "a", "1"));
        ASSERT_TRUE(reg.SetText("T", "b", "2"));
    }  // no commit
    EXPECT_FALSE(reg.KeyExists("T"));
    {
        Registry::Transaction t(reg);
        ASSERT_TRUE(reg.SetText("T", "a", "1"));
        ASSERT_TRUE(reg.SetText("T", "b", "2"));
        EXPECT_TRUE(t.Commit());
    }
    // A fresh connection sees the committed values, so the commit reached the file.
    Registry other(dir / "reg.sqlite3");
    EXPECT_EQ(other.GetValue("T", "b")->Text(), "2");
}

TEST(Registry, WritersOnSeveralThreadsAndConnections) {
    TempDir dir;
    Registry shared(dir / "reg.sqlite3");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Odd threads use their own connection and even threads share one, so both kinds of
        // concurrent writer run at once.
        threads.emplace_back([&, t] {
            Registry own(dir / "reg.sqlite3");
            Registry& reg = t % 2 ? own : shared;
            // Each thread fills its own key W\t with values 0 to 24. The results are not checked
            // here, so the totals below show whether writes were lost.
            for (int i = 0; i < 25; ++i) reg.SetBinaryNumber("W\\" + std::to_string(t), std::to_string(i), uint32_t(i));
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(shared.SubKeyCount("W"), 4u);
    // 24 is the last value each thread wrote.
    for (int t = 0; t < 4; ++t) EXPECT_EQ(shared.GetValue("W\\" + std::to_string(t), "24")->Number(), 24u);
}

TEST(Registry, UnusableFileGivesAClosedStore) {
    TempDir dir;
    test::WriteAll(dir / "file", "x");
    // The path runs through a regular file, so no store can be opened there.
    Registry reg(dir / "file/reg.sqlite3");
    EXPECT_FALSE(reg.IsOpen());
    EXPECT_FALSE(reg.SetText("A", "v", "x"));
    EXPECT_FALSE(reg.GetValue("A", "v"));
    // The closed store answers each of these calls with failure or nothing.
    EXPECT_FALSE(reg.EnumSubKey("A", 0));

    // A file that is not a store is left alone and reads as closed.
    const std::string junk(4096, 'j');
    test::WriteAll(dir / "junk.sqlite3", junk);
    Registry damaged(dir / "junk.sqlite3");
    EXPECT_FALSE(damaged.IsOpen());
    EXPECT_FALSE(damaged.SetText("A", "v", "x"));
    // The junk is read back unchanged, so opening neither overwrote nor repaired the file.
    EXPECT_EQ(test::ReadAll(dir / "junk.sqlite3"), junk);
}

}  // namespace
}  // namespace fl::platform
