// The parameter block's layout, version values, options file, endpoints, the connection
// decision, list titles, address expansion and the web-page addresses.
#include "portico/Connection.h"
#include "portico/InformationStore.h"
#include "portico/ParamBlock.h"
#include "portico/ServiceContext.h"
#include "portico/ServicePages.h"
#include "tests/portico/PorticoTestUtil.h"

#include <gtest/gtest.h>

namespace fl::portico {
namespace {

// Checks the service layer piece by piece against fixed inputs: the C parameter block's byte
// layout, dotted versions turned into eight digits, the options file and the hosts chosen from it,
// the context built from the block and registry, the online decision from interface and route
// tables, list titles and display text, placeholder expansion, and the shop and material page
// addresses. ServiceFixture holds a registry and a block, and its Context builds a ServiceContext
// from both, so registry values must be set before Context is called. The connection probe is set
// through a free function, so the test that replaces it puts the default back with an empty
// function.
TEST(ParamBlock, SixtyFourBitLayout) {
    _ZvParamBlock block{};
    const auto* base = reinterpret_cast<const char*>(&block);
    EXPECT_EQ(reinterpret_cast<const char*>(&block.productCode) - base, 0);
    // productCode is 64 bytes, so productVersion starts at 64; its 68 bytes end at 132, and
    // ownerWindow is padded to 136 for 8-byte pointer alignment.
    EXPECT_EQ(reinterpret_cast<const char*>(&block.productVersion) - base, 64);
    EXPECT_EQ(reinterpret_cast<const char*>(&block.ownerWindow) - base, 136);
    // ownerWindow takes the 8 bytes from 136 to 144, where the callback pointer begins;
    // updateFilePath follows at 152.
    EXPECT_EQ(reinterpret_cast<const char*>(&block.callback) - base, 144);
    EXPECT_EQ(reinterpret_cast<const char*>(&block.updateFilePath) - base, 152);
    // 152 plus the 260-byte path gives 412; the 4-byte reserved field brings the total to 416.
    EXPECT_EQ(reinterpret_cast<const char*>(&block.reserved) - base, 412);
    EXPECT_EQ(sizeof block, 416u);
    EXPECT_EQ(sizeof block.productCode, 64u);
    EXPECT_EQ(sizeof block.productVersion, 68u);
    EXPECT_EQ(sizeof block.updateFilePath, 260u);
}

TEST(Service, EightDigitVersions) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.2.0.3", "01020003"}, {"3.1", "03010000"},   {"", "00000000"},       {"1.0.0.0.9", "01000000"},
        {"12.x.5", "12000500"},  {"2b.3", "02030000"},  {"250.1", "99010000"}, {"1..2", "01000200"},
    };
    // Each dotted part becomes two digits and four parts are written: absent parts are 00, parts
    // past the fourth are dropped, a part keeps only its leading digits ("2b" gives 02, "x" gives
    // 00), an empty part is 00, and 250 is held at 99.
    for (const auto& [dotted, value] : cases) EXPECT_EQ(EightDigitVersion(dotted), value) << dotted;
}

TEST(Service, OptionsFileAndEndpoints) {
    const PorticoOptions options = PorticoOptions::Parse(
        "# deployment\r\n[info]\r\ninfo_newarrivalautoopen = \"1\"\r\n"
        "[Server]\nJapaneseHost = jp.example:8080  # test\nOtherHost=bad host\nOtherHost=second\n");
    // Section and key names match without regard to case, CRLF and LF line ends both work, and the
    // quotes around the value are removed.
    EXPECT_EQ(options.Get("Info", "Info_NewArrivalAutoOpen"), "1");
    // The spaces and the trailing # comment are cut from the value.
    EXPECT_EQ(options.Get("Server", "JapaneseHost"), "jp.example:8080");
    // An absent key gives a value that tests false rather than an empty string.
    EXPECT_FALSE(options.Get("Info", "Missing"));

    const Endpoints jp = Endpoints::Choose(options, StringTable::kJapanese);
    EXPECT_TRUE(jp.japanese);
    EXPECT_EQ(jp.GetInfoAddress(), "http://jp.example:8080/v1.0/?file=GetInfo");
    // No JapaneseWebHost is set, so the web host keeps its default.
    EXPECT_EQ(jp.webHost, Endpoints::kDefaultJapaneseWebHost);
    // The first value wins; one a host cannot be falls back to the default.
    const Endpoints other = Endpoints::Choose(options, StringTable::kEnglish);
    EXPECT_FALSE(other.japanese);
    EXPECT_EQ(other.GetUpdateAddress(), std::string("http://") + Endpoints::kDefaultOtherHost + "/v1.0/?file=GetUpdate");
}

