// Real peers for the upload tests, all on 127.0.0.1: the Python HTTP peer, nginx as a proxy,
// and a listener whose full backlog keeps a connect pending. Plus recording doubles of the
// progress window and of the dial-up questions.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/test_support.h"
#include "upload/DialUpQuestions.h"
#include "upload/Progress.h"

namespace fl::test {

// A program started by a test and stopped (SIGTERM, then SIGKILL) when the object goes.
class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Starts argv with its standard output on a pipe; true once the program has printed its
    // first line, within the time given. FirstLine() holds it.
    bool Start(const std::vector<std::string>& argv, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    const std::string& FirstLine() const { return firstLine_; }
    // Starts argv and waits until something accepts connections on 127.0.0.1:port.
    bool StartListening(const std::vector<std::string>& argv, int port,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void Stop();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string firstLine_;
};

// The Python peer of http_peer.py in one of its modes.
class HttpPeer {
public:
    // args: the mode and its options.
    bool Start(const std::vector<std::string>& args);
    int Port() const { return port_; }
    void Stop() { process_.Stop(); }

private:
    PeerProcess process_;
    int port_ = 0;
};

// nginx as a proxy on a free loopback port in front of a backend port; its access log records
// each request line as it arrived ("$request").
class NginxProxy {
public:
    bool Start(int backendPort);
    int Port() const { return port_; }
    std::string AccessLog() const;
    // nginx logs a request after it has answered it: waits a little for the line to appear.
    bool Logged(const std::string& line) const;

private:
    TempDir prefix_;
    PeerProcess process_;
    int port_ = 0;
};

// A listening socket whose backlog is full: a further connect to it stays pending.
class FullBacklogListener {
public:
    FullBacklogListener();
    ~FullBacklogListener();
    int Port() const { return port_; }
    bool Ready() const { return port_ != 0; }

private:
    int listener_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

// A loopback port that nothing listens on (at the moment of the call).
int UnusedPort();

// The peer's report: "key value" lines, several per key in order.
struct PeerReport {
    std::multimap<std::string, std::string> entries;
    std::vector<std::string> Values(const std::string& key) const;
    std::string Value(const std::string& key) const;  // the first, or empty
};
// Reads dir/report.txt, waiting for it up to the time given.
bool ReadPeerReport(const std::string& dir, PeerReport& report,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A progress window that records what it was told and cancels on the Nth CancelRequested
// (never when cancelAt is 0). As a safety net every test's waits end after kSafetyLimit
// questions: a test that reaches it has found a hang.
class FakeProgress final : public Progress {
public:
    static constexpr int kSafetyLimit = 500;
    explicit FakeProgress(int cancelAt = 0) : cancelAt_(cancelAt) {}
    void SetRange(int low, int high) override { low_ = low, high_ = high; }
    void SetStep(int step) override { step_ = step; }
    void StepIt() override { ++steps_; }
    bool CancelRequested() override;

    int low_ = -1, high_ = -1, step_ = -1, steps_ = 0, cancelCalls_ = 0;
    int windowsOpened_ = 0, windowsClosed_ = 0;  // through WindowFactory()
    bool safetyTripped_ = false;

    // Makes progress windows for an upload that pass everything on to this one, which the
    // test keeps after the upload has closed its window.
    std::function<std::unique_ptr<Progress>()> WindowFactory();

private:
    int cancelAt_;
};

// Answers the dial-up questions from a script and records what was asked.
class FakeQuestions final : public DialUpQuestions {
public:
    bool AskYesNo(uint32_t messageId) override;
    bool ChooseEntry(const std::vector<std::string>& entries, std::string& chosen) override;

    std::vector<bool> answers;             // one per question, in order; "no" once used up
    std::string choice;                    // the entry chosen; empty cancels
    std::vector<uint32_t> asked;
    std::vector<std::vector<std::string>> offered;  // the lists shown by ChooseEntry
    std::function<void()> onQuestion;      // runs before each answer
};

// The folder of this test's sources (the Python peer lives there).
std::string UploadTestDir();

}  // namespace fl::test
