// The order submission: where it connects, the cover check, the order address, and a whole
// submission through a real nginx proxy to a real server.
#include "upload/SubmitOrder.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

#include "imaging/Image24.h"
#include "imaging/JpegImage.h"
#include "tests/upload/UploadPeers.h"

namespace fl {
namespace {

using test::FakeProgress;
using test::PeerReport;

TEST(SubmitOrder, ChoosesDirectOrProxyTarget) {
    struct Case {
        OrderSettings settings;
        OrderTarget target;
    };
    const Case cases[] = {
        {{.useProxy = false, .proxyAddress = "proxy.lan", .proxyPort = 8080, .server = "upload.example", .siteId = "", .hostName = ""},
         {"upload.example", "/netdemand/user", 80}},
        {{.useProxy = true, .proxyAddress = "proxy.lan", .proxyPort = 8080, .server = "upload.example", .siteId = "", .hostName = ""},
         {"proxy.lan", "HTTP://upload.example/netdemand/user", 8080}},
        // The server value goes in as it stands.
        {{.useProxy = true, .proxyAddress = "10.0.0.1", .proxyPort = 3128, .server = " s.example:81 ", .siteId = "", .hostName = ""},
         {"10.0.0.1", "HTTP:// s.example:81 /netdemand/user", 3128}},
    };
    for (const Case& c : cases) {
        const OrderTarget target = OrderSubmission::ChooseTarget(c.settings);
        EXPECT_EQ(target.host, c.target.host);
        EXPECT_EQ(target.path, c.target.path);
        EXPECT_EQ(target.port, c.target.port);
    }
}

// The address is the text between the first "<ORDERURL>" and the first "</ORDERURL>", kept as it
// is: not trimmed, not entity-decoded. Matching is case-sensitive, and nothing is found when the
// text is empty, a tag is missing, or the first closing tag comes before the opening one.
TEST(SubmitOrder, FindsTheOrderAddress) {
    struct Case {
        const char* body;
        std::optional<std::string> address;
    };
    const Case cases[] = {
        {"<ORDERURL>abc</ORDERURL>", "abc"},
        {"x<ORDERURL> http://a/?q=1&amp;b </ORDERURL>y<ORDERURL>z</ORDERURL>", " http://a/?q=1&amp;b "},
        {"<ORDERURL></ORDERURL>", std::nullopt},
        {"</ORDERURL>abc<ORDERURL>", std::nullopt},
        {"</ORDERURL><ORDERURL>abc</ORDERURL>", std::nullopt},  // the first closing tag counts
        {"<ORDERURL>abc", std::nullopt},
        {"abc</ORDERURL>", std::nullopt},
        {"<orderurl>abc</orderurl>", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(OrderSubmission::FindOrderAddress(c.body), c.address) << c.body;
}

TEST(SubmitOrder, OpensOnlyWebAddresses) {
    for (const char* web : {"http://shop.example/order?id=1", "HTTPS://shop.example/", "https://a"})
        EXPECT_TRUE(OrderSubmission::IsWebAddress(web)) << web;
    for (const char* other : {"abc", "/usr/bin/xterm", "file:///etc/passwd", "--help", " http://a", "http://a\nb",
                              "javascript:alert(1)", "http:/a", ""})
        EXPECT_FALSE(OrderSubmission::IsWebAddress(other)) << other;
}

// A JPEG of the given size and density written by our encoder; unit replaces the JFIF
// density unit when it is not 1.
void WriteCover(const std::string& path, int width, int height, int dpi, int unit = 1) {
    Image24 image;
    ASSERT_TRUE(image.Create(width, height));
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(CJpegImage::Encode(image, 90, dpi, dpi, jpeg));
    ASSERT_GT(jpeg.size(), 13u);
    // In a JFIF file, bytes 6 to 10 hold the "JFIF\0" identifier and byte 13 the density unit: 0
    // none, 1 dots per inch, 2 dots per centimetre.
    ASSERT_EQ(std::string(jpeg.begin() + 6, jpeg.begin() + 11), std::string("JFIF\0", 5));
    jpeg[13] = static_cast<uint8_t>(unit);
    test::WriteAll(path, std::string(jpeg.begin(), jpeg.end()));
}

// A JPEG fits only at exactly coverWidth x coverHeight with coverResolution dots per inch. A JPEG
// too short to read fails, while the bitmap and the single-byte file are expected to fit.
TEST(SubmitOrder, ChecksTheCoverImage) {
    const OrderBook book{.formatNumber = 1, .pageCount = 20, .coverResolution = 260, .coverWidth = 40, .coverHeight = 30};
    test::TempDir dir;
    const std::string cover = dir / "0000.jpg";
    struct Case {
        const char* name;
        std::function<void()> write;
        bool fits;
    };
    const Case cases[] = {
        {"the cover sheet at the cover resolution", [&] { WriteCover(cover, 40, 30, 260); }, true},
        {"one pixel wider", [&] { WriteCover(cover, 41, 30, 260); }, false},
        {"one pixel higher", [&] { WriteCover(cover, 40, 31, 260); }, false},
        {"another density", [&] { WriteCover(cover, 40, 30, 259); }, false},
        {"dots per centimetre", [&] { WriteCover(cover, 40, 30, 260, 2); }, false},
        {"no density unit", [&] { WriteCover(cover, 40, 30, 260, 0); }, false},
        {"a JPEG start and nothing more", [&] { test::WriteAll(cover, "\xFF\xD8\xFF"); }, false},
        {"a bitmap", [&] { test::WriteAll(cover, "BM" + std::string(60, '\0')); }, true},
        {"one byte", [&] { test::WriteAll(cover, "\xFF"); }, true},
    };
    // The proxy port has no listener, so a cover that fits gets as far as connecting and fails
    // there.
    OrderSettings settings{.useProxy = true, .proxyAddress = "127.0.0.1", .proxyPort = test::UnusedPort(),
                           .server = "s", .siteId = "1", .hostName = "h"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        EXPECT_EQ(OrderSubmission::CoverImageFits(cover, book), c.fits);
        // A cover that fits goes on to connect, which fails here; one that does not sends nothing.
        const OrderOutcome outcome = SubmitOrder({cover}, settings, book, {});
        EXPECT_FALSE(outcome.Answered());
        if (c.fits) {
            EXPECT_EQ(outcome.result, OrderResult::kUploadFailed);
            EXPECT_EQ(outcome.upload, UploadStatus::kNotConnected);
            EXPECT_EQ(outcome.MessageId(), 6046u);
        } else {
            EXPECT_EQ(outcome.result, OrderResult::kCoverImageWrong);
            EXPECT_EQ(outcome.MessageId(), 6063u);
        }
    }
}

// A whole submission through nginx on loopback to the order server behind it.
class SubmitThroughProxy : public ::testing::Test {
protected:
    // The order peer records each request in a report in server_ and answers with the contents of
    // answer.html. Nginx forwards to it. The pages are a fitting cover, a page ending in CR, LF
    // and two dashes, and a page of 0xFF bytes, and each must arrive unchanged.
    void SetUp() override {
        test::WriteAll(server_ / "answer.html", "");
        ASSERT_TRUE(backend_.Start({"order", "--report", server_.path(), "--body-file", server_ / "answer.html"}));
        ASSERT_TRUE(proxy_.Start(backend_.Port()));
        WriteCover(pages_ / "0000.jpg", book_.coverWidth, book_.coverHeight, book_.coverResolution);
        test::WriteAll(pages_ / "0001.jpg", std::string(9000, '\x01') + "\r\n--");
        test::WriteAll(pages_ / "0002.jpg", std::string(4096, '\xFF'));
        files_ = {pages_ / "0000.jpg", pages_ / "0001.jpg", pages_ / "0002.jpg"};
        // The server text carries the backend's port, so the proxy's absolute-form request reaches
        // the order peer, and hostName is sent as the Host header.
        settings_ = {.useProxy = true, .proxyAddress = "127.0.0.1", .proxyPort = proxy_.Port(),
                     .server = "127.0.0.1:" + std::to_string(backend_.Port()), .siteId = "S77",
                     .hostName = "order.example"};
    }

    // The old report is removed first, so the one read afterwards can only come from this
    // submission.
    OrderOutcome Submit(const std::string& answer, UploadContext context) {
        test::WriteAll(server_ / "answer.html", answer);
        ::unlink((server_ / "report.txt").c_str());
        return SubmitOrder(files_, settings_, book_, context);
    }

    const OrderBook book_{.formatNumber = 7, .pageCount = 20, .coverResolution = 260, .coverWidth = 64, .coverHeight = 48};
    test::TempDir server_;
    test::TempDir pages_;
    test::HttpPeer backend_;
    test::NginxProxy proxy_;
    std::vector<std::string> files_;
    OrderSettings settings_;
};

// One progress step per file (three) and one closed window are expected, and openAddress receives
// the address exactly as found, with "&amp;" left undecoded.
TEST_F(SubmitThroughProxy, OrderPageOpens) {
    std::vector<std::string> opened;
    UploadContext context;
    context.openAddress = [&](const std::string& address) {
        opened.push_back(address);
        return true;
    };
    FakeProgress progress;
    context.createProgress = progress.WindowFactory();
    const OrderOutcome outcome = Submit("<html><ORDERURL>http://127.0.0.1/order?id=7&amp;x=1</ORDERURL></html>", context);
    EXPECT_EQ(outcome.result, OrderResult::kOrderPage);
    EXPECT_TRUE(outcome.Answered());
    EXPECT_EQ(outcome.MessageId(), 0u);
    EXPECT_EQ(outcome.address, "http://127.0.0.1/order?id=7&amp;x=1");
    EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1/order?id=7&amp;x=1"});
    EXPECT_EQ(progress.steps_, 3);
    EXPECT_EQ(progress.windowsClosed_, 1);

    // The proxy got the absolute form; the server behind it got the Host header and every page.
    EXPECT_TRUE(proxy_.Logged("POST HTTP://127.0.0.1:" + std::to_string(backend_.Port()) + "/netdemand/user HTTP/1.1"))
        << proxy_.AccessLog();
    // The proxy logs the absolute form, while the backend sees the origin-form path with HTTP/1.0,
    // the Host and User-Agent headers, four form fields, and one file entry per page.
    PeerReport report;
    ASSERT_TRUE(test::ReadPeerReport(server_.path(), report));
    EXPECT_EQ(report.Value("request_line"), "POST /netdemand/user HTTP/1.0");
    const std::vector<std::string> headers = report.Values("header");
    EXPECT_NE(std::find(headers.begin(), headers.end(), "Host: order.example"), headers.end());
    EXPECT_NE(std::find(headers.begin(), headers.end(), "User-Agent: FoliantEditor1.0"), headers.end());
    EXPECT_EQ(report.Values("field"),
              (std::vector<std::string>{"key upload", "siteid S77", "type stitch-B5Q", "page 20"}));
    const std::vector<std::string> parts = report.Values("file");
    ASSERT_EQ(parts.size(), files_.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        // Each file entry ends, after its last space, with the path where the peer stored that
        // part, and these are compared byte for byte, in order, with the files sent.
        const std::string path = parts[i].substr(parts[i].rfind(' ') + 1);
        EXPECT_TRUE(test::ReadAll(path) == test::ReadAll(files_[i])) << "page " << i;
    }
}

// Each answer reaches the client (Answered is true) but yields no web address: empty, reversed
// tags, no tags, a non-web scheme, or plain text. The result is kNoOrderPage with message 6047,
// and openAddress is never called.
TEST_F(SubmitThroughProxy, AnswersWithoutAUsableAddress) {
    for (const char* answer : {"<ORDERURL></ORDERURL>", "</ORDERURL>http://a<ORDERURL>", "thanks",
                               "<ORDERURL>file:///etc/passwd</ORDERURL>", "<ORDERURL>abc</ORDERURL>"}) {
        SCOPED_TRACE(answer);
        bool opened = false;
        UploadContext context;
        context.openAddress = [&](const std::string&) { return opened = true; };
        const OrderOutcome outcome = Submit(answer, context);
        EXPECT_EQ(outcome.result, OrderResult::kNoOrderPage);
        EXPECT_TRUE(outcome.Answered());
        EXPECT_EQ(outcome.MessageId(), 6047u);
        EXPECT_FALSE(opened);
    }
}

// With no openAddress in the context, the address goes to xdg-open found on PATH. The script
// writes to a temporary file and renames it, so the log is either empty or complete.
TEST_F(SubmitThroughProxy, OpensWithTheDesktopBrowser) {
    // A recording xdg-open first on PATH stands in for the desktop.
    test::TempDir bin;
    const std::string log = bin / "opened";
    test::WriteAll(bin / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > " + test::ShellQuote(log + ".tmp") + " && mv " +
                                         test::ShellQuote(log + ".tmp") + " " + test::ShellQuote(log) + "\n");
    ::chmod((bin / "xdg-open").c_str(), 0755);
    // PATH is put back right after Submit, so later tests run with the usual opener.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.path() + ":" + oldPath).c_str(), 1);
    const OrderOutcome outcome = Submit("<ORDERURL>https://shop.example/o?n=1</ORDERURL>", {});
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(outcome.result, OrderResult::kOrderPage);
    EXPECT_TRUE(outcome.opened);
    // The opener is polled for up to 500 x 10 ms, five seconds, since outcome.opened can be true
    // before the script has written its log.
    for (int i = 0; i < 500 && test::ReadAll(log).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(test::ReadAll(log), "https://shop.example/o?n=1");
}

// Without the backend the proxy answers with a non-200 status, which the client reports as
// kStatusNotOk, the upload as kAnswerFailed, and the outcome as not answered.
TEST_F(SubmitThroughProxy, ServerErrorIsAFailedUpload) {
    // The proxy answers 502 once the server behind it is gone.
    backend_.Stop();
    const OrderOutcome outcome = SubmitOrder(files_, settings_, book_, {});
    EXPECT_EQ(outcome.result, OrderResult::kUploadFailed);
    EXPECT_EQ(outcome.upload, UploadStatus::kAnswerFailed);
    EXPECT_EQ(outcome.answerError, HttpError::kStatusNotOk);
    EXPECT_FALSE(outcome.Answered());
}

}  // namespace
}  // namespace fl
