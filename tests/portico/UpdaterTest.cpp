// The updater's steps against the stand-in update service, with a scripted user.
#include "portico/Connection.h"
#include "portico/Updater.h"
#include "tests/portico/PorticoTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fl::portico {
namespace {

using test::PeerRoute;

// Runs the updater end to end against a local HTTP peer that serves the update answer at
// kUpdatePath and the setup file, with ScriptedUi playing the user and the progress window. Each
// test sets the peer's routes and the scripted answers, then Run hands the fixture's context and
// block to RunUpdater, and the test checks its result, the questions asked, the messages shown and
// the file written into the test's temporary folder. The connection probe is forced true in SetUp,
// so only ConnectionGate takes the offline path.
const std::string kUpdatePath = "/v1.0/?file=GetUpdate";

// Answers questions from a script and records every message and progress step.
struct ScriptedUi final : UpdaterUi {
    std::vector<bool> answers;  // "no" once used up
    std::vector<std::string> asked, shown;
    int cancelAfterUpdates = -1;  // the window reports a cancel from this update on
    int updates = 0, opened = 0, closed = 0;
    bool cancelled = false;

    bool AskYesNo(const std::string& text, const std::string&, Icon, bool) override {
        asked.push_back(text);
        // Questions are matched to answers by their position in asked.
        const bool answer = asked.size() <= answers.size() && answers[asked.size() - 1];
        return answer;
    }
    void ShowMessage(const std::string& text, const std::string&, Icon, bool) override { shown.push_back(text); }
    void SetWaitCursor(bool) override {}
    void OpenProgress(uint64_t, bool) override { ++opened; }
    void SetProgressNote(const std::string&) override {}
    bool UpdateProgress(uint64_t, const std::string*) override {
        // Once cancelAfterUpdates is set, that update and every one after it leave cancelled true;
        // the return value never signals a cancel, so the updater learns of it only through
        // ProgressCancelled.
        if (cancelAfterUpdates >= 0 && ++updates >= cancelAfterUpdates) cancelled = true;
        return true;
    }
    bool ProgressCancelled() override { return cancelled; }
    void ResetCancel() override {
        // Clearing cancelAfterUpdates too stops later updates from cancelling again, so a download
        // resumed after a no completes.
        cancelled = false;
        cancelAfterUpdates = -1;
    }
    void ShowProgress(bool) override {}
    void CloseProgress() override { ++closed; }
};

class Updater : public ::testing::Test {
protected:
    void SetUp() override {
        // no_proxy=* keeps any proxy in the environment out of the loopback requests, and TMPDIR
        // places the downloaded file inside tmp.
        setenv("no_proxy", "*", 1);
        setenv("TMPDIR", tmp.path().c_str(), 1);
        SetConnectionProbe([] { return true; });
        ASSERT_TRUE(peer.Start());
        // The options point the service host at the peer, so the context is built after Start,
        // once the peer's port is known.
        context = f.Context(test::OptionsFor(peer), StringTable::kEnglish);
    }
    void TearDown() override {
        SetConnectionProbe({});
        unsetenv("TMPDIR");
    }
    std::string UpdateAnswer(const std::string& result, const std::string& comment) {
        // An answer with the given result code and one update entry whose url is the peer's
        // /setup.bin.
        return "<result>" + result + "</result><update><url>" + peer.Url("/setup.bin") + "</url><comment>" + comment +
               "</comment></update>";
    }
    int Run() { return RunUpdater(*context, f.block, ui); }

    test::TempDir tmp;
    test::ServicePeer peer;
    test::ServiceFixture f;
    std::unique_ptr<ServiceContext> context;
    ScriptedUi ui;
};

TEST_F(Updater, DownloadsOnConsent) {
    // The third route field repeats the 10-byte body 3000 times, giving the 30000-byte file
    // checked below.
    peer.SetRoutes({{kUpdatePath, PeerRoute{200, UpdateAnswer("0", "Version 2")}},
                    {"/setup.bin", PeerRoute{200, "0123456789", 3000}}});
    ui.answers = {true};
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0], "Updata was found. \n\nVersion 2\n\n Do you wish to update?");
    // The updater writes the downloaded file's path into the block's updateFilePath.
    const std::string path = f.block.updateFilePath;
    EXPECT_TRUE(path.starts_with(tmp.path() + "/VT")) << path;
    EXPECT_EQ(test::ReadAll(path).size(), 30000u);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(test::FormFields(peer.Requests()[0].body),
              (std::map<std::string, std::string>{
                  {"pcode", "R204QV"}, {"pvers", "01020003"}, {"lkey", ""}, {"adminid", ""}, {"adminpass", ""}}));
    EXPECT_GE(ui.closed, 1);
}

