// The answer format's lookups against well-formed and hostile answers.
#include "portico/TagAnswer.h"

#include <gtest/gtest.h>

namespace fl::portico {
namespace {

// Checks TagAnswer, which reads values out of a service answer made of <name>value</name> tags,
// returning the raw text between an opening tag and the next closing tag of that name, with
// occurrences counted from zero and an empty string for anything not found. An answer object
// splits its text into entries by tag name, and Field looks up a tag inside one entry, so an entry
// without a closing tag is not counted. The answer's size and entry count are capped, and
// LeadingNumber and LowerAscii turn the text read out into numbers and lower-case words.
TEST(TagAnswer, LookupsFollowTheServiceRules) {
    struct Case {
        const char* text;
        const char* name;
        size_t occurrence;
        const char* value;
    };
    const Case cases[] = {
        {"<result>0</result>", "result", 0, "0"},
        {"<a> x </a>", "a", 0, " x "},                      // no trimming
        {"<a>&amp;</a>", "a", 0, "&amp;"},                   // no entity decoding
        {"<a>1</a><a>2</a><a>3</a>", "a", 2, "3"},
        {"<a>1</a><a>2</a>", "a", 2, ""},                    // past the last
        {"<a>1</a", "a", 0, ""},                             // truncated closing tag
        {"<a>1", "a", 0, ""},                                // unterminated
        {"</a><a>", "a", 0, ""},                             // closing before opening
        {"<a></a>", "a", 0, ""},
        {"<b>1</b>", "a", 0, ""},
        {"<a><a>x</a></a>", "a", 0, "<a>x"},                 // nested: up to the first closing tag
        {"<a><a>x</a></a>", "a", 1, ""},
        {"<a>1</a>", "", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TagAnswer::Value(c.text, c.name, c.occurrence), c.value) << c.text;
}

TEST(TagAnswer, EntriesAndTheirFields) {
    const std::string text =
        "<result>0</result><information><no>9</no><comment>a</comment></information>"
        "<information><no>10</no></information><information>broken";
    const TagAnswer answer(text);
    // The third information tag has no closing tag, so only two entries count.
    EXPECT_EQ(answer.Count("information"), 2u);
    EXPECT_EQ(answer.Field("information", 0, "no"), "9");
    EXPECT_EQ(answer.Field("information", 1, "no"), "10");
    // A field absent from its entry gives an empty string, as does an entry index past the end.
    EXPECT_EQ(answer.Field("information", 1, "comment"), "");
    EXPECT_EQ(answer.Field("information", 2, "no"), "");
}

TEST(TagAnswer, BoundsHoldForHugeAndEmptyAnswers) {
    EXPECT_FALSE(TagAnswer("").Usable());
    // One byte over the limit makes the whole answer unusable, and no entries are found in it.
    const std::string huge(TagAnswer::kMaxAnswerBytes + 1, 'x');
    EXPECT_FALSE(TagAnswer(huge).Usable());
    EXPECT_EQ(TagAnswer(huge).Count("x"), 0u);

    std::string many;
    for (int i = 0; i < 1000; ++i) many += "<information><no>1</no></information>";
    // 1000 entries are cut to kMaxEntries.
    EXPECT_EQ(TagAnswer(many).Count("information"), TagAnswer::kMaxEntries);
}

TEST(TagAnswer, NumbersAndCase) {
    EXPECT_EQ(LeadingNumber("10"), 10);
    EXPECT_EQ(LeadingNumber("7abc"), 7);
    EXPECT_EQ(LeadingNumber("abc"), 0);
    // A minus sign is not a digit, so -3 reads as 0.
    EXPECT_EQ(LeadingNumber("-3"), 0);
    // Values beyond nine digits are held at 999999999.
    EXPECT_EQ(LeadingNumber("99999999999999999999"), 999999999);
    EXPECT_EQ(LowerAscii("OK"), "ok");
}

}  // namespace
}  // namespace fl::portico
