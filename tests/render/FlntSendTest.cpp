// flnt send as a process against a real HTTP server on loopback: the whole order judged by
// Python's multipart parser and ImageMagick, the order page handed to a recording opener,
// missing settings, an unreachable service, and Ctrl-C while waiting for a connection.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "tests/render/RenderTestUtil.h"
#include "tests/upload/UploadPeers.h"
#include "tools/flnt/RenderCommands.h"

namespace fl {
namespace {

using namespace std::chrono_literals;
using test::Identified;
using test::Identify;

// Runs flnt send through the test driver as a child process, with a private home holding the
// settings file, temporary and runtime folders and a recording xdg-open first on PATH, and a
// loopback HTTP peer that reports each request and answers with an order page whose ORDERURL is
// kAddress. FlntProcess spawns the driver with output redirected into files and polls for its end;
// the fixture writes settings that route the service through the peer as a proxy, then checks the
// printed address, the opener's record, the peer's report and that tmp is empty afterwards.
constexpr const char* kAddress = "http://shop.example/order?id=42&k=v";

// flnt's render and send commands in a process of their own (the test driver), with its
// data folder, temporary folder and PATH set; output into files.
class FlntProcess {
public:
    ~FlntProcess() {
        // A process still running when the object goes away is killed and reaped so no child
        // outlives the test.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& dir) {
        out_ = dir + "/stdout";
        err_ = dir + "/stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptors 1 and 2 of the child are opened on these files and truncated on each start,
        // so Out and Err read only this run.
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // FL_FLNT_DRIVER is both the program path and argv[0]; the given args follow.
        std::vector<std::string> argv{FL_FLNT_DRIVER};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> a, e;
        for (auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        // A copy because posix_spawn takes non-const pointers; envCopy and argv live until it
        // returns.
        std::vector<std::string> envCopy = env;
        for (auto& s : envCopy) e.push_back(s.data());
        e.push_back(nullptr);
        // The child's environment is exactly env, with nothing inherited from this process.
        const int rc = posix_spawn(&pid_, FL_FLNT_DRIVER, &actions, nullptr, a.data(), e.data());
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0;
    }

    // The exit status, or -1 when the process has not ended within the time given.
    int Wait(std::chrono::milliseconds timeout = 60s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            // WNOHANG keeps the poll from blocking; pid_ is cleared once reaped so the destructor
            // does not signal a reused pid.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                // A death by signal is reported as 128 plus the signal number, so SIGKILL (9)
                // gives 137.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

    // Waits until standard error holds the text.
    bool WaitForError(const std::string& text, std::chrono::milliseconds timeout = 60s) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (Err().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // SIGINT, as Ctrl-C at a terminal would send.
    void Interrupt() const { ::kill(pid_, SIGINT); }
    std::string Out() const { return test::ReadAll(out_); }
    // Each call rereads the file, so polling sees new output.
    std::string Err() const { return test::ReadAll(err_); }

private:
    pid_t pid_ = -1;
    std::string out_, err_;
};

class FlntSend : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        project_ = new test::TempDir;
        test::SaveSampleProject(*project_ / "book.flp", project_->path());
        test::SaveSampleProject(*project_ / "empty.flp", project_->path(), false);
    }
    static void TearDownTestSuite() {
        delete project_;
        project_ = nullptr;
    }

    void SetUp() override {
        // FLNT holds FLNT.INI under XDG_DATA_HOME, bin is put first on PATH, tmp is TMPDIR and run
        // is XDG_RUNTIME_DIR.
        ASSERT_EQ(::mkdir((home_ / "FLNT").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((home_ / "bin").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((home_ / "tmp").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((home_ / "run").c_str(), 0700), 0);
        // The desktop's opener: records what it was asked to open.
        const std::string opener = home_ / "bin/xdg-open";
        // The script writes to opened.tmp and then renames it, so Opened never reads a
        // half-written argument.
        test::WriteAll(opener, "#!/bin/sh\nprintf '%s' \"$1\" > " + test::ShellQuote(home_ / "opened.tmp") + " && mv " +
                                   test::ShellQuote(home_ / "opened.tmp") + " " + test::ShellQuote(home_ / "opened") + "\n");
        ASSERT_EQ(::chmod(opener.c_str(), 0700), 0);
        test::WriteAll(server_ / "answer.html", std::string("<html><ORDERURL>") + kAddress + "</ORDERURL></html>");
        // The peer replies with answer.html and writes its report into server_.
        ASSERT_TRUE(peer_.Start({"order", "--report", server_.path(), "--body-file", server_ / "answer.html"}));
    }

    // The settings file; the service is reached through the "proxy" at the peer's port.
    void WriteSettings(int port, bool withSiteNumber = true) {
        // CRLF line ends; SITENO is left out when withSiteNumber is false so the refusal without
        // it can be tested.
        std::string ini = "[SERVER]\r\nADDRESS=order.example\r\n";
        if (withSiteNumber) ini += "SITENO=S12\r\n";
        ini += "HOSTNAME=upload.example\r\n[OPTION]\r\nUSEPROXY=1\r\nADDRESS=127.0.0.1\r\nPORT=" + std::to_string(port) +
               "\r\n";
        test::WriteAll(home_ / "FLNT/FLNT.INI", ini);
    }

    bool Start(FlntProcess& flnt, std::vector<std::string> args) {
        // A fresh environment: only these variables and the sanitizer settings reach the tool.
        std::vector<std::string> env{"XDG_DATA_HOME=" + home_.path(), "TMPDIR=" + (home_ / "tmp"),
                                     "XDG_RUNTIME_DIR=" + (home_ / "run"), "HOME=" + home_.path(),
                                     "PATH=" + (home_ / "bin") + ":/usr/bin:/bin", "LANG=C.UTF-8"};
        // The sanitizers' settings of the test run apply to the tool as well.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
        return flnt.Start(args, env, home_.path());
    }

    int Send(std::vector<std::string> args, FlntProcess& flnt) {
        // send is the driver's command word and must come first.
        args.insert(args.begin(), "send");
        if (!Start(flnt, args)) return -1;
        // Wait's default of 60 seconds bounds each run, and -1 means it did not end in time.
        return flnt.Wait();
    }

    // Nothing of the run is left in its temporary folder.
    std::string LeftInTmp() const {
        std::string listing;
        test::RunCommand("ls -A " + test::ShellQuote(home_ / "tmp"), &listing);
        return listing;
    }

    // Waits a little for the detached opener to record its argument.
    std::string Opened(std::chrono::milliseconds timeout) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            // The opener runs detached, so its file may appear after flnt has exited.
            if (::access((home_ / "opened").c_str(), F_OK) == 0) return test::ReadAll(home_ / "opened");
            std::this_thread::sleep_for(10ms);
        }
        return "";
    }

    static std::string Project() { return *project_ / "book.flp"; }

    static test::TempDir* project_;
    test::TempDir home_;
    test::TempDir server_;
    test::HttpPeer peer_;
};

test::TempDir* FlntSend::project_ = nullptr;

TEST_F(FlntSend, UploadsTheCoverAndEveryPageAndOpensTheOrderPage) {
    WriteSettings(peer_.Port());
    FlntProcess flnt;
    ASSERT_EQ(Send({Project()}, flnt), 0) << flnt.Err();
    EXPECT_EQ(flnt.Out(), std::string(kAddress) + "\n");
    EXPECT_EQ(Opened(10s), kAddress);
    EXPECT_EQ(LeftInTmp(), "");

    test::PeerReport report;
    ASSERT_TRUE(test::ReadPeerReport(server_.path(), report));
    // An absolute address in the request line shows the request went through the configured proxy.
    EXPECT_EQ(report.Value("request_line"), "POST HTTP://order.example/netdemand/user HTTP/1.1");
    EXPECT_EQ(report.Value("defects"), "0");
    EXPECT_EQ(report.Value("complete"), "1");
    // Received equal to Content-Length means the whole body arrived.
    EXPECT_EQ(report.Value("content_length"), report.Value("received"));
    EXPECT_EQ(report.Values("field"),
              (std::vector<std::string>{"key upload", "siteid S12", "type stitch-A4S", "page 12"}));
    const std::vector<std::string> files = report.Values("file");
    // Thirteen files: the cover and 12 pages.
    ASSERT_EQ(files.size(), 13u);
    for (size_t n = 0; n < files.size(); ++n) {
        SCOPED_TRACE(files[n]);
        // "file NAME FILENAME TYPE SIZE PATH"
        std::istringstream in(files[n]);
        std::string name, filename, type, path;
        long long size = 0;
        in >> name >> filename >> type >> size >> path;
        char stem[32];
        // Part n is named by n in four digits, so the cover is 0000 and n = 3 gives 0003.
        std::snprintf(stem, sizeof stem, "%04zu", n);
        EXPECT_EQ(name, stem);
        EXPECT_EQ(filename, std::string(stem) + ".jpg");
        EXPECT_EQ(type, "image/jpeg");
        const std::optional<Identified> id = Identify(path);
        ASSERT_TRUE(id);
        // The declared part size must match the bytes the saved part holds.
        EXPECT_EQ(id->bytes, size);
        EXPECT_EQ(id->width, n == 0 ? 4146 : 1952);
        EXPECT_EQ(id->height, n == 0 ? 2938 : 2785);
        EXPECT_EQ(id->xDpi, n == 0 ? 260 : 271);
        // Page 3 carries the sample photo, checked at pixel 800,1200.
        if (n == 3) {
            const std::optional<Image24> pixels = test::MagickDecode(path);
            ASSERT_TRUE(pixels);
            EXPECT_LE(test::ColourDistance(*pixels, 800, 1200, test::kSamplePhotoColour), 10);
        }
    }
}

TEST_F(FlntSend, NoOpenOnlyPrintsTheAddress) {
    WriteSettings(peer_.Port());
    FlntProcess flnt;
    ASSERT_EQ(Send({"--no-open", Project()}, flnt), 0) << flnt.Err();
    EXPECT_EQ(flnt.Out(), std::string(kAddress) + "\n");
    // Half a second with no file shows the opener was not run.
    EXPECT_EQ(Opened(500ms), "");
    EXPECT_EQ(LeftInTmp(), "");
}

TEST_F(FlntSend, StopsBeforeRenderingWhenThereIsNothingToSendOrNowhere) {
    struct Case {
        bool siteNumber;
        std::string project;
        std::vector<std::string> options;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {false, Project(), {}, flnt::kExitFailed, "SITENO"},
        {true, *project_ / "empty.flp", {}, flnt::kExitFailed, "no photo"},
        {true, *project_ / "missing.flp", {}, flnt::kExitFailed, "cannot open"},
        {true, Project(), {"--dial", "office"}, flnt::kExitUsage, "--dial goes with --wait-for-connection"},
        {true, Project(), {"--upload-now"}, flnt::kExitUsage, "unknown option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The settings are rewritten for each case, with or without SITENO.
        WriteSettings(peer_.Port(), c.siteNumber);
        std::vector<std::string> args = c.options;
        args.push_back(c.project);
        FlntProcess flnt;
        EXPECT_EQ(Send(args, flnt), c.status) << flnt.Err();
        EXPECT_NE(flnt.Err().find(c.message), std::string::npos) << flnt.Err();
        // Each refusal prints nothing to standard output and leaves no file in tmp.
        EXPECT_EQ(flnt.Out(), "");
        EXPECT_EQ(LeftInTmp(), "");
    }
    test::PeerReport report;
    // A short wait for a report that never comes shows that no case reached the peer.
    EXPECT_FALSE(test::ReadPeerReport(server_.path(), report, 100ms));  // nothing arrived
}

TEST_F(FlntSend, AnUnreachableServiceIsGivenUpUnlessAskedToWait) {
    // A port with nothing listening makes every connection fail.
    WriteSettings(test::UnusedPort());
    FlntProcess flnt;
    EXPECT_EQ(Send({Project()}, flnt), flnt::kExitFailed);
    // Without --wait-for-connection one failed attempt is final, and the rendered files are still
    // removed.
    EXPECT_NE(flnt.Err().find("giving up"), std::string::npos) << flnt.Err();
    EXPECT_NE(flnt.Err().find("not connected"), std::string::npos) << flnt.Err();
    EXPECT_EQ(LeftInTmp(), "");
}

TEST_F(FlntSend, CtrlCWhileWaitingForTheConnectionEndsItAndRemovesTheFiles) {
    WriteSettings(test::UnusedPort());
    FlntProcess flnt;
    ASSERT_TRUE(Start(flnt, {"send", "--wait-for-connection", Project()}));
    // This message means flnt has rendered the order and is waiting to retry the connection.
    ASSERT_TRUE(flnt.WaitForError("trying again in a minute")) << flnt.Err();
    // The rendered files exist while it waits.
    EXPECT_NE(LeftInTmp(), "");
    flnt.Interrupt();
    // SIGINT must end the wait with kExitInterrupted within 20 seconds, and the rendered files
    // must be removed.
    EXPECT_EQ(flnt.Wait(20s), flnt::kExitInterrupted) << flnt.Err();
    EXPECT_NE(flnt.Err().find("interrupted"), std::string::npos) << flnt.Err();
    EXPECT_EQ(LeftInTmp(), "");
}

}  // namespace
}  // namespace fl
