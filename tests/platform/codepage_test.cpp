#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace fl::platform {
namespace {

TEST(Codepage, LeadBytes) {
    struct Case { unsigned char b; bool lead; };
    const Case cases[] = {
        {0x00, false}, {0x41, false}, {0x7F, false}, {0x80, false}, {0x81, true}, {0x9F, true},
        {0xA0, false}, {0xA1, false},  // half-width katakana "｡" is one byte
        {0xB1, false}, {0xDF, false}, {0xE0, true}, {0xEF, true}, {0xFC, true}, {0xFD, false},
        {0xFF, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsLeadByte(c.b), c.lead) << std::hex << int(c.b);
}

TEST(Codepage, RoundTripsJapanese) {
    const std::string utf8 = "ＭＳ ゴシック 写真集 ｱｲｳ ①";
    auto sjis = Utf8ToCp932(utf8);
    ASSERT_TRUE(sjis);
    EXPECT_EQ(sjis->substr(0, 13), "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e");
    auto back = Cp932ToUtf8(*sjis);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, utf8);
}

TEST(Codepage, InvalidInput) {
    EXPECT_FALSE(Cp932ToUtf8("A\x81"));          // lead byte without its second byte
    EXPECT_FALSE(Utf8ToCp932("\xF0\x9F\x98\x80"));  // an emoji has no CP932 form
    EXPECT_FALSE(Utf8ToCp932("\xC3"));
    EXPECT_EQ(Cp932ToUtf8Lossy("A\x81"), "A?");
    EXPECT_EQ(Utf8ToCp932Lossy("a\xF0\x9F\x98\x80z"), "a?z");
}

TEST(Codepage, CharacterBoundaries) {
    const std::string s = "A\x83\x41\xB1\x83";  // A, katakana "ア" (trail byte 'A'), half-width ｱ, dangling lead
    EXPECT_EQ(CharLengthAt(s, 0), 1u);
    EXPECT_EQ(CharLengthAt(s, 1), 2u);
    EXPECT_EQ(CharLengthAt(s, 3), 1u);
    EXPECT_EQ(CharLengthAt(s, 4), 1u);
    EXPECT_EQ(TruncateToCharBoundary(s, 2), 1u);  // never splits "ア"
    EXPECT_EQ(TruncateToCharBoundary(s, 3), 3u);
    EXPECT_EQ(TruncateToCharBoundary(s, 10), s.size());
}

}  // namespace
}  // namespace fl::platform
