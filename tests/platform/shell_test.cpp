#include "platform/shell.h"

#include "tests/support/test_support.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace fl::platform {
namespace {

// Puts a recording xdg-open first on PATH for the test's lifetime.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", dir_.path().c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }
    void InstallOpener(const std::string& body) {
        std::string script = dir_ / "xdg-open";
        test::WriteAll(script, "#!/bin/sh\n" + body);
        chmod(script.c_str(), 0755);
    }
    test::TempDir dir_;
    std::string oldPath_;
};

TEST_F(ShellTest, OpensTheTargetDetached) {
    std::string log = dir_ / "log";
    std::string go = dir_ / "go";
    // The opener waits for a file that we create only after ShellOpen returned: had
    // ShellOpen waited for the opener, the opener would give up and say so.
    InstallOpener("i=0; while [ ! -e " + test::ShellQuote(go) + " ] && [ $i -lt 200 ]; do /bin/sleep 0.05; i=$((i+1)); done\n"
                  "if [ -e " + test::ShellQuote(go) + " ]; then r=\"$1\"; else r=waited; fi\n"
                  "/bin/echo \"$r\" > " + test::ShellQuote(log) + ".tmp && /bin/mv " + test::ShellQuote(log) + ".tmp " + test::ShellQuote(log) + "\n");
    ASSERT_TRUE(ShellOpen("https://example.invalid/order?id=1&x=2"));
    test::WriteAll(go, "");
    for (int i = 0; i < 500 && test::ReadAll(log).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(test::ReadAll(log), "https://example.invalid/order?id=1&x=2\n");
}

TEST_F(ShellTest, MissingOpenerIsReported) {
    EXPECT_FALSE(ShellOpen("/tmp/x.html"));  // PATH holds no xdg-open
    EXPECT_FALSE(ShellOpen(""));
}

}  // namespace
}  // namespace fl::platform
