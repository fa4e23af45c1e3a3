// The information service against the stand-in service: the request body, storing new
// announcements once, content downloads into the data folder, the purge, hostile answers,
// and the store's options and flags.
#include "portico/Connection.h"
#include "portico/InformationRequest.h"
#include "portico/InformationStore.h"
#include "portico/TagAnswer.h"
#include "tests/portico/PorticoTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace fl::portico {
namespace {

using test::PeerRoute;

// The path and query of the information request; it keys the route and is compared with the logged
// request path.
const std::string kInfoPath = "/v1.0/?file=GetInfo";

std::string Entry(const std::string& no, const std::string& edate, const std::string& comment = "text",
                  const std::string& extra = "") {
    return "<information><no>" + no + "</no><sdate>2026/12/01</sdate><edate>" + edate +
           "</edate><type>News</type><comment>" + comment + "</comment><url>http://example.com/" + no + "</url>" +
           extra + "</information>";
}

// The local date shifted by whole days of 86400 seconds, in the end-date format: DateText(0) is
// today and DateText(-3) is three days ago.
std::string DateText(int daysFromToday) {
    std::time_t t = std::time(nullptr) + daysFromToday * 86400;
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y/%m/%d", &local);
    return text;
}

class Information : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("no_proxy", "*", 1);
        // The connection probe is forced to report online, so fetches do not depend on the
        // machine's network.
        SetConnectionProbe([] { return true; });
        ASSERT_TRUE(peer.Start());
        context = f.Context(test::OptionsFor(peer));
        ASSERT_TRUE(context->Valid());
        // The store reads the same registry and options that the context uses, so what
        // GetInformation stores is visible here.
        store = std::make_unique<InformationStore>(f.registry, "R204QV", context->Options());
    }
    // Clears the probe installed in SetUp and in the tests that change it.
    void TearDown() override { SetConnectionProbe({}); }

    // The information route is set last, so it replaces any entry for kInfoPath in more.
    void Answer(const std::string& body, std::map<std::string, PeerRoute> more = {}) {
        more[kInfoPath] = PeerRoute{200, body};
        peer.SetRoutes(more);
    }
    // The tests expect 0 when the fetch stored something, and 200 when it stored nothing, was
    // refused or was never sent.
    int Fetch() { return GetInformation(*context, content()); }
    std::string content() const { return f.dir / "data/content"; }
    // The stored numbers in the store's own index order, the order that Read and MarkRead use.
    std::vector<std::string> Numbers() {
        std::vector<std::string> out;
        for (size_t i = 0; i < store->Count(); ++i) out.push_back(*store->NumberAt(i));
        return out;
    }

    test::ServicePeer peer;
    test::ServiceFixture f;
    std::unique_ptr<ServiceContext> context;
    std::unique_ptr<InformationStore> store;
};

TEST_F(Information, NewAnnouncementsAreStoredAndCounted) {
    f.registry.SetText("Software\\Vantrel\\ZvClient\\R204QV", "lkey", "L1");
    f.registry.SetText("Software\\Vantrel\\ZvClient", "adminpass", "pw");
    // The context is rebuilt after the registry values are set, so the request carries lkey and
    // adminpass.
    context = f.Context(test::OptionsFor(peer));
    Answer("<result>0</result>" + Entry("9", DateText(30), "nine") + Entry("10", DateText(30), "ten"));
    EXPECT_EQ(Fetch(), 0);

    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, kInfoPath);
    EXPECT_EQ(requests[0].body, "pcode=R204QV&pvers=01020003&lkey=L1&no=0&adminid=&adminpass=pw");
    EXPECT_EQ(requests[0].headers.at("User-Agent"), "R204QV/1.2.0.3(libportico/1.0.0.0)");

    // The registry's order of the subkey names: "10" before "9".
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"10", "9"}));
    // The highest number is compared as a number: 10 beats 9 even though it is listed first.
    EXPECT_EQ(store->HighestNumber(), 10u);
    const auto ten = store->Read(0);
    ASSERT_TRUE(ten);
    EXPECT_EQ(ten->number, "10");
    EXPECT_EQ(ten->comment, "ten");
    EXPECT_EQ(ten->type, "News");
    EXPECT_EQ(ten->startDate, "2026/12/01");
    EXPECT_EQ(ten->url, "http://example.com/10");
    EXPECT_TRUE(ten->contentPath.empty());
    EXPECT_FALSE(ten->read);
    // Index 2 is past the two stored entries and yields nothing.
    EXPECT_FALSE(store->Read(2));

    // The next request asks above the highest number.
    Answer("<result>0</result>");
    // An answer with no entries returns 200, and the request's no field carries the highest stored
    // number.
    EXPECT_EQ(Fetch(), 200);
    EXPECT_EQ(test::FormFields(peer.Requests().back().body).at("no"), "10");
}

