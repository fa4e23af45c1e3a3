// The dial-up step over a scripted nmcli: availability, the connection profiles, the questions
// asked, dialling and the wait that Cancel ends.
#include "upload/DialUpLibrary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

#include "tests/upload/UploadPeers.h"

namespace fl {
namespace {

using test::FakeProgress;
using test::FakeQuestions;

// A short dial-up wait passed to OfferConnection, so that the tests which reach the wait end
// quickly. Only the cancel test passes a whole minute.
constexpr std::chrono::milliseconds kShortWait{30};

// A stand-in nmcli that logs its arguments and answers as NetworkManager would.
class ScriptedNmcli {
public:
    // The script appends its whole argument line to its own log. It prints `running` for the
    // availability query and `profiles` for the profile listing. Any other call, such as
    // "connection up id Mobile", is only logged. ShellQuote keeps colons, backslashes and spaces
    // in the given text literal. chmod 0755 lets DialUpLibrary run the script by its path.
    ScriptedNmcli(const std::string& running, const std::string& profiles) {
        const std::string script =
            "#!/bin/sh\n"
            "echo \"$*\" >> " + test::ShellQuote(Log()) + "\n"
            "case \"$*\" in\n"
            "  '-t -f RUNNING general') printf '%s\\n' " + test::ShellQuote(running) + " ;;\n"
            "  '-t -f NAME,TYPE connection show') printf '%s' " + test::ShellQuote(profiles) + " ;;\n"
            "esac\n";
        test::WriteAll(Program(), script);
        ::chmod(Program().c_str(), 0755);
    }
    // Program and Log both lie in dir_, so each ScriptedNmcli has a script and log of its own.
    std::string Program() const { return dir_ / "nmcli"; }
    std::string Log() const { return dir_ / "log"; }
    // Waits a little for a detached call to appear in the log.
    bool Logged(const std::string& line) const {
        // Polls up to 500 times at 10 ms, about five seconds in all. The trailing newline is part
        // of the match, so "connection up id Mob" would not be found in a log holding "connection
        // up id Mobile".
        for (int i = 0; i < 500; ++i) {
            if (test::ReadAll(Log()).find(line + "\n") != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    test::TempDir dir_;
};

// Both a missing program and a script that reports "stopped" give kUnavailable. OfferConnection
// then asks only question 6043 and returns its answer as given: false for the empty answer list,
// true for yes. No profile list is offered.
TEST(DialUpLibrary, WithoutNetworkManagerOnlyTheRetryIsOffered) {
    test::TempDir dir;
    ScriptedNmcli stopped("stopped", "");
    for (const std::string& program : {dir / "no-nmcli", stopped.Program()}) {
        SCOPED_TRACE(program);
        DialUpLibrary library(program);
        EXPECT_EQ(library.Availability(), DialUpLibrary::kUnavailable);

        // No answers are queued, so the question is answered no.
        FakeQuestions no;
        EXPECT_FALSE(library.OfferConnection(nullptr, no, kShortWait));
        EXPECT_EQ(no.asked, std::vector<uint32_t>{6043});

        FakeQuestions yes;
        yes.answers = {true};
        EXPECT_TRUE(library.OfferConnection(nullptr, yes, kShortWait));
        EXPECT_EQ(yes.asked, std::vector<uint32_t>{6043});
        EXPECT_TRUE(yes.offered.empty());
    }
    // Nothing but the availability question reached nmcli.
    EXPECT_EQ(test::ReadAll(stopped.Log()), "-t -f RUNNING general\n");
}

// The first Availability result is kept. After the script is overwritten with one reporting
// "running", the same library still answers kUnavailable.
TEST(DialUpLibrary, AvailabilityIsDecidedOnce) {
    ScriptedNmcli nmcli("stopped", "");
    DialUpLibrary library(nmcli.Program());
    EXPECT_EQ(library.Availability(), DialUpLibrary::kUnavailable);
    ScriptedNmcli running("running", "");
    test::WriteAll(nmcli.Program(), test::ReadAll(running.Program()));
    EXPECT_EQ(library.Availability(), DialUpLibrary::kUnavailable);
}

TEST(DialUpLibrary, ListsConnectionProfiles) {
    // Profiles as nmcli -t prints them: "name:type", with a colon or backslash inside a name
    // escaped by a backslash. The expected list drops the loopback entry, undoes the escapes, and
    // keeps the prior "kept" entry ahead of the new ones. EnumEntries returns 0 here.
    ScriptedNmcli nmcli("running", "Home Wi-Fi:802-11-wireless\nlo:loopback\nOffice\\:VPN:vpn\nBack\\\\slash:gsm\nMobile:gsm\n");
    DialUpLibrary library(nmcli.Program());
    EXPECT_EQ(library.Availability(), DialUpLibrary::kAvailable);
    std::vector<std::string> names = {"kept"};
    EXPECT_EQ(library.EnumEntries(names), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "Home Wi-Fi", "Office:VPN", "Back\\slash", "Mobile"}));
}

// When available, question 6042 is asked and the non-loopback profile names are offered once. The
// chosen name is dialled. The progress cancel check is polled at least once during the wait.
// Logged is needed because the dial call is detached.
TEST(DialUpLibrary, DialsTheChosenProfileAndWaits) {
    ScriptedNmcli nmcli("running", "Home:802-11-wireless\nMobile:gsm\n");
    DialUpLibrary library(nmcli.Program());
    FakeQuestions questions;
    questions.answers = {true};
    questions.choice = "Mobile";
    FakeProgress progress;
    EXPECT_TRUE(library.OfferConnection(&progress, questions, kShortWait));
    EXPECT_EQ(questions.asked, std::vector<uint32_t>{6042});
    EXPECT_EQ(questions.offered, (std::vector<std::vector<std::string>>{{"Home", "Mobile"}}));
    EXPECT_GT(progress.cancelCalls_, 0);
    EXPECT_TRUE(nmcli.Logged("connection up id Mobile"));
}

// Each case must return false after question 6042 and leave no "connection up" in the log.
// dialogsShown counts profile lists that reached FakeQuestions. It is none when the question is
// declined or no profile remains after loopback is dropped. It is one when the dialog comes back
// with an empty choice.
TEST(DialUpLibrary, TheStepEndsWithoutDialling) {
    struct Case {
        const char* name;
        std::string profiles;
        bool yes;
        std::string choice;
        size_t dialogsShown;
    };
    const Case cases[] = {
        {"the question declined", "Mobile:gsm\n", false, "Mobile", 0},
        {"an empty list closes the dialog by itself", "", true, "Mobile", 0},
        {"only the loopback profile", "lo:loopback\n", true, "lo", 0},
        {"the dialog cancelled", "Mobile:gsm\n", true, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedNmcli nmcli("running", c.profiles);
        DialUpLibrary library(nmcli.Program());
        FakeQuestions questions;
        questions.answers = {c.yes};
        questions.choice = c.choice;
        EXPECT_FALSE(library.OfferConnection(nullptr, questions, kShortWait));
        EXPECT_EQ(questions.asked, std::vector<uint32_t>{6042});
        EXPECT_EQ(questions.offered.size(), c.dialogsShown);
        EXPECT_EQ(test::ReadAll(nmcli.Log()).find("connection up"), std::string::npos);
    }
}

// With no program the step takes the unavailable path and question 6043 is answered yes. The
// progress fake built with 3 must be asked exactly three times, and the step still returns false.
TEST(DialUpLibrary, CancelEndsTheWaitAtOnce) {
    test::TempDir dir;
    DialUpLibrary library(dir / "no-nmcli");
    FakeQuestions questions;
    questions.answers = {true};
    FakeProgress progress(3);
    // Were the cancel missed, the step would wait a whole minute and then say yes.
    EXPECT_FALSE(library.OfferConnection(&progress, questions, std::chrono::minutes(1)));
    EXPECT_EQ(progress.cancelCalls_, 3);
}

}  // namespace
}  // namespace fl
