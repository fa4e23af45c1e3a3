// Real peers and recording doubles for the upload tests.
#include "tests/upload/UploadPeers.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Passed to posix_spawn so that each spawned peer inherits the test's own environment.
extern char** environ;

namespace fl::test {

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Probes by completing a full TCP connect and closing at once. It is true only when something on
// that port finished the handshake, so a peer that has spawned but not yet listened counts as not
// ready.
bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const sockaddr_in a = Loopback(port);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

std::string UploadTestDir() { return FL_UPLOAD_TEST_DIR; }

// Binding to port 0 makes the kernel pick a free port, which getsockname reads back before the
// socket is closed. The port is therefore free only until something else takes it. The result is 0
// when bind or getsockname fails.
int UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    socklen_t size = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

PeerProcess::~PeerProcess() { Stop(); }

// The child's standard output is dup2'd onto the pipe's write end. The parent closes its copy of
// that end, so a child that exits makes read return 0 instead of blocking forever.
bool PeerProcess::Start(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // posix_spawn needs mutable, null-terminated char* arguments, so argv is copied first. Because
    // argp[0] is both the program path and argv[0], and posix_spawn does not search PATH, it must
    // be a full path.
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);
    const int error = ::posix_spawn(&pid_, argp[0], &actions, nullptr, argp.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // Kept even when the spawn fails, so that Stop still closes it.
    out_ = fds[0];
    if (error != 0) {
        pid_ = -1;
        return false;
    }
    // Reads in 256-byte chunks until a newline arrives. A poll timeout or interruption only loops
    // back to recheck the deadline. On any false return pid_ stays set, so Stop or the destructor
    // still ends the child.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (firstLine_.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char c[256];
        const ssize_t got = ::read(out_, c, sizeof c);
        if (got <= 0) return false;
        firstLine_.append(c, static_cast<size_t>(got));
    }
    // Drops everything after the first newline. For example, "PORT 4312\nready\n" arriving in one
    // read leaves "PORT 4312".
    firstLine_.resize(firstLine_.find('\n'));
    return true;
}

// Here the child's output is not piped and goes to the test's own output. The loop polls every 10
// ms. A child that exits first is reaped and pid_ is cleared; on a timeout pid_ stays set for
// Stop.
bool PeerProcess::StartListening(const std::vector<std::string>& argv, int port, std::chrono::milliseconds timeout) {
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);
    if (::posix_spawn(&pid_, argp[0], nullptr, nullptr, argp.data(), environ) != 0) {
        pid_ = -1;
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Accepts(port)) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Safe to call again: both fields end at -1. After SIGTERM it polls 300 times at 10 ms, about 3 s,
// then sends SIGKILL and waits blockingly so that no zombie remains.
void PeerProcess::Stop() {
    if (out_ >= 0) ::close(out_);
    out_ = -1;
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// The peer must print "PORT <n>" first; substr(5) skips "PORT ". std::stoi throws when no number
// follows.
bool HttpPeer::Start(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/python3", UploadTestDir() + "/http_peer.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    if (!process_.Start(argv)) return false;
    if (!process_.FirstLine().starts_with("PORT ")) return false;
    port_ = std::stoi(process_.FirstLine().substr(5));
    return port_ > 0;
}

// mkdir failures are ignored, so folders that already exist are fine. There are up to five
// attempts because the port from UnusedPort can be taken before nginx binds it, and each attempt
// rewrites the config with a fresh port. "daemon off" and "master_process off" keep nginx as the
// spawned pid, so Stop signals the serving process.
bool NginxProxy::Start(int backendPort) {
    for (const char* dir : {"logs", "body", "proxy", "fastcgi", "uwsgi", "scgi"})
        ::mkdir((prefix_ / dir).c_str(), 0700);
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = UnusedPort();
        const std::string p = prefix_.path();
        std::ostringstream conf;
        conf << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
             << "pid " << p << "/nginx.pid;\nerror_log " << p << "/logs/error.log info;\n"
             << "events { worker_connections 64; }\n"
             << "http {\n"
             << "  log_format requests '$request';\n"
             << "  access_log " << p << "/logs/access.log requests;\n"
             << "  client_body_temp_path " << p << "/body;\n  proxy_temp_path " << p << "/proxy;\n"
             << "  fastcgi_temp_path " << p << "/fastcgi;\n  uwsgi_temp_path " << p << "/uwsgi;\n"
             << "  scgi_temp_path " << p << "/scgi;\n"
             << "  client_max_body_size 0;\n"
             << "  server {\n    listen 127.0.0.1:" << port_ << ";\n"
             << "    location / {\n      proxy_pass http://127.0.0.1:" << backendPort << ";\n"
             << "      proxy_set_header Host $http_host;\n    }\n  }\n}\n";
        WriteAll(prefix_ / "nginx.conf", conf.str());
        if (process_.StartListening({"/usr/sbin/nginx", "-p", p, "-c", p + "/nginx.conf", "-e", p + "/logs/error.log"},
                                    port_))
            return true;
        process_.Stop();
    }
    return false;
}