TEST(Service, ContextFromTheBlock) {
    test::ServiceFixture f;
    f.registry.SetText("Software\\Vantrel\\ZvClient\\R204QV", "lkey", "KEY");
    f.registry.SetText("Software\\Vantrel\\ZvClient", "adminid", "ad");
    f.block = test::MakeBlock("R204QV", "1.0 .0.0");
    // The account key and admin id come from two registry keys: one under the product code, one
    // the level above it.
    auto context = f.Context({});
    ASSERT_TRUE(context->Valid());
    EXPECT_EQ(context->AccountKey(), "KEY");
    EXPECT_EQ(context->AdminId(), "ad");
    // No admin password is stored, which gives an empty string rather than an invalid context.
    EXPECT_EQ(context->AdminPass(), "");
    // The space in the block's "1.0 .0.0" does not reach the agent string.
    EXPECT_EQ(context->UserAgent(), "R204QV/1.0.0.0(libportico/1.0.0.0)");

    // Codes that cannot name a registry key, and fields without their zero, are refused.
    for (const std::string& code : {std::string(""), std::string("a\\b")}) {
        f.block = test::MakeBlock(code);
        EXPECT_FALSE(f.Context({})->Valid()) << code;
    }
    f.block = test::MakeBlock();
    // All 68 bytes set to '1' leave productVersion without a terminating zero.
    std::memset(f.block.productVersion, '1', sizeof f.block.productVersion);
    EXPECT_FALSE(f.Context({})->Valid());
}

TEST(Service, ConnectionDecision) {
    const std::vector<InterfaceState> loopbackOnly = {{"lo", true, true, true}};
    // An interface counts only when it is up, is not loopback, has an address and is in the routed
    // list; lo fails the loopback test.
    EXPECT_FALSE(DecideConnected(loopbackOnly, {"lo"}));
    const std::vector<InterfaceState> ethernet = {{"lo", true, true, true}, {"eth0", true, false, true}};
    EXPECT_TRUE(DecideConnected(ethernet, {"eth0"}));
    EXPECT_FALSE(DecideConnected(ethernet, {}));                                      // no route
    EXPECT_FALSE(DecideConnected({{"eth0", false, false, true}}, {"eth0"}));          // down
    EXPECT_FALSE(DecideConnected({{"eth0", true, false, false}}, {"eth0"}));          // no address

    const std::string v4 =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
        "wlan0\t0000A8C0\t00000000\t0000\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
    // Only eth0 is kept: its row has destination 00000000 and flags 0003, while wlan0's row has a
    // nonzero destination and flags 0000.
    EXPECT_EQ(RoutedInterfacesOfIpv4Table(v4), std::vector<std::string>{"eth0"});
    const std::string v6 =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "fe800000000000000000000000000001 00000400 00000001 00000000 00000003 wlan0\n"
        "00000000000000000000000000000001 80 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 00000000 00000002 00000000 80200001 lo\n";
    // Both interfaces come back in the order of their rows; the name is the last column of each
    // row.
    EXPECT_EQ(RoutedInterfacesOfIpv6Table(v6), (std::vector<std::string>{"wlan0", "lo"}));

    // The probe replaces the real check; the empty function at the end restores it so later tests
    // see the real state.
    SetConnectionProbe([] { return true; });
    EXPECT_TRUE(IsConnected());
    SetConnectionProbe([] { return false; });
    EXPECT_FALSE(EnsureConnected());
    SetConnectionProbe({});
}

