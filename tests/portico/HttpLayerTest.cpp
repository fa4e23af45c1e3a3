// The HTTP layer against the stand-in service on loopback: piece sizes and progress calls,
// status codes, cancelling, the exact request headers, verified TLS, and its bounds.
#include "portico/VtInternet.h"
#include "tests/portico/ServicePeer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace fl::portico {
namespace {

using test::PeerRoute;
using test::ServicePeer;

// Records what the layer tells it; cancels at the Nth progress call when asked to.
struct Recorder final : ProgressListener {
    // Set once by Begin with the announced total; it stays empty when Begin is never called, which
    // the refusal tests check with EXPECT_FALSE.
    std::optional<uint64_t> begin;
    std::vector<uint64_t> progress;
    std::optional<uint64_t> end;
    // Every code passed to Failed, in call order, so a test can check that exactly one failure was
    // reported.
    std::vector<int> failed;
    // Zero means never cancel; N makes the Nth Progress call return false.
    size_t cancelAt = 0;

    void Begin(uint64_t total) override { begin = total; }
    bool Progress(uint64_t received) override {
        progress.push_back(received);
        // With cancelAt 3 the calls see sizes 1, 2 and 3, so the first two return true and the
        // third returns false, which stops the read after exactly three pieces.
        return cancelAt == 0 || progress.size() < cancelAt;
    }
    void End(uint64_t received) override { end = received; }
    void Failed(int code) override { failed.push_back(code); }
};

class HttpLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // The peer is on loopback; no proxy of the environment may stand between.
        setenv("no_proxy", "*", 1);
        // Each test gets a freshly started peer whose routes are empty until the test sets them,
        // so an unrouted path such as /missing answers 404.
        ASSERT_TRUE(peer.Start());
    }
    // The code raised by a GET of path into text (0 when none).
    int GetCode(const std::string& path, Recorder* recorder = nullptr, std::string* text = nullptr) {
        TextSink sink;
        try {
            // A fresh CVtInternet serves each call; this helper learns of a failure only through
            // the caught CVtException, whose code and text replace the sink's text.
            CVtInternet().HttpGetToText(peer.Url(path), sink, recorder);
        } catch (const CVtException& e) {
            if (text) *text = e.Text();
            return e.Code();
        }
        if (text) *text = sink.Text();
        // Zero means the GET completed without an exception.
        return 0;
    }
    ServicePeer peer;
};

TEST_F(HttpLayer, PieceSizeRule) {
    // Pairs of announced length and expected piece. Up to 1024 bytes, including 0 for an unknown
    // length, the piece is 1024. From 1025 to 10239 it is a hundredth rounded down: 5000 gives 50
    // and 10239 gives 102. At 10240 or more it is a fixed 10240.
    const std::pair<uint64_t, size_t> cases[] = {{0, 1024},  {1000, 1024}, {1024, 1024},   {1025, 10},
                                                 {5000, 50}, {10239, 102}, {10240, 10240}, {1u << 30, 10240}};
    for (const auto& [length, piece] : cases) EXPECT_EQ(CVtInternet::PieceSize(length), piece) << length;
}

TEST_F(HttpLayer, KnownLengthIsReadInPiecesOfAHundredth) {
    // Ten bytes repeated 500 times make a 5000-byte body with a known length, so each piece is
    // 5000 / 100 = 50 bytes.
    peer.SetRoutes({{"/five", PeerRoute{200, "0123456789", 500}}});
    Recorder r;
    std::string text;
    ASSERT_EQ(GetCode("/five", &r, &text), 0);
    EXPECT_EQ(text.size(), 5000u);
    EXPECT_EQ(r.begin, 5000u);
    ASSERT_EQ(r.progress.size(), 100u);
    // Progress reports the running total, not the piece size: 50, 100, and so on up to 5000.
    for (size_t i = 0; i < r.progress.size(); ++i) EXPECT_EQ(r.progress[i], (i + 1) * 50);
    EXPECT_EQ(r.end, 5000u);
    EXPECT_TRUE(r.failed.empty());
}

TEST_F(HttpLayer, UnknownLengthIsReadInPiecesOf1024) {
    PeerRoute route{200, "abcdefghij", 300};
    // The peer sends no length, so Begin sees 0 and the 1024-byte rule applies.
    route.length = false;
    peer.SetRoutes({{"/nolength", route}});
    Recorder r;
    std::string text;
    ASSERT_EQ(GetCode("/nolength", &r, &text), 0);
    EXPECT_EQ(text.size(), 3000u);
    EXPECT_EQ(r.begin, 0u);
    // 3000 bytes in 1024-byte pieces give two full pieces and a last one of 952 bytes; each call
    // carries the running total.
    EXPECT_EQ(r.progress, (std::vector<uint64_t>{1024, 2048, 3000}));
}

TEST_F(HttpLayer, StatusCodes) {
    peer.SetRoutes({{"/moved", PeerRoute{302, "elsewhere"}}, {"/error", PeerRoute{500, "x"}}, {"/ok", PeerRoute{200, ""}}});
    struct Case {
        const char* path;
        int code;
        const char* text;
    };
    // A 302 is not followed and counts as a refused request, as a 500 does; only 404 has its own
    // code, and the exception text is the status number.
    const Case cases[] = {{"/moved", kVtRequest, "302"}, {"/missing", kVtNotFound, "404"},
                          {"/error", kVtRequest, "500"}, {"/ok", 0, ""}};
    for (const Case& c : cases) {
        Recorder r;
        std::string text;
        EXPECT_EQ(GetCode(c.path, &r, &text), c.code) << c.path;
        EXPECT_EQ(text, c.text) << c.path;
        if (c.code != 0) {
            EXPECT_FALSE(r.begin) << c.path;  // nothing is read of a refused answer
            EXPECT_EQ(r.failed, std::vector<int>{c.code}) << c.path;
        } else {
            // The empty 200 answer still calls Begin and End, both with 0.
            EXPECT_EQ(r.begin, 0u);
            EXPECT_EQ(r.end, 0u);
        }
    }
}

