// The exports of libportico.so called from a host program through dlopen/dlsym, with the
// options file beside the host and the stand-in service on loopback: the synchronous and
// asynchronous requests, unloading while the worker waits, the page openers, and calls
// without windows.
#include "platform/registry.h"
#include "tests/portico/ServicePeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace fl::test {
namespace {

// The request path the info route answers on, used by AnswerOne and the silent routes.
const std::string kInfoPath = "/v1.0/?file=GetInfo";

class Exports : public ::testing::Test {
protected:
    // Each test gets a fresh folder. The host program is copied into program/, with zedu.dat
    // beside it pointing both hosts at the local peer, and a recording xdg-open goes into bin/.
    void SetUp() override {
        ASSERT_TRUE(peer.Start());
        ::mkdir((dir / "program").c_str(), 0700);
        ::mkdir((dir / "bin").c_str(), 0700);
        // The host is copied rather than run in place, so the options file beside it is this
        // test's own.
        ASSERT_EQ(RunCommand("cp " + ShellQuote(std::string(FL_PORTICO_HOST)) + " " +
                             ShellQuote(dir / "program/portico_host")),
                  0);
        WriteAll(dir / "program/zedu.dat", "[Server]\r\nJapaneseHost=" + peer.Host() + "\r\nOtherHost=" + peer.Host() +
                                               "\r\nJapaneseWebHost=jp.example\r\nOtherWebHost=en.example\r\n");
        // A browser stand-in that writes down what it was asked to open.
        WriteAll(dir / "bin/xdg-open", "#!/bin/sh\necho \"$1\" >> " + ShellQuote(dir / "opened.txt") + "\n");
        ::chmod((dir / "bin/xdg-open").c_str(), 0700);
    }

    // Runs the host with a scenario; its "name value" lines.
    std::map<std::string, std::string> Host(const std::string& scenario, const std::string& extra = {},
                                            const std::string& lang = "C") {
        // The environment is pinned: the locale comes from lang, proxies are bypassed through
        // no_proxy, and config and data live under the test folder. PATH starts with bin so the
        // recording opener is found first.
        const std::string command =
            "env LANG=" + lang + " LANGUAGE= LC_ALL= LC_MESSAGES= no_proxy='*' PORTICO_CONNECTION=online" +
            " XDG_CONFIG_HOME=" + ShellQuote(dir / "config") + " XDG_DATA_HOME=" + ShellQuote(dir / "data") +
            " PATH=" + ShellQuote(dir / "bin") + ":/usr/bin:/bin " + ShellQuote(dir / "program/portico_host") + " " +
            ShellQuote(ProgramDir() + "/libportico.so") + " " + scenario + " " + extra;
        std::string out;
        // The command's result is kept in status for the test to check.
        status = RunCommand(command, &out);
        std::map<std::string, std::string> lines;
        std::istringstream in(out);
        std::string line;
        // Each line is split at its first blank, so "unload_ms 12" maps unload_ms to 12. A line
        // without a blank maps to an empty value, and a repeated name keeps the last.
        while (std::getline(in, line)) {
            const size_t blank = line.find(' ');
            lines[line.substr(0, blank)] = blank == std::string::npos ? "" : line.substr(blank + 1);
        }
        return lines;
    }

    size_t Stored() {
        // Opens the registry the library wrote under the test's XDG_CONFIG_HOME and counts the
        // subkeys holding stored entries.
        platform::Registry registry(dir / "config/foliant/registry.sqlite3");
        return registry.SubKeyCount("Software\\Vantrel\\ZvClient\\R204QV\\Infomation");
    }

    void AnswerOne() {
        // An answer with result 0 and one entry numbered 4.
        peer.SetRoutes({{kInfoPath, PeerRoute{200, "<result>0</result><information><no>4</no><edate>2999/01/01</edate>"
                                                   "<comment>c</comment></information>"}}});
    }

    TempDir dir;
    ServicePeer peer;
    int status = -1;
};

TEST_F(Exports, SyncRequestStoresAndSendsTheVersionValue) {
    AnswerOne();
    auto out = Host("sync");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out["result"], "0");
    EXPECT_EQ(out["end"], "1");
    EXPECT_EQ(Stored(), 1u);
    ASSERT_EQ(peer.Requests().size(), 1u);
    EXPECT_EQ(FormFields(peer.Requests()[0].body).at("pvers"), "01020003");
    EXPECT_TRUE(peer.Requests()[0].headers.at("User-Agent").starts_with("R204QV/1.2.0.3(libportico/"));