TEST_F(Information, AnAnnouncementIsStoredOnceAndNeverUpdated) {
    Answer("<result>0</result>" + Entry("5", DateText(30), "first"));
    ASSERT_EQ(Fetch(), 0);
    Answer("<result>0</result>" + Entry("5", DateText(30), "changed"));
    ASSERT_EQ(Fetch(), 0);
    EXPECT_EQ(store->Count(), 1u);
    // The second answer for number 5 is ignored, so the first comment stays.
    EXPECT_EQ(store->Read(0)->comment, "first");
}

TEST_F(Information, PurgeDeletesReadAndExpiredOnes) {
    const std::string extra = "<contentsurl>" + peer.Url("/content.gif") + "</contentsurl>";
    Answer("<result>0</result>" + Entry("1", DateText(0), "today") + Entry("2", DateText(1), "tomorrow") +
               Entry("3", "someday", "no date") + Entry("4", DateText(30), "read", extra) + Entry("5", DateText(-3)),
           {{"/content.gif", PeerRoute{200, "GIF89a"}}});
    // Storing purges at once: today's, the undated and the past one go, unread ones stay.
    ASSERT_EQ(Fetch(), 0);
    // Of entries 1 to 5, only 2 (ending tomorrow) and 4 (ending in 30 days) survive, so index 1 is
    // number 4, whose content was downloaded.
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"2", "4"}));
    const std::string file = store->Read(1)->contentPath;
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(test::ReadAll(file), "GIF89a");

    // Read ones go at the next fetch, with their content file.
    store->MarkRead(1);
    // The read flag is visible through Read as soon as MarkRead returns.
    EXPECT_TRUE(store->Read(1)->read);
    Answer("<result>0</result>" + Entry("6", DateText(30)));
    ASSERT_EQ(Fetch(), 0);
    // Storing entry 6 triggers the purge: the read entry 4 goes and the unread entry 2 stays.
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"2", "6"}));
    struct stat st{};
    // The failing stat shows that the content file of the purged entry was deleted along with it.
    EXPECT_NE(::stat(file.c_str(), &st), 0);
}

TEST_F(Information, ContentGoesIntoTheDataFolderUnderItsOwnName) {
    // The address has dot segments, yet only the route at /etc/evil.gif can answer "data", so the
    // request arrives without them; the local file name must still not follow the address.
    const std::string extra = "<contentsurl>" + peer.Url("/../../etc/evil.gif") + "</contentsurl>";
    Answer("<result>0</result>" + Entry("1", DateText(30), "x", extra) +
               Entry("2", DateText(30), "y", "<contentsurl>" + peer.Url("/missing") + "</contentsurl>"),
           {{"/etc/evil.gif", PeerRoute{200, "data"}}});
    ASSERT_EQ(Fetch(), 0);
    const std::string path = store->Read(0)->contentPath;
    // The file must sit directly inside the content folder with a VT prefix, and no further slash
    // may follow the folder prefix.
    ASSERT_TRUE(path.starts_with(content() + "/VT")) << path;
    EXPECT_EQ(path.find('/', content().size() + 1), std::string::npos);
    EXPECT_EQ(test::ReadAll(path), "data");
    // A failed download leaves no file and no "curl".
    EXPECT_TRUE(store->Read(1)->contentPath.empty());
    std::string listing;
    test::RunCommand("ls " + test::ShellQuote(content()) + " | wc -l", &listing);
    // Exactly one entry is in the folder: the first entry's file, with nothing left behind by the
    // failed second download.
    EXPECT_EQ(listing, "1\n");
}

TEST_F(Information, AnswersThatStoreNothing) {
    Answer("<result>0</result>" + Entry("1", DateText(30)));
    ASSERT_EQ(Fetch(), 0);
    store->MarkRead(0);  // would be purged by a fetch that stores something
    const std::string cases[] = {
        "<result>0</result>",                                  // no announcement: nothing deleted
        "<result>1</result>" + Entry("2", DateText(30)),       // not "0"
        "",                                                    // empty
        "<result>0</result><information><no>3</no>",           // unterminated entry
        "<result>0",                                           // truncated
    };
    // Each answer returns 200 and leaves number 1 in place even though it is read, so none of
    // these answers reached the purge.
    for (const std::string& answer : cases) {
        Answer(answer);
        EXPECT_EQ(Fetch(), 200) << answer;
        EXPECT_EQ(Numbers(), std::vector<std::string>{"1"}) << answer;
    }
    // The service not answering 200 stores nothing either.
    peer.SetRoutes({{kInfoPath, PeerRoute{500, "<result>0</result>" + Entry("7", DateText(30))}}});
    // The 500 answer carries a valid entry 7, which is still not stored.
    EXPECT_EQ(Fetch(), 200);
    EXPECT_EQ(store->Count(), 1u);
}