TEST_F(HttpLayer, ListenerCancels) {
    peer.SetRoutes({{"/five", PeerRoute{200, "0123456789", 500}}});
    Recorder r;
    r.cancelAt = 3;
    // The cancel surfaces as its own code rather than as a success.
    EXPECT_EQ(GetCode("/five", &r), kVtCancelled);
    EXPECT_EQ(r.progress.size(), 3u);
    EXPECT_TRUE(r.failed.empty());  // a cancel is not a failure
    EXPECT_FALSE(r.end);
}

TEST_F(HttpLayer, PostSendsTheExactHeadersAndBody) {
    peer.SetRoutes({{"/v1.0/?file=GetInfo", PeerRoute{200, "<result>0</result>"}}});
    // The agent name is set on the class, not on one instance, so it carries into later tests and
    // is put back at the end.
    CVtInternet::SetAgentName("R204QV/1.2.0.3(libportico/1.0.0.0)");
    TextSink sink;
    CVtInternet().HttpPostForm(peer.Url("/v1.0/?file=GetInfo"), sink, "pcode=R204QV&no=0", nullptr);
    EXPECT_EQ(sink.Text(), "<result>0</result>");
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "pcode=R204QV&no=0");
    EXPECT_EQ(requests[0].headers.at("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].headers.at("User-Agent"), "R204QV/1.2.0.3(libportico/1.0.0.0)");
    // The Referer is the bare host without the port, and no Accept header is sent at all.
    EXPECT_EQ(requests[0].headers.at("Referer"), "127.0.0.1");
    EXPECT_EQ(requests[0].headers.count("Accept"), 0u);
    CVtInternet::SetAgentName("CVtInternet");
}

TEST_F(HttpLayer, FileSinkAndItsLimit) {
    peer.SetRoutes({{"/file", PeerRoute{200, "0123456789", 100}}});
    test::TempDir dir;
    // The old contents are shorter than the 1000-byte answer, so a size of exactly 1000 shows they
    // were replaced rather than appended to.
    test::WriteAll(dir / "f", "old contents that are longer than nothing");
    FileSink sink(10000);
    ASSERT_TRUE(sink.Open(dir / "f"));
    CVtInternet().HttpGetToFile(peer.Url("/file"), sink, nullptr);
    ASSERT_TRUE(sink.Close());
    EXPECT_EQ(test::ReadAll(dir / "f").size(), 1000u);

    // A limit one byte below the 1000-byte answer must be refused with kVtBadAnswer.
    FileSink small(999);
    ASSERT_TRUE(small.Open(dir / "f"));
    try {
        CVtInternet().HttpGetToFile(peer.Url("/file"), small, nullptr);
        ADD_FAILURE() << "an answer above the limit was taken";
    } catch (const CVtException& e) {
        EXPECT_EQ(e.Code(), kVtBadAnswer);
    }
    // A text sink capped at 10 bytes never grows past its cap, even though the read fails.
    TextSink text(10);
    EXPECT_THROW(CVtInternet().HttpGetToText(peer.Url("/file"), text, nullptr), CVtInternetException);
    EXPECT_LE(text.Size(), 10u);
}

TEST_F(HttpLayer, AddressesAndUnreachableServers) {
    const int port = peer.Port();
    // Stopping the peer frees its port, so the first case reaches a closed port and must fail to
    // connect.
    peer.Stop();
    struct Case {
        std::string address;
        int code;
    };
    // The other cases must be refused as bad addresses: text that is not an address, the ftp and
    // file schemes, an empty string and a host of 3000 characters.
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(port) + "/", kVtConnect},
        {"not an address", kVtBadAddress},
        {"ftp://127.0.0.1/x", kVtBadAddress},
        {"file:///etc/passwd", kVtBadAddress},
        {"", kVtBadAddress},
        {"http://" + std::string(3000, 'a') + "/", kVtBadAddress},
    };
    for (const Case& c : cases) {
        TextSink sink;
        try {
            CVtInternet().HttpGetToText(c.address, sink, nullptr);
            ADD_FAILURE() << c.address;
        } catch (const CVtInternetException& e) {
            EXPECT_EQ(e.Code(), c.code) << c.address;
        }
    }
}

TEST(HttpLayerTls, SelfSignedCertificateIsRefused) {
    setenv("no_proxy", "*", 1);
    ServicePeer peer;
    // Start(true) serves HTTPS with a fresh self-signed certificate, which the layer must not
    // accept.
    ASSERT_TRUE(peer.Start(true));
    peer.SetRoutes({{"/x", PeerRoute{200, "forged"}}});
    TextSink sink;
    Recorder r;
    try {
        CVtInternet().HttpGetToText(peer.Url("/x"), sink, &r);
        ADD_FAILURE() << "a self-signed certificate was accepted";
    } catch (const CVtInternetException& e) {
        // The refusal is reported as kVtRequest, and none of the sink, Begin or the peer's log
        // sees anything.
        EXPECT_EQ(e.Code(), kVtRequest);
    }
    EXPECT_EQ(sink.Text(), "");
    EXPECT_FALSE(r.begin);
    EXPECT_TRUE(peer.Requests().empty());
}

}  // namespace
}  // namespace fl::portico
