/*
 * Exercises the single-instance machinery. TryAcquire takes a lock that a second caller cannot get
 * and opens a listening socket. Other processes probe it with InstanceReachable and hand requests
 * over with SendToInstance, and the holder reads them one at a time with Accept. The fixture
 * points XDG_RUNTIME_DIR at a scratch folder so the lock and socket land there, and restores the
 * variable afterwards. The tests cover hand-over across processes, release of the lock, refusal of
 * malformed or oversized requests, and checks on who owns the socket and its folder.
 */
#include "platform/instance.h"

#include "tests/support/test_support.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <csignal>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fl::platform {
namespace {

class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // The old value is kept as an optional so TearDown can tell an unset variable from an
        // empty one and restore exactly that state.
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    }
    void TearDown() override {
        if (saved_) setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
    }
    test::TempDir dir_;
    std::optional<std::string> saved_;
};

TEST_F(InstanceTest, FirstListensSecondHandsOver) {
    auto first = InstanceListener::TryAcquire("Foliant");
    ASSERT_TRUE(first);
    EXPECT_EQ(InstanceLockPath("Foliant"), dir_ / "Foliant");
    EXPECT_FALSE(InstanceListener::TryAcquire("Foliant"));  // the lock is held

    // The second instance is another process: the lock is per open file, so use a child.
    pid_t child = fork();
    // In the child, the lock must be refused because the parent holds it, while the listener is
    // reachable. Two requests follow, and the exit code carries the verdict back to the parent.
    if (child == 0) {
        bool ok = !InstanceListener::TryAcquire("Foliant") && InstanceReachable("Foliant");
        InstanceRequest activate;
        ok = ok && SendToInstance("Foliant", activate);
        InstanceRequest copy;
        copy.kind = InstanceRequest::CopyData;
        const char path[] = "/home/u/写真.flb";
        // sizeof path counts the terminating zero, so the data ends in a zero byte that the final
        // check expects.
        copy.data.assign(path, path + sizeof path);
        ok = ok && SendToInstance("Foliant", copy);
        _exit(ok ? 0 : 1);
    }
    // The reachability probe connects and closes without a request.
    std::vector<InstanceRequest> got;
    // Up to 50 polls of 100 ms each, about five seconds, until both requests arrive. The probe's
    // connection can wake poll, but Accept then yields nothing, so got grows only with real
    // requests.
    for (int i = 0; i < 50 && got.size() < 2; ++i) {
        pollfd p{first->fd(), POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        if (auto r = first->Accept(2000)) got.push_back(*r);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The status is 0 only when the child saw every one of its steps succeed.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, InstanceRequest::Activate);
    EXPECT_EQ(got[1].kind, InstanceRequest::CopyData);
    // No dataId was set on the request, so it is expected to arrive as zero.
    EXPECT_EQ(got[1].dataId, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got[1].data.data())), "/home/u/写真.flb");
    EXPECT_EQ(got[1].data.back(), 0);
}

TEST_F(InstanceTest, LockIsFreedWithTheInstance) {
    { auto first = InstanceListener::TryAcquire("Foliant"); ASSERT_TRUE(first); }
    EXPECT_FALSE(InstanceReachable("Foliant"));
    auto again = InstanceListener::TryAcquire("Foliant");  // a stale socket file is no obstacle
    EXPECT_TRUE(again);
}

