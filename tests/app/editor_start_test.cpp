// Starts the real editor program the way a user's desktop would.
#include "platform/instance.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <poll.h>

namespace fl {
namespace {

class EditorStart : public ::testing::Test {
protected:
    // Runs a program with a private data and runtime folder, without a display; returns its
    // exit status.
    int Run(const std::string& program, const std::string& args, std::string* out, std::string* err) {
        std::string errFile = dir_ / "stderr";
        int status = test::RunCommand("QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=" + test::ShellQuote(dir_ / "share") +
                                          " XDG_RUNTIME_DIR=" + test::ShellQuote(dir_.path()) + " " +
                                          test::ShellQuote(program) + " " + args + " 2>" + test::ShellQuote(errFile),
                                      out);
        *err = test::ReadAll(errFile);
        return status;
    }
    test::TempDir dir_;
};

TEST_F(EditorStart, MissingResourceModuleIsReportedAndNothingElseHappens) {
    ASSERT_EQ(test::RunCommand("cp " + test::ShellQuote(test::ProgramDir() + "/foliant") + " " +
                               test::ShellQuote(dir_ / "foliant")), 0);
    std::string out, err;
    EXPECT_NE(Run(dir_ / "foliant", "", &out, &err), 0);
    EXPECT_EQ(err, "Resource.so not found.\n");
    EXPECT_EQ(test::RunCommand("test -e " + test::ShellQuote(dir_ / "share/FLNT")), 1);  // no data folder made
}

TEST_F(EditorStart, FirstStartPreparesTheDataFolder) {
    std::string out, err;
    // --smoke-exit closes the window as soon as it is up and prints its title and geometry.
    ASSERT_EQ(Run(test::ProgramDir() + "/foliant", "-PLUGIN /media/card --smoke-exit", &out, &err), 0) << err;
    EXPECT_EQ(out.rfind("Foliant", 0), 0u) << out;  // the application title from the resource module
    EXPECT_NE(out.find("\n800x600+"), std::string::npos) << out;  // a first run opens at 800 x 600
    std::string ini = test::ReadAll(dir_ / "share/FLNT/FLNT.INI");
    EXPECT_NE(ini.find("[SERVER]"), std::string::npos);
    EXPECT_NE(ini.find("DIRECTLY=/media/card"), std::string::npos);
    // Closing saved the placement.
    EXPECT_NE(ini.find("MAXIMIZE=0"), std::string::npos);
    EXPECT_NE(ini.find("WIDTH=800"), std::string::npos);
}

TEST_F(EditorStart, SecondStartHandsItsPackageToTheFirst) {
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    auto first = platform::InstanceListener::TryAcquire("Foliant");
    unsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(first);
    std::string out, err;
    ASSERT_EQ(Run(test::ProgramDir() + "/foliant", "/flb /home/u/set.flb", &out, &err), 0) << err;
    std::vector<platform::InstanceRequest> got;
    for (int i = 0; i < 20 && got.size() < 2; ++i) {
        pollfd p{first->fd(), POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        if (auto r = first->Accept(1000)) got.push_back(*r);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, platform::InstanceRequest::Activate);
    EXPECT_EQ(got[1].kind, platform::InstanceRequest::CopyData);
    EXPECT_EQ(std::string(got[1].data.begin(), got[1].data.end()), std::string("/home/u/set.flb", 16));
}

}  // namespace
}  // namespace fl