    out = Host("sync", "3.1");
    EXPECT_EQ(FormFields(peer.Requests().back().body).at("pvers"), "03010000");
    EXPECT_EQ(FormFields(peer.Requests().back().body).at("no"), "4");
}

TEST_F(Exports, AsyncRequestWithAndWithoutCallback) {
    AnswerOne();
    auto out = Host("async-callback");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out["started"], "0");
    EXPECT_EQ(out["callback"], "0");
    // The callback ran exactly once and got result 0.
    EXPECT_EQ(out["calls"], "1");
    EXPECT_EQ(Stored(), 1u);

    peer.SetRoutes({{kInfoPath, PeerRoute{200, "<result>0</result><information><no>5</no><edate>2999/01/01</edate>"
                                               "</information>"}}});
    out = Host("async-nocallback");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out["started"], "0");
    EXPECT_EQ(out["second"], "2");
    EXPECT_EQ(out["finished"], "1");
    // The second answer carries entry 5, so the store now holds two.
    EXPECT_EQ(Stored(), 2u);
}

TEST_F(Exports, UnloadingEndsAWaitingWorker) {
    PeerRoute silent;
    silent.silent = true;
    // The silent route gives no answer, so the worker stays waiting while the host unloads the
    // library.
    peer.SetRoutes({{kInfoPath, silent}});
    auto out = Host("unload-waiting");
    EXPECT_EQ(status, 0) << "the host crashed or hung";
    EXPECT_EQ(out["started"], "0");
    EXPECT_EQ(out["busy"], "1");
    EXPECT_EQ(out["unloaded"], "1");
    // Unloading must finish within five seconds, leave no extra thread and not run the callback.
    EXPECT_LT(std::stoi(out["unload_ms"]), 5000);
    EXPECT_EQ(out["threads_after"], out["threads_before"]);
    EXPECT_EQ(out["calls"], "0");
    EXPECT_EQ(out["end"], "1");
}

TEST_F(Exports, ExitingEndsAWaitingWorker) {
    PeerRoute silent;
    silent.silent = true;
    peer.SetRoutes({{kInfoPath, silent}});
    const auto start = std::chrono::steady_clock::now();
    auto out = Host("exit-waiting");
    EXPECT_EQ(status, 0) << "the host crashed or hung at exit";
    EXPECT_EQ(out["started"], "0");
    EXPECT_EQ(out["end"], "1");
    // Exit must not hang on the waiting worker; the whole run stays under ten seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(Exports, PageOpenersUseTheirSetAndAddresses) {
    auto opened = [&] {
        // Waits up to about three seconds (300 × 10 ms) for at least 120 bytes of addresses. It
        // then removes the file so the next run starts empty.
        for (int i = 0; i < 300 && ReadAll(dir / "opened.txt").size() < 2 * 60; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string text = ReadAll(dir / "opened.txt");
        ::unlink((dir / "opened.txt").c_str());
        return text;
    };
    Host("pages");
    EXPECT_EQ(status, 0);
    std::string text = opened();
    EXPECT_NE(text.find("https://en.example/software/zelkova/v10/redirect/client/?action=shopping&pcode=R204QV"
                        "&pversion=1.2.0.3&licensekey=\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("https://en.example/software/zelkova/v10/redirect/client/?action=sozai&pcode=R204QV"
                        "&pversion=1.2.0.3&licensekey=\n"),
              std::string::npos)
        << text;
    // With a Japanese locale, the address comes from JapaneseWebHost.
    Host("pages", "", "ja_JP.UTF-8");
    text = opened();
    EXPECT_NE(text.find("https://jp.example/software/zelkova/v10/redirect/client/?action=order&pcode=R204QV"),
              std::string::npos)
        << text;
}

TEST_F(Exports, WithoutWindowsNothingIsShown) {
    auto out = Host("windows");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out["newarrival"], "0");
    EXPECT_EQ(out["updater"], "100");
    // 0x80040111 is printed as a signed 32-bit value, followed by 1.
    EXPECT_EQ(out["classobject"], std::to_string(static_cast<int32_t>(0x80040111u)) + " 1");
    EXPECT_EQ(out["register"], "0");
    EXPECT_EQ(out["null"], "2 200");
    // None of these calls reached the peer.
    EXPECT_TRUE(peer.Requests().empty());
}

}  // namespace
}  // namespace fl::test
