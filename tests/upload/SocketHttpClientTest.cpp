// The HTTP client against real peers on loopback: answers of misbehaving servers in pieces,
// name look-ups, refused and pending connects, and Cancel in every wait.
#include "upload/SocketHttpClient.h"

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <sys/time.h>
#include <optional>
#include <thread>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "tests/upload/UploadPeers.h"

namespace fl {
namespace {

using test::FakeProgress;
using test::HttpPeer;

// Writes a small complete request, as the upload would.
bool WriteSmallRequest(SocketHttpClient& client) {
    // The && chain stops at the first write that fails, so a false result leaves the request
    // partly sent.
    return client.WriteRequestLine("/netdemand/user") && client.WriteHeader("Content-Length", "4") &&
           client.WriteLine() && client.WriteRaw("abcd", 4);
}

// The raw peer replays answer byte for byte; pieces is a comma-separated list of byte counts sent
// one after another, and whatever follows them goes in a final send.
struct ServerCase {
    const char* name;
    std::string answer;
    std::string pieces;  // sizes of the pieces sent apart, the rest after them
    HttpError error;     // kNone: accepted
    std::string body;
};

// Pads an X-Pad header so the whole head is exactly size bytes. For the 22-byte body the fixed
// text is 44 bytes, so the padding is size - 48 and the total is 44 + (size - 48) + 4 = size. size
// must be at least the fixed text plus 4, since the subtraction is unsigned.
std::string HeadOfExactly(size_t size, const std::string& body) {
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nX-Pad: ";
    head += std::string(size - head.size() - 4, 'p');
    return head + "\r\n\r\n";
}

// Dribble(40) yields forty one-byte pieces: the 38-byte head plus "he" arrive a byte at a time,
// and "llo" follows in the final send.
std::string Dribble(int count) {
    std::string pieces;
    for (int i = 0; i < count; ++i) pieces += "1,";
    return pieces;
}

TEST(SocketHttpClient, ReadsWhatServersAnswer) {
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    // The head is as long as the client's read buffer and is sent as one piece, so one full read
    // ends exactly at the blank line and the body comes in a later read.
    const std::string exactHead = HeadOfExactly(SocketHttpClient::kReadBufferBytes, "<ORDERURL>a</ORDERURL>");
    // The split case sends 17 + 20 = 37 bytes (status line, the 19-byte header line and the CR of
    // the blank line), then the LF alone, then the body.
    const ServerCase cases[] = {
        {"header in lower case", ok + "content-length: 5\r\n\r\nhello", "", HttpError::kNone, "hello"},
        {"head ends exactly at the end of a full read", exactHead + "<ORDERURL>a</ORDERURL>",
         std::to_string(exactHead.size()), HttpError::kNone, "<ORDERURL>a</ORDERURL>"},
        {"head a byte at a time, body apart", ok + "Content-Length: 5\r\n\r\nhello", Dribble(40), HttpError::kNone, "hello"},
        {"blank line split between CR and LF", ok + "Content-Length: 5\r\n\r\nhello",
         std::to_string(ok.size() + 20) + ",1", HttpError::kNone, "hello"},
        {"302 with a body", "HTTP/1.1 302 Found\r\nLocation: /\r\nContent-Length: 5\r\n\r\nhello", "", HttpError::kStatusNotOk, ""},
        {"no Content-Length", ok + "Connection: close\r\n\r\nhello", "", HttpError::kNoContentLength, ""},
        {"no space after the colon", ok + "Content-Length:5\r\n\r\nhello", "", HttpError::kNoContentLength, ""},
        {"body shorter than announced", ok + "Content-Length: 50\r\n\r\nhello", "", HttpError::kConnectionClosed, ""},
        {"closed before answering", "", "", HttpError::kConnectionClosed, ""},
        {"huge Content-Length", ok + "Content-Length: 4000000000000\r\n\r\nhello", "", HttpError::kAnswerTooLarge, ""},
    };
    for (const ServerCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::WriteAll(dir / "answer", c.answer);
        HttpPeer peer;
        ASSERT_TRUE(peer.Start({"raw", "--answer", dir / "answer", "--pieces", c.pieces}));

        FakeProgress progress;
        int pumps = 0;
        SocketHttpClient client;
        // The pump callback returns true to keep waiting; counting its calls shows the client
        // pumps while it waits on the socket.
        ASSERT_TRUE(client.Create(&progress, [&] { ++pumps; return true; }));
        ASSERT_EQ(client.Connect("127.0.0.1", peer.Port()), SocketHttpClient::kConnected);
        ASSERT_TRUE(WriteSmallRequest(client));
        const bool read = client.ReadResponse();
        EXPECT_EQ(client.Error(), c.error) << HttpErrorName(client.Error());
        EXPECT_FALSE(progress.safetyTripped_);
        EXPECT_GT(pumps, 0);
        if (c.error != HttpError::kNone) {
            EXPECT_FALSE(read);
            EXPECT_EQ(client.ResponseState(), HttpResponseParser::kError);
            EXPECT_EQ(client.Body(), nullptr);
            continue;
        }
        EXPECT_TRUE(read);
        EXPECT_EQ(client.ResponseState(), HttpResponseParser::kBodyRead);
        ASSERT_NE(client.Body(), nullptr);
        // Reading BodySize() + 1 bytes checks that the body is followed by a terminating NUL.
        EXPECT_EQ(std::string(client.Body(), client.BodySize() + 1), c.body + std::string(1, '\0'));
        EXPECT_TRUE(client.Close());
        EXPECT_EQ(client.State(), SocketHttpClient::kConnectPending);
    }
}

// A dotted address connects without calling the resolver, a name calls it once, a resolver
// returning nothing fails with kLookupFailed and leaves the socket closed, and a null resolver
// uses the system's.
TEST(SocketHttpClient, LooksUpNamesButNotDottedAddresses) {
    HttpPeer peer;
    ASSERT_TRUE(peer.Start({"silent"}));
    // The vector is shared so that every copy of the resolver the client keeps appends to the same
    // record the test reads.
    auto lookups = std::make_shared<std::vector<std::string>>();
    auto resolveTo = [lookups](std::optional<uint32_t> address) {
        return [lookups, address](const std::string& host) {
            lookups->push_back(host);
            return address;
        };
    };
    SocketHttpClient client;
    // The resolver returns the IPv4 address in network byte order, as htonl produces.
    client.SetResolver(resolveTo(htonl(INADDR_LOOPBACK)));

    ASSERT_TRUE(client.Create(nullptr));
    EXPECT_EQ(client.Connect("127.0.0.1", peer.Port()), SocketHttpClient::kConnected);
    EXPECT_TRUE(lookups->empty());

    ASSERT_TRUE(client.Create(nullptr));
    EXPECT_EQ(client.Connect("order.test", peer.Port()), SocketHttpClient::kConnected);
    EXPECT_EQ(*lookups, std::vector<std::string>{"order.test"});

    client.SetResolver(resolveTo(std::nullopt));
    ASSERT_TRUE(client.Create(nullptr));
    EXPECT_EQ(client.Connect("nowhere.test", peer.Port()), SocketHttpClient::kConnectFailed);
    EXPECT_EQ(client.Error(), HttpError::kLookupFailed);
    EXPECT_EQ(client.State(), SocketHttpClient::kConnectFailed);
    EXPECT_FALSE(client.WriteLine("x"));  // the socket is closed

    client.SetResolver(nullptr);  // the system's resolver, on the hosts file's name
    ASSERT_TRUE(client.Create(nullptr));
    EXPECT_EQ(client.Connect("localhost", peer.Port()), SocketHttpClient::kConnected);
}

// A failed Connect leaves no socket, so a second Connect without Create gives kNoSocket. Ports 0,
// 65536 and -80 are refused with kBadPort before any connect.
TEST(SocketHttpClient, RefusedConnectAndBadPortFail) {
    SocketHttpClient client;
    ASSERT_TRUE(client.Create(nullptr));
    EXPECT_EQ(client.Connect("127.0.0.1", test::UnusedPort()), SocketHttpClient::kConnectFailed);
    EXPECT_EQ(client.Error(), HttpError::kConnectFailed);
    // Not reused without a new socket.
    EXPECT_EQ(client.Connect("127.0.0.1", test::UnusedPort()), SocketHttpClient::kConnectFailed);
    EXPECT_EQ(client.Error(), HttpError::kNoSocket);
    for (int port : {0, 65536, -80}) {
        ASSERT_TRUE(client.Create(nullptr));
        EXPECT_EQ(client.Connect("127.0.0.1", port), SocketHttpClient::kConnectFailed);
        EXPECT_EQ(client.Error(), HttpError::kBadPort);
    }
}

// FakeProgress(3) and cancelCalls_ of 3 show the pending connect is given up after exactly three
// Cancel queries. A pump that returns false ends the wait with kQuit instead, and Connect then
// reports kConnectPending.
TEST(SocketHttpClient, CancelOrQuitEndsAPendingConnect) {
    test::FullBacklogListener listener;
    ASSERT_TRUE(listener.Ready());
    {
        FakeProgress progress(3);
        SocketHttpClient client;
        ASSERT_TRUE(client.Create(&progress));
        EXPECT_EQ(client.Connect("127.0.0.1", listener.Port()), SocketHttpClient::kConnectCancelled);
        EXPECT_EQ(client.Error(), HttpError::kCancelled);
        EXPECT_EQ(progress.cancelCalls_, 3);
    }
    {
        int pumps = 0;
        SocketHttpClient client;
        ASSERT_TRUE(client.Create(nullptr, [&] { return ++pumps < 3; }));
        EXPECT_EQ(client.Connect("127.0.0.1", listener.Port()), SocketHttpClient::kConnectPending);
        EXPECT_EQ(client.Error(), HttpError::kQuit);
        EXPECT_EQ(pumps, 3);
    }
    {
        // A look-up that does not come back is cancelled the same way.
        FakeProgress progress(3);
        SocketHttpClient client;
        // The resolver blocks until release is set, which happens only after Connect returns, so
        // Connect must come back by Cancel while the look-up is still running. Setting the flag
        // afterwards lets the blocked look-up finish.
        auto release = std::make_shared<std::atomic<bool>>(false);
        client.SetResolver([release](const std::string&) -> std::optional<uint32_t> {
            while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return std::nullopt;
        });
        ASSERT_TRUE(client.Create(&progress));
        EXPECT_EQ(client.Connect("slow.test", listener.Port()), SocketHttpClient::kConnectCancelled);
        *release = true;
    }
}

// A signal interrupts the wait for a pending connect while the pump leaves another error in
// errno: the wait must go on (and end by Cancel), not take the connect as made.
TEST(SocketHttpClient, InterruptedWaitIsNotTakenAsReady) {
    test::FullBacklogListener listener;
    ASSERT_TRUE(listener.Ready());
    // The empty handler exists only so that SIGALRM interrupts system calls instead of ending the
    // process.
    struct sigaction action {}, previous{};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: poll returns EINTR
    ASSERT_EQ(::sigaction(SIGALRM, &action, &previous), 0);
    // The timer raises SIGALRM every 2 ms, so the client's waits are interrupted repeatedly.
    itimerval every2ms{{0, 2000}, {0, 2000}}, off{};
    ASSERT_EQ(::setitimer(ITIMER_REAL, &every2ms, nullptr), 0);

    FakeProgress progress(8);
    int pumps = 0;
    SocketHttpClient client;
    ASSERT_TRUE(client.Create(&progress, [&] {
        ++pumps;
        // Leaving EBADF in errno checks that the client does not read errno after calling the pump
        // to decide the outcome of an interrupted wait.
        errno = EBADF;  // whatever the pump did last
        return true;
    }));
    // The timer and the handler are restored right after Connect and before any check, so a failed
    // expectation cannot leave signals running into later tests.
    const int result = client.Connect("127.0.0.1", listener.Port());
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &previous, nullptr);
    EXPECT_EQ(result, SocketHttpClient::kConnectCancelled);
    EXPECT_EQ(client.Error(), HttpError::kCancelled);
    // Eight pumps match the eight Cancel queries set on FakeProgress, so the wait went on through
    // every interruption until Cancel ended it.
    EXPECT_EQ(pumps, 8);
}

// The silent peer never answers, so ReadResponse can end only by Cancel, after the five queries
// FakeProgress allows.
TEST(SocketHttpClient, CancelEndsTheWaitForAnAnswer) {
    HttpPeer peer;
    ASSERT_TRUE(peer.Start({"silent"}));
    FakeProgress progress(5);
    SocketHttpClient client;
    ASSERT_TRUE(client.Create(&progress));
    ASSERT_EQ(client.Connect("127.0.0.1", peer.Port()), SocketHttpClient::kConnected);
    ASSERT_TRUE(WriteSmallRequest(client));
    EXPECT_FALSE(client.ReadResponse());
    EXPECT_EQ(client.Error(), HttpError::kCancelled);
    EXPECT_EQ(client.ResponseState(), HttpResponseParser::kError);
    EXPECT_EQ(progress.cancelCalls_, 5);
}

// Writes a megabyte at a time until a write fails; false when none did.
bool WriteUntilFailure(SocketHttpClient& client) {
    // At most 256 blocks of 1 MiB, 256 MiB in all, are offered before giving up.
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 256; ++i) {
        if (!client.WriteRaw(block.data(), block.size())) return true;
    }
    return false;
}