TEST_F(Updater, AnswersAndTheirResults) {
    const std::string latest = LoadString(kStrLatest, StringTable::kEnglish);
    const std::string unknown = LoadString(1000, StringTable::kEnglish);
    struct Case {
        std::string answer;
        bool consent;
        int result;
        std::vector<std::string> shown;
        size_t questions;
    };
    // A declined update gives 2; an empty comment shows the latest message; a nonzero service
    // result is returned as is and also shows string 1000 when it has no string of its own; an
    // empty answer gives 1000.
    const Case cases[] = {
        {UpdateAnswer("0", "v2"), false, 2, {}, 1},                      // declined
        {UpdateAnswer("0", ""), true, 0, {latest}, 0},                   // no comment: latest
        {UpdateAnswer("100", "v2"), true, 100, {latest}, 0},             // service says 100
        {UpdateAnswer("7", "v2"), true, 7, {latest, unknown}, 0},        // no string 7
        {"", true, 1000, {latest, unknown}, 0},                          // empty answer
        {UpdateAnswer("0", "%s%n%x"), false, 2, {}, 1},                   // a comment is never a format
    };
    for (const Case& c : cases) {
        peer.SetRoutes({{kUpdatePath, PeerRoute{200, c.answer}}});
        // A fresh ScriptedUi per case, so asked and shown hold only that case's calls.
        ui = ScriptedUi();
        ui.answers = {c.consent};
        EXPECT_EQ(Run(), c.result) << c.answer;
        EXPECT_EQ(ui.shown, c.shown) << c.answer;
        EXPECT_EQ(ui.asked.size(), c.questions) << c.answer;
    }
    // After the loop ui holds the last case, whose comment appears in the question verbatim.
    EXPECT_EQ(ui.asked[0], "Updata was found. \n\n%s%n%x\n\n Do you wish to update?");
}

TEST_F(Updater, HttpErrorsShowTheirText) {
    peer.SetRoutes({{kUpdatePath, PeerRoute{200, UpdateAnswer("0", "v2")}}});  // no /setup.bin
    ui.answers = {true};
    // Without the setup file route the download fails with kVtNotFound, and only that error's text
    // is shown.
    EXPECT_EQ(Run(), kVtNotFound);
    EXPECT_EQ(ui.shown, std::vector<std::string>{"The server could not be found."});
}

TEST_F(Updater, CancelInTheProgressWindow) {
    peer.SetRoutes({{kUpdatePath, PeerRoute{200, UpdateAnswer("0", "v2")}},
                    {"/setup.bin", PeerRoute{200, "0123456789", 3000}}});
    // Cancel clicked during the download; "no" to the question continues.
    ui.answers = {true, false};
    // The third progress update reports the cancel, which raises the second question.
    ui.cancelAfterUpdates = 3;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(test::ReadAll(f.block.updateFilePath).size(), 30000u);

    // "Yes" ends it; the file stays for the host.
    ui = ScriptedUi();
    ui.answers = {true, true};
    ui.cancelAfterUpdates = 3;
    EXPECT_EQ(Run(), kVtCancelled);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_LT(test::ReadAll(f.block.updateFilePath).size(), 30000u);
}

TEST_F(Updater, ConnectionGate) {
    SetConnectionProbe([] { return false; });
    ui.answers = {false};
    // Offline, the updater asks first; declining gives kVtCancelled, while accepting with the
    // probe still false ends in result 132 and the connection message.
    EXPECT_EQ(Run(), kVtCancelled);
    ui = ScriptedUi();
    ui.answers = {true};
    EXPECT_EQ(Run(), 132);
    EXPECT_EQ(ui.shown, std::vector<std::string>{"Failed to connect to the Internet."});
    // Neither run reached the peer.
    EXPECT_TRUE(peer.Requests().empty());
}

}  // namespace
}  // namespace fl::portico
