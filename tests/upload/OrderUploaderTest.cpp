// The order request against a real HTTP server on loopback, judged by Python's email package:
// the head byte for byte, the exact Content-Length, the four fields and every page intact.
#include "upload/OrderUploader.h"

#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/stat.h>

#include "tests/upload/UploadPeers.h"

namespace fl {
namespace {

using test::FakeProgress;
using test::FakeQuestions;
using test::HttpPeer;
using test::PeerReport;

// The bytes are fixed by the seed, so every page differs from the others yet each run sends the
// same data.
std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// An order server with its report folder and answer.
struct OrderServer {
    test::TempDir dir;
    HttpPeer peer;
    // Writes the answer page into the report folder, then starts the peer in "order" mode. The
    // peer writes head.bin, body.bin and its report into that folder and serves the page as its
    // answer.
    bool Start(const std::string& answerBody = "<html><ORDERURL>http://127.0.0.1/order?no=1</ORDERURL></html>") {
        test::WriteAll(dir / "answer.html", answerBody);
        return peer.Start({"order", "--report", dir.path(), "--body-file", dir / "answer.html"});
    }
};

// Only createProgress is set, so questions and dialUp keep their defaults.
UploadContext ContextWith(FakeProgress& progress) {
    UploadContext context;
    context.createProgress = progress.WindowFactory();
    return context;
}

TEST(OrderUploader, RequestArrivesExactAndWhole) {
    OrderServer server;
    ASSERT_TRUE(server.Start());
    test::TempDir pages;
    // Sizes around the 4096-byte pieces; one name in upper case.
    const std::vector<std::pair<std::string, size_t>> pageFiles = {
        {"0000.jpg", 20000}, {"0001.jpg", 1},    {"0002.jpg", 4095}, {"0003.JPG", 4096}, {"0004.jpg", 4097},
        {"0005.jpg", 8192},  {"0006.jpg", 100},  {"0007.jpg", 3000}, {"0008.jpg", 12289}, {"0009.jpg", 7},
        {"0010.jpg", 65536}, {"0011.jpg", 5000}, {"0012.jpg", 4096},
    };
    std::vector<std::string> files;
    std::vector<std::string> contents;
    for (size_t i = 0; i < pageFiles.size(); ++i) {
        files.push_back(pages / pageFiles[i].first);
        contents.push_back(RandomBytes(pageFiles[i].second, static_cast<unsigned>(i)));
        test::WriteAll(files.back(), contents.back());
    }
    // formatNumber 0 and pageCount 12 are what yield the "type stitch-A4S" and "page 12" fields
    // asserted below.
    const OrderBook book{.formatNumber = 0, .pageCount = 12, .coverResolution = 260, .coverWidth = 0, .coverHeight = 0};

    FakeProgress progress;
    OrderUploader uploader("127.0.0.1", "/netdemand/user", server.peer.Port());
    // The counter never connects. Its ComputeContentLength result must equal the Content-Length
    // the real uploader announces in its head.
    OrderUploader counter("127.0.0.1", "/", 1);
    const int64_t length = counter.ComputeContentLength("S0123", files, book);
    ASSERT_EQ(uploader.Send("shop.example", "S0123", files, book, ContextWith(progress)), UploadStatus::kAnswered);
    ASSERT_NE(uploader.Response(), nullptr);
    EXPECT_STREQ(uploader.Response(), "<html><ORDERURL>http://127.0.0.1/order?no=1</ORDERURL></html>");

    PeerReport report;
    ASSERT_TRUE(test::ReadPeerReport(server.dir.path(), report));
    EXPECT_EQ(test::ReadAll(server.dir / "head.bin"),
              "POST /netdemand/user HTTP/1.1\r\n"
              "Content-Type: multipart/form-data; boundary=---------------------------BOUNDARY\r\n"
              "User-Agent: FoliantEditor1.0\r\n"
              "Host: shop.example\r\n"
              "Content-Length: " + std::to_string(length) + "\r\n"
              "Connection: close\r\n"
              "\r\n");
    // The announced length is what came after the head, to the closing line.
    EXPECT_EQ(report.Value("received"), std::to_string(length));
    EXPECT_EQ(report.Value("complete"), "1");
    const std::string body = test::ReadAll(server.dir / "body.bin");
    // The parts come in a fixed order: key, siteid, type, page, then the files. Each part is a
    // boundary line, a disposition line, a blank line and the value.
    EXPECT_TRUE(body.starts_with(
        "-----------------------------BOUNDARY\r\nContent-Disposition: form-data; name=\"key\"\r\n\r\nupload\r\n"
        "-----------------------------BOUNDARY\r\nContent-Disposition: form-data; name=\"siteid\"\r\n\r\nS0123\r\n"
        "-----------------------------BOUNDARY\r\nContent-Disposition: form-data; name=\"type\"\r\n\r\nstitch-A4S\r\n"
        "-----------------------------BOUNDARY\r\nContent-Disposition: form-data; name=\"page\"\r\n\r\n12\r\n"
        "-----------------------------BOUNDARY\r\nContent-Disposition: form-data; name=\"0000\"; filename=\"0000.jpg\"\r\n"
        "Content-Type: image/jpeg\r\n\r\n"));
    EXPECT_TRUE(body.ends_with("\r\n-----------------------------BOUNDARY--\r\n"));

    // The independent parser's view.
    EXPECT_EQ(report.Value("multipart"), "1");
    EXPECT_EQ(report.Value("defects"), "0");
    EXPECT_EQ(report.Values("field"),
              (std::vector<std::string>{"key upload", "siteid S0123", "type stitch-A4S", "page 12"}));
    // Each "file" value holds five space-separated fields: name, filename, type, size, and the
    // path where the peer saved the part. The first four characters of the local name give the
    // stem. "0003.JPG" must arrive named "0003.jpg".
    const std::vector<std::string> parts = report.Values("file");
    ASSERT_EQ(parts.size(), files.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string stem = pageFiles[i].first.substr(0, 4);
        std::istringstream fields(parts[i]);
        std::string name, filename, type, size, path;
        fields >> name >> filename >> type >> size >> path;
        EXPECT_EQ(name, stem);
        EXPECT_EQ(filename, stem + ".jpg");
        EXPECT_EQ(type, "image/jpeg");
        // Compared with == inside EXPECT_TRUE, so a failure prints only the page number and not
        // the random bytes.
        EXPECT_TRUE(test::ReadAll(path) == contents[i]) << "page " << i << " differs";
    }

    // The range runs from 0 to the file count with a step of 1, advanced once per file sent.
    // Exactly one window is opened and closed.
    EXPECT_EQ(progress.low_, 0);
    EXPECT_EQ(progress.high_, static_cast<int>(files.size()));
    EXPECT_EQ(progress.step_, 1);
    EXPECT_EQ(progress.steps_, static_cast<int>(files.size()));
    EXPECT_EQ(progress.windowsOpened_, 1);
    EXPECT_EQ(progress.windowsClosed_, 1);
    EXPECT_FALSE(progress.safetyTripped_);
}

TEST(OrderUploader, FormFieldsFollowTheBook) {
    struct Case {
        int format;
        const char* type;
    };
    // Format numbers are checked at both ends of each range: 0 and 2, 3 and 5, 6 and 8. Numbers
    // outside them, 9 and -1, send an empty type.
    const Case cases[] = {{0, "stitch-A4S"}, {2, "stitch-A4S"}, {3, "stitch-A5W"}, {5, "stitch-A5W"},
                          {6, "stitch-B5Q"}, {8, "stitch-B5Q"}, {9, ""},           {-1, ""}};
    for (const Case& c : cases) {
        OrderUploader uploader("h", "/p", 80);
        const int64_t length = uploader.ComputeContentLength("7", {}, {.formatNumber = c.format, .pageCount = 28, .coverResolution = 0, .coverWidth = 0, .coverHeight = 0});
        const std::vector<std::string> expected = {
            "-----------------------------BOUNDARY", "Content-Disposition: form-data; name=\"key\"", "", "upload",
            "-----------------------------BOUNDARY", "Content-Disposition: form-data; name=\"siteid\"", "", "7",
            "-----------------------------BOUNDARY", "Content-Disposition: form-data; name=\"type\"", "", c.type,
            "-----------------------------BOUNDARY", "Content-Disposition: form-data; name=\"page\"", "", "28"};
        EXPECT_EQ(uploader.FormLines(), expected);
        // With no files, the length is each form line plus its CRLF, plus the closing line. For
        // instance, the "upload" line adds 6 + 2 = 8.
        int64_t sum = 41;  // the closing line and its line end
        for (const std::string& line : expected) sum += static_cast<int64_t>(line.size()) + 2;
        EXPECT_EQ(length, sum);
    }
}

TEST(OrderUploader, FileNamesOnTheWire) {
    struct Case {
        std::string path;
        std::string line;  // empty: the name cannot be sent
    };
    // Names are lower-cased, extension included, and a name without an extension is kept as it is.
    // A quote, a CR/LF pair, the lone 0xFF byte, or an empty name makes the line empty, meaning
    // the file cannot be sent.
    const Case cases[] = {
        {"/t/0001.JPG", "Content-Disposition: form-data; name=\"0001\"; filename=\"0001.jpg\""},
        {"0002.jpg", "Content-Disposition: form-data; name=\"0002\"; filename=\"0002.jpg\""},
        {"/t/a.b.JPEG", "Content-Disposition: form-data; name=\"a.b\"; filename=\"a.b.jpeg\""},
        {"/t/NOEXT", "Content-Disposition: form-data; name=\"noext\"; filename=\"noext\""},
        // Code page 932 on the wire; the second byte of "ア" (0x83 0x41) is not a letter.
        {"/t/\xE3\x82\xA2.JPG", "Content-Disposition: form-data; name=\"\x83\x41\"; filename=\"\x83\x41.jpg\""},
        {"/t/a\"b.jpg", ""},
        {"/t/a\r\nX: y.jpg", ""},
        {"/t/\xFF.jpg", ""},
        {"/t/", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(OrderUploader::FileDispositionLine(c.path), c.line) << c.path;
}

TEST(OrderUploader, NothingIsSentWhenAFileCannotBeCounted) {
    test::TempDir dir;
    test::WriteAll(dir / "0000.jpg", "cover");
    ::mkdir((dir / "folder.jpg").c_str(), 0700);
    ::mkfifo((dir / "pipe.jpg").c_str(), 0600);
    test::WriteAll(dir / "a\"b.jpg", "x");
    // A missing file, a folder, a FIFO, or a quote in the name each make ComputeContentLength give
    // -1. Send then returns kNoContent before any window is made or any connection is tried.
    for (const char* bad : {"missing.jpg", "folder.jpg", "pipe.jpg", "a\"b.jpg"}) {
        SCOPED_TRACE(bad);
        bool windowMade = false;
        UploadContext context;
        context.createProgress = [&] {
            windowMade = true;
            return std::make_unique<FakeProgress>();
        };
        FakeQuestions questions;
        context.questions = &questions;
        // Were a connection tried, it would fail and ask the dial-up question.
        OrderUploader uploader("127.0.0.1", "/netdemand/user", test::UnusedPort());
        const std::vector<std::string> files = {dir / "0000.jpg", dir / bad};
        EXPECT_EQ(uploader.ComputeContentLength("1", files, {}), -1);
        EXPECT_EQ(uploader.Send("h", "1", files, {}, context), UploadStatus::kNoContent);
        EXPECT_FALSE(windowMade);
        EXPECT_TRUE(questions.asked.empty());
    }
}

// The page is five 4096-byte pieces. The fake signals cancel on its second poll, so Send stops
// after the second piece. The file never finishes, so no step is counted. The window is still
// closed, and no response is kept.
TEST(OrderUploader, CancelBetweenPiecesEndsTheTransfer) {
    OrderServer server;
    ASSERT_TRUE(server.Start());
    test::TempDir dir;
    test::WriteAll(dir / "0001.jpg", RandomBytes(5 * 4096, 1));
    FakeProgress progress(2);
    OrderUploader uploader("127.0.0.1", "/netdemand/user", server.peer.Port());
    EXPECT_EQ(uploader.Send("h", "1", {dir / "0001.jpg"}, {}, ContextWith(progress)), UploadStatus::kCancelled);
    EXPECT_EQ(progress.cancelCalls_, 2);  // after the second piece
    EXPECT_EQ(progress.steps_, 0);
    EXPECT_EQ(progress.windowsClosed_, 1);
    EXPECT_EQ(uploader.Response(), nullptr);
}

TEST(OrderUploader, AFileThatChangesAfterCountingEndsTheTransfer) {
    // The page either grows from 4096 bytes to 5000 or shrinks to 10. Either way the sent size no
    // longer matches the counted length, and the transfer ends with kFileReadFailed.
    for (const std::string& changed : {std::string(5000, 'g'), std::string(10, 's')}) {
        SCOPED_TRACE(changed.size());
        OrderServer server;
        ASSERT_TRUE(server.Start());
        test::TempDir dir;
        const std::string page = dir / "0001.jpg";
        test::WriteAll(page, std::string(4096, 'o'));
        // The window appears after the length is counted: change the file then.
        UploadContext context;
        context.createProgress = [&] {
            test::WriteAll(page, changed);
            return std::make_unique<FakeProgress>();
        };
        OrderUploader uploader("127.0.0.1", "/netdemand/user", server.peer.Port());
        EXPECT_EQ(uploader.Send("h", "1", {page}, {}, context), UploadStatus::kFileReadFailed);
    }
}

// Both blocks use a port with no server and a dial-up library whose program is missing, so
// question 6043 is the one asked.
TEST(OrderUploader, FailedConnectOffersTheDialUpStep) {
    test::TempDir dir;
    test::WriteAll(dir / "0001.jpg", "page");
    DialUpLibrary noDialler(dir / "no-nmcli");
    const int port = test::UnusedPort();
    {
        FakeQuestions questions;  // answers no
        UploadContext context;
        context.questions = &questions;
        context.dialUp = &noDialler;
        OrderUploader uploader("127.0.0.1", "/netdemand/user", port);
        EXPECT_EQ(uploader.Send("h", "1", {dir / "0001.jpg"}, {}, context), UploadStatus::kNotConnected);
        EXPECT_EQ(questions.asked, std::vector<uint32_t>{6043});
    }
    {
        // Yes: the server comes up while the user is asked, and the retry on a new socket reaches it.
        OrderServer server;
        FakeQuestions questions;
        questions.answers = {true};
        bool started = false;
        // The server starts on the very port the uploader already failed to reach. Success
        // therefore depends on the retry after the answer yes, with dialUpWait cutting the wait to
        // 30 ms.
        questions.onQuestion = [&] {
            test::WriteAll(server.dir / "answer.html", "<ORDERURL>http://a</ORDERURL>");
            started = server.peer.Start({"order", "--port", std::to_string(port), "--report", server.dir.path(),
                                         "--body-file", server.dir / "answer.html"});
        };
        UploadContext context;
        context.questions = &questions;
        context.dialUp = &noDialler;
        context.dialUpWait = std::chrono::milliseconds(30);
        OrderUploader uploader("127.0.0.1", "/netdemand/user", port);
        EXPECT_EQ(uploader.Send("h", "1", {dir / "0001.jpg"}, {}, context), UploadStatus::kAnswered);
        EXPECT_TRUE(started);
        EXPECT_EQ(questions.asked, std::vector<uint32_t>{6043});
        EXPECT_STREQ(uploader.Response(), "<ORDERURL>http://a</ORDERURL>");
    }
}

}  // namespace
}  // namespace fl