TEST(Service, ListTitles) {
    const std::pair<std::string, std::string> cases[] = {
        {"abc\r\n\xE2\x94\x80\xE2\x94\x80\r\nTitle\r\nbody", "Title"},
        {"abc\r\n\xE2\x94\x81\r\nThick\r\n", "Thick"},
        {"first\r\nsecond", "first"},
        {"first\r\n\xE2\x94\x80\r\n\r\nbody", "first"},        // empty line after the rule
        {"abc\r\n\xE2\x94\x80\r\nLast", "Last"},                // up to the end
        {"only", "only"},
        {"", ""},
    };
    // When the second line is a rule line of the characters shown, the line after it is the title;
    // otherwise, or when that line is empty, the first line is used.
    for (const auto& [comment, title] : cases) EXPECT_EQ(ListTitleOfComment(comment), title) << comment;
    // Shift-JIS text is read as code page 932.
    EXPECT_EQ(ToDisplayText("\x82\xa0"), "\xE3\x81\x82");
    // Text that is already valid UTF-8 comes back unchanged rather than being read again as code
    // page 932.
    EXPECT_EQ(ToDisplayText("\xE3\x81\x82"), "\xE3\x81\x82");
}

TEST(Service, AddressExpansion) {
    // Each %s is filled in turn with the product code, the eight-digit version and the key.
    EXPECT_EQ(ExpandAddress("http://a/?p=%s&v=%s&k=%s", "P", "01020003", "K"), "http://a/?p=P&v=01020003&k=K");
    // A % not followed by s, as in %20, is left as written.
    EXPECT_EQ(ExpandAddress("http://a/x%20y", "P", "V", "K"), "http://a/x%20y");
    // Only three values exist, so the fourth %s stays literal, and no other % sequence is turned
    // into a formatted value.
    EXPECT_EQ(ExpandAddress("%s%s%s%s%%%d%", "P", "V", "K"), "PVK%s%%d%");
    EXPECT_EQ(ExpandAddress("http://a/", "P", "V", "K"), "http://a/");
    // The scheme check accepts HTTPS in capitals and refuses file and javascript addresses.
    EXPECT_TRUE(IsWebAddress("HTTPS://x"));
    EXPECT_FALSE(IsWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(IsWebAddress("javascript:x"));
}

TEST(Service, WebPageAddresses) {
    test::ServiceFixture f;
    const PorticoOptions options = PorticoOptions::Parse("[Server]\nJapaneseWebHost=jp.web\nOtherWebHost=en.web\n");
    const auto jp = f.Context(options, StringTable::kJapanese);
    // The Japanese shopping page uses action=order; pversion is the dotted version, not the
    // eight-digit one, and licensekey is empty while the registry holds no key.
    EXPECT_EQ(ServicePageAddress(ServicePage::kShopping, *jp),
              "https://jp.web/software/zelkova/v10/redirect/client/?action=order&pcode=R204QV&pversion=1.2.0.3"
              "&licensekey=");
    EXPECT_EQ(ServicePageAddress(ServicePage::kMaterial, *jp),
              "https://jp.web/software/zelkova/v10/redirect/client/?action=sozai&pcode=R204QV&pversion=1.2.0.3"
              "&licensekey=");
    f.registry.SetText("Software\\Vantrel\\ZvClient\\R204QV", "lkey", "K1");
    const auto en = f.Context(options, StringTable::kEnglish);
    // In English the shopping action is shopping and the host comes from OtherWebHost; the key
    // read when Context was called is appended.
    EXPECT_EQ(ServicePageAddress(ServicePage::kShopping, *en),
              "https://en.web/software/zelkova/v10/redirect/client/?action=shopping&pcode=R204QV&pversion=1.2.0.3"
              "&licensekey=K1");
    EXPECT_EQ(ServicePageAddress(ServicePage::kMaterial, *en),
              "https://en.web/software/zelkova/v10/redirect/client/?action=sozai&pcode=R204QV&pversion=1.2.0.3"
              "&licensekey=K1");
    // An address of 512 bytes or more is not opened.
    f.registry.SetText("Software\\Vantrel\\ZvClient\\R204QV", "lkey", std::string(500, 'k'));
    // A 500-byte key alone pushes the address past the limit, so an empty string is returned.
    EXPECT_EQ(ServicePageAddress(ServicePage::kMaterial, *f.Context(options)), "");
}

}  // namespace
}  // namespace fl::portico