// Writes raw bytes to the listener's socket as a misbehaving peer would.
void SendRaw(const std::string& bytes) {
    // Connects straight to the socket path without SendToInstance, so the bytes reach Accept with
    // no checks on the sending side.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string p = InstanceSocketPath("Foliant");
    // p.size() + 1 copies the terminating zero as well.
    std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
    // An ASSERT in this void helper returns from the helper only, not from the calling test.
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    if (!bytes.empty()) {
        ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    close(fd);
}

TEST_F(InstanceTest, MalformedRequestsAreRefused) {
    auto first = InstanceListener::TryAcquire("Foliant");
    ASSERT_TRUE(first);
    // Each header is 16 bytes, and each case breaks one rule. The length at bytes 12 to 15 is
    // little-endian: \x10\0\0\0 announces 16 data bytes, but only three follow.
    const std::string cases[] = {
        std::string("XXXX\1\0\0\0\0\0\0\0\0\0\0\0", 16),              // wrong magic
        std::string("FLIN\7\0\0\0\0\0\0\0\0\0\0\0", 16),              // unknown kind
        std::string("FLIN\2\0\0\0\0\0\0\0\xff\xff\xff\x7f", 16),      // absurd length
        std::string("FLIN\2\0\0\0\0\0\0\0\x10\0\0\0abc", 19),         // shorter than announced
        std::string("FLI", 3),                                        // cut header
    };
    for (const std::string& c : cases) {
        SendRaw(c);
        // Accept waits up to 200 ms and yields no request for each broken message. The size is
        // printed to tell the failing cases apart.
        EXPECT_FALSE(first->Accept(200)) << c.size();
    }
    EXPECT_FALSE(first->Accept(0));  // nothing pending: no wait, no request
    // A well-formed header with kind 1 and zero length is accepted, so the listener still works
    // after the bad peers.
    SendRaw(std::string("FLIN\1\0\0\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_TRUE(first->Accept(200));
}

TEST_F(InstanceTest, OversizedDataIsNotSent) {
    auto first = InstanceListener::TryAcquire("Foliant");
    InstanceRequest big;
    big.kind = InstanceRequest::CopyData;
    // One byte over kMaxInstanceData: SendToInstance refuses it even though a listener is up.
    big.data.resize(kMaxInstanceData + 1);
    EXPECT_FALSE(SendToInstance("Foliant", big));
    EXPECT_FALSE(SendToInstance("Other", InstanceRequest{}));  // nobody listens
}

// A listener of another user at our socket's name gets nothing from us.
TEST_F(InstanceTest, RequestsGoOnlyToAListenerOfTheSameUser) {
    // Only root can switch the child to another user with setuid.
    if (::getuid() != 0) GTEST_SKIP() << "making a listener of another user needs root";
    // The child, once unprivileged, must still create its socket inside the scratch folder, so the
    // folder is opened to all.
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
    int ready[2];
    // The pipe tells the parent when the other user's socket is bound and listening, so the checks
    // below do not race the child.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The child takes user and group 65534 as the other user, and leaves with status 1 if the
        // switch fails.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(1);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string p = InstanceSocketPath("Foliant");
        std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) _exit(1);
        (void)!write(ready[1], "x", 1);
        // The child keeps its socket listening until the parent kills it.
        for (;;) pause();
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    // The socket exists and accepts connections, yet the probe is expected to fail because another
    // user owns it.
    EXPECT_FALSE(InstanceReachable("Foliant"));
    InstanceRequest copy;
    copy.kind = InstanceRequest::CopyData;
    copy.data.assign(10, 'a');
    EXPECT_FALSE(SendToInstance("Foliant", copy));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
}

// Without a runtime folder the lock and the socket go into a private folder in /tmp; when
// another user has taken that name first, into one in the home folder, and the first
// instance still listens.
TEST(InstanceWithoutRuntimeFolder, AFolderTakenByAnotherUserIsPassedOver) {
    if (::getuid() != 0) GTEST_SKIP() << "making a folder of another user needs root";
    test::TempDir home;
    const char* oldRuntime = std::getenv("XDG_RUNTIME_DIR");
    const char* oldHome = std::getenv("HOME");
    const std::optional<std::string> savedRuntime = oldRuntime ? std::optional<std::string>(oldRuntime) : std::nullopt;
    const std::optional<std::string> savedHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
    // With no runtime folder the lock goes to /tmp. HOME is pointed at a scratch folder for the
    // second fallback.
    unsetenv("XDG_RUNTIME_DIR");
    setenv("HOME", home.path().c_str(), 1);

    // The pid in the name keeps this test's /tmp folder apart from other runs.
    const std::string name = "FlInstanceTest" + std::to_string(getpid());
    // The expected private folder is /tmp/<name>-<uid>; for pid 123 run as root that is
    // /tmp/FlInstanceTest123-0.
    const std::string own = "/tmp/" + name + "-" + std::to_string(getuid());
    {
        auto first = InstanceListener::TryAcquire(name);
        ASSERT_TRUE(first);
        EXPECT_EQ(InstanceLockPath(name), own + "/" + name);
        struct stat st {};
        ASSERT_EQ(::lstat(own.c_str(), &st), 0);
        // Only the owner may read, write or enter the folder.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    ::unlink((own + "/" + name).c_str());  // the lock file stays when an instance ends
    ASSERT_EQ(::rmdir(own.c_str()), 0);
    // The folder is recreated world-writable and handed to user 65534, so the /tmp name now
    // belongs to someone else.
    ASSERT_EQ(::mkdir(own.c_str(), 0777), 0);
    ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    {
        auto first = InstanceListener::TryAcquire(name);
        ASSERT_TRUE(first);
        // The fallback is a hidden folder in HOME: <home>/.<name>-run/<name>.
        EXPECT_EQ(InstanceLockPath(name), home / ("." + name + "-run/" + name));
        EXPECT_TRUE(InstanceReachable(name));
    }
    ::rmdir(own.c_str());
    // XDG_RUNTIME_DIR is set back only if it had a value, since it was unset above.
    if (savedRuntime) setenv("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
    if (savedHome) setenv("HOME", savedHome->c_str(), 1);
    else unsetenv("HOME");
}

}  // namespace
}  // namespace fl::platform