TEST(SocketHttpClient, CancelEndsAWriteThatCannotProceed) {
    HttpPeer peer;
    ASSERT_TRUE(peer.Start({"sink"}));
    FakeProgress progress(2);
    SocketHttpClient client;
    ASSERT_TRUE(client.Create(&progress));
    ASSERT_EQ(client.Connect("127.0.0.1", peer.Port()), SocketHttpClient::kConnected);
    ASSERT_TRUE(WriteUntilFailure(client));
    EXPECT_EQ(client.Error(), HttpError::kCancelled);
    // Once cancelled, every later write fails as well.
    EXPECT_FALSE(client.WriteLine("more"));  // the transfer stays ended
}

TEST(SocketHttpClient, WriteToAClosedConnectionFails) {
    HttpPeer peer;
    ASSERT_TRUE(peer.Start({"close"}));
    FakeProgress progress;
    SocketHttpClient client;
    ASSERT_TRUE(client.Create(&progress));
    ASSERT_EQ(client.Connect("127.0.0.1", peer.Port()), SocketHttpClient::kConnected);
    // The process survives with SIGPIPE at its default (the GUI does not ignore it).
    auto* before = std::signal(SIGPIPE, SIG_DFL);
    const bool failed = WriteUntilFailure(client);
    std::signal(SIGPIPE, before);
    ASSERT_TRUE(failed);
    // kSendFailed, not kCancelled, is expected because the peer closed the connection and Cancel
    // was never asked to end the write.
    EXPECT_EQ(client.Error(), HttpError::kSendFailed);
    EXPECT_FALSE(progress.safetyTripped_);
}

}  // namespace
}  // namespace fl
