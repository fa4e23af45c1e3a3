// The progress percentage, the terminal bar and the proxy port rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "upload/Progress.h"
#include "upload/ProxySettings.h"
#include "upload/TerminalProgress.h"

namespace fl {
namespace {

// Each label is the position's share of low..high as a whole percent, truncated: 5 of 0..13 is
// 500/13 = 38.46, shown as 38. A position of 2000000000 must still give 100, although 2000000000 *
// 100 does not fit in an int.
TEST(Progress, PercentLabel) {
    struct Case {
        int position, low, high, label;
    };
    const Case cases[] = {
        {0, 0, 100, 0}, {5, 0, 13, 38}, {13, 0, 13, 100}, {15, 0, 10, 50},  // past the end: modulo 100
        {20, 0, 10, 0}, {7, 7, 7, 0},   {3, 5, 5, 0},                        // an empty range shows 0
        {2000000000, 0, 2000000000, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Progress::PercentLabel(c.position, c.low, c.high), c.label) << c.position << " of " << c.low << ".." << c.high;
}

// Eight steps of one over 0..8 give 12, 25, 37, 50, 62, 75, 87 and 100 (1/8 = 12.5 shows as 12);
// the test looks for five of them in the captured output.
TEST(TerminalProgress, DrawsWhenTheLabelChangesAndCancelsOnce) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    std::atomic<bool> cancel{false};
    {
        // The bar is destroyed at the end of this block, before fclose, so whatever it writes last
        // is already in the memory buffer read below.
        TerminalProgress bar(out, "Sending", &cancel);
        bar.SetRange(0, 8);
        bar.SetStep(1);
        for (int i = 0; i < 8; ++i) bar.StepIt();
        EXPECT_EQ(bar.Position(), 8);
        EXPECT_FALSE(bar.CancelRequested());
        cancel = true;
        EXPECT_TRUE(bar.CancelRequested());
        EXPECT_FALSE(bar.CancelRequested());  // asking clears the flag
    }
    std::fclose(out);
    const std::string drawn(text, size);
    std::free(text);
    EXPECT_EQ(drawn.find("\rSending ["), 0u);
    for (const char* label : {" 12%", " 25%", " 50%", " 87%", "100%"}) EXPECT_NE(drawn.find(label), std::string::npos) << label;
    EXPECT_TRUE(drawn.ends_with("100%\n"));
}

// ValidatePort trims spaces, tabs and line ends, then accepts only digits worth at most 65535; a
// 20-digit number still counts as too large. NormalisePortText gives the trimmed text when valid
// and 80 otherwise.
TEST(ProxyRules, PortTexts) {
    struct Case {
        const char* text;
        int check;
        const char* normalised;
    };
    const Case cases[] = {
        {" 8080 ", kPortValid, "8080"}, {"\t443\r\n", kPortValid, "443"}, {"65535", kPortValid, "65535"},
        {"", kPortEmpty, "80"},         {"   ", kPortEmpty, "80"},         {"80a", kPortNotDecimal, "80"},
        {"-1", kPortNotDecimal, "80"},  {"8 0", kPortNotDecimal, "80"},    {"70000", kPortTooLarge, "80"},
        {"65536", kPortTooLarge, "80"}, {"99999999999999999999", kPortTooLarge, "80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProxyRules::ValidatePort(c.text), c.check) << c.text;
        EXPECT_EQ(ProxyRules::NormalisePortText(c.text), c.normalised) << c.text;
    }
    // A nonzero stored flag, here 2, turns the proxy on; the address is trimmed and the invalid
    // port falls back to 80.
    const ProxySettings stored = ProxyRules::FromStored(2, "  proxy.lan\t", "70000");
    EXPECT_TRUE(stored.useProxy);
    EXPECT_EQ(stored.address, "proxy.lan");
    EXPECT_EQ(stored.portText, "80");
    EXPECT_FALSE(ProxyRules::FromStored(0, "", "").useProxy);
}

}  // namespace
}  // namespace fl