// Rereads the whole file on every call.
std::string NginxProxy::AccessLog() const { return ReadAll(prefix_ / "logs/access.log"); }

// Polls up to 500 times at 10 ms, about 5 s. Requiring the trailing newline keeps a half-written
// last line from matching.
bool NginxProxy::Logged(const std::string& line) const {
    for (int i = 0; i < 500; ++i) {
        if (AccessLog().find(line + "\n") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The listen backlog is 0, and the filler's connect is completed by the kernel without an accept.
// port_ is set only after every step succeeds, so Ready() is false on any failure. Sockets already
// opened are closed by the destructor.
FullBacklogListener::FullBacklogListener() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    socklen_t size = sizeof a;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 0) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
        return;
    // One connection fills a backlog of 0; it is never accepted.
    filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(filler_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return;
    port_ = ntohs(a.sin_port);
}

FullBacklogListener::~FullBacklogListener() {
    if (filler_ >= 0) ::close(filler_);
    if (listener_ >= 0) ::close(listener_);
}

// equal_range on the multimap yields this key's values in insertion order, which is the order of
// the report's lines.
std::vector<std::string> PeerReport::Values(const std::string& key) const {
    std::vector<std::string> values;
    auto range = entries.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) values.push_back(it->second);
    return values;
}

// An absent key and a key with an empty value both give an empty string.
std::string PeerReport::Value(const std::string& key) const {
    auto it = entries.find(key);
    return it == entries.end() ? std::string() : it->second;
}

// Waits only for the file to exist, polling every 10 ms. On a timeout the report is left
// untouched. Only the first space splits a line, so "name a b" gives key "name" and value "a b". A
// line without a space becomes a key with an empty value.
bool ReadPeerReport(const std::string& dir, PeerReport& report, std::chrono::milliseconds timeout) {
    const std::string path = dir + "/report.txt";
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (::access(path.c_str(), F_OK) != 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::istringstream in(ReadAll(path));
    std::string line;
    report.entries.clear();
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        if (space == std::string::npos) report.entries.emplace(line, "");
        else report.entries.emplace(line.substr(0, space), line.substr(space + 1));
    }
    return true;
}

// Every call is counted. The 500th call returns true whatever cancelAt_ is. With cancelAt_ 3,
// calls 1 and 2 give false, call 3 gives true and call 4 gives false again.
bool FakeProgress::CancelRequested() {
    ++cancelCalls_;
    if (cancelCalls_ >= kSafetyLimit) {
        safetyTripped_ = true;
        return true;
    }
    return cancelAt_ > 0 && cancelCalls_ == cancelAt_;
}

namespace {

// Counts window opening and closing on the FakeProgress it holds by reference. That FakeProgress
// must outlive every window made.
class ForwardingProgress final : public Progress {
public:
    explicit ForwardingProgress(FakeProgress& to) : to_(to) { ++to_.windowsOpened_; }
    ~ForwardingProgress() override { ++to_.windowsClosed_; }
    void SetRange(int low, int high) override { to_.SetRange(low, high); }
    void SetStep(int step) override { to_.SetStep(step); }
    void StepIt() override { to_.StepIt(); }
    bool CancelRequested() override { return to_.CancelRequested(); }

private:
    FakeProgress& to_;
};

}  // namespace

// Captures this, so the factory must not be used after this FakeProgress is gone.
std::function<std::unique_ptr<Progress>()> FakeProgress::WindowFactory() {
    return [this] { return std::make_unique<ForwardingProgress>(*this); };
}

// The index is taken before the push, so question n (counting from 0) gets answers[n]. Questions
// beyond the list are answered no.
bool FakeQuestions::AskYesNo(uint32_t messageId) {
    if (onQuestion) onQuestion();
    const size_t index = asked.size();
    asked.push_back(messageId);
    return index < answers.size() && answers[index];
}

// The list is recorded even when cancelling, and chosen is left untouched in that case.
bool FakeQuestions::ChooseEntry(const std::vector<std::string>& entries, std::string& chosen) {
    offered.push_back(entries);
    if (choice.empty()) return false;
    chosen = choice;
    return true;
}

}  // namespace fl::test