TEST_F(Information, HostileAnswersAreRefusedPieceByPiece) {
    std::string many = "<result>0</result>";
    // 300 distinct entries numbered 1000 to 1299, more than one answer may store.
    for (int i = 0; i < 300; ++i) many += Entry(std::to_string(1000 + i), DateText(30));
    Answer("<result>0</result>" + Entry("a\\b", DateText(30)) + Entry("", DateText(30)) +
           Entry(std::string(300, '9'), DateText(30)) + Entry("<no>x", DateText(30)) + Entry("8", DateText(30)));
    EXPECT_EQ(Fetch(), 0);
    // Only numbers that can name one key are stored ("<no>x" is the text up to the first closing tag).
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"8", "<no>x"}));
    // "<no>x" is not numeric, so it does not raise the highest number.
    EXPECT_EQ(store->HighestNumber(), 8u);

    Answer(many);
    EXPECT_EQ(Fetch(), 0);
    // Only TagAnswer::kMaxEntries of the 300 are stored, on top of the two kept from before.
    EXPECT_EQ(store->Count(), 2 + TagAnswer::kMaxEntries);

    // An answer above the size limit is refused whole.
    peer.SetRoutes({{kInfoPath, PeerRoute{200, Entry("77", DateText(30)), 20000}}});
    // Entry 77 repeated 20000 times exceeds the size limit, so nothing is stored and the fetch
    // reports 200.
    EXPECT_EQ(Fetch(), 200);
    EXPECT_EQ(store->Count(), 2 + TagAnswer::kMaxEntries);
}

TEST_F(Information, OfflineOrSwitchedOffFetchesNothing) {
    Answer("<result>0</result>" + Entry("1", DateText(30)));
    SetConnectionProbe([] { return false; });
    // Offline, the fetch reports 200.
    EXPECT_EQ(Fetch(), 200);
    SetConnectionProbe([] { return true; });
    store->SetAutoFetchOption(false);
    EXPECT_EQ(Fetch(), 200);
    // Neither the offline fetch nor the switched-off one reached the peer.
    EXPECT_TRUE(peer.Requests().empty());
    store->SetAutoFetchOption(true);
    // With the option on again, the waiting answer is fetched and stored.
    EXPECT_EQ(Fetch(), 0);
}

TEST_F(Information, OptionsAndTheirDefaults) {
    EXPECT_FALSE(store->NewArrivalOption());  // the options file says nothing
    EXPECT_TRUE(store->AutoFetchOption());
    EXPECT_TRUE(store->ListVisibleOption());
    InformationStore fromFile(f.registry, "R204QV", test::OptionsFor(peer, "[Info]\nInfo_NewArrivalAutoOpen=1\n"));
    EXPECT_TRUE(fromFile.NewArrivalOption());
    fromFile.SetNewArrivalOption(false);
    EXPECT_FALSE(fromFile.NewArrivalOption());  // the stored value wins over the file
    store->SetListVisibleOption(false);
    EXPECT_FALSE(store->ListVisibleOption());
    // After the setters, the store's registry key holds value de as four bytes of binary data.
    const auto value = f.registry.GetValue(store->Key(), "de");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, platform::RegType::kBinary);
    EXPECT_EQ(value->data.size(), 4u);
}

TEST_F(Information, OpenAddressExpandsOpensWebAddressesAndMarksRead) {
    Answer("<result>0</result>" + Entry("1", DateText(30)) + Entry("2", DateText(30)));
    ASSERT_EQ(Fetch(), 0);
    std::vector<std::string> opened;
    auto open = [&](const std::string& a) { opened.push_back(a); };
    // With no template, the entry's own address is opened and returned.
    EXPECT_EQ(store->OpenAddress(0, std::nullopt, open, "R204QV", "01020003", "K"), "http://example.com/1");
    EXPECT_EQ(store->OpenAddress(1, std::string("http://x/?p=%s&v=%s"), open, "R204QV", "01020003", "K"),
              "http://x/?p=R204QV&v=01020003");
    // A file address is refused: the result is empty and nothing is opened, so only two addresses
    // reached open.
    EXPECT_EQ(store->OpenAddress(1, std::string("file:///etc/passwd"), open, "P", "V", "K"), "");
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(store->Read(0)->read);
    // Entry 1 was marked read by the second call, before the refused third one.
    EXPECT_TRUE(store->Read(1)->read);
}

TEST(EndDate, MidnightOfTheDate) {
    // Refused here: empty text, a month or day of one digit, month 13 and a year that is not
    // digits.
    EXPECT_FALSE(EndDateMidnight(""));
    EXPECT_FALSE(EndDateMidnight("2026/1/1"));
    EXPECT_FALSE(EndDateMidnight("2026/13/01"));
    EXPECT_FALSE(EndDateMidnight("abcd/01/01"));
    const auto t = EndDateMidnight("2026-12-24 and more");  // the separators are not examined
    ASSERT_TRUE(t);
    std::tm local{};
    localtime_r(&*t, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026, at local
    // midnight.
    EXPECT_EQ(local.tm_year, 126);
    EXPECT_EQ(local.tm_mon, 11);
    EXPECT_EQ(local.tm_mday, 24);
    EXPECT_EQ(local.tm_hour, 0);
    EXPECT_EQ(local.tm_min, 0);
}

}  // namespace
}  // namespace fl::portico
