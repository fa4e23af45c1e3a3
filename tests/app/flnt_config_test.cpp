// Runs the real flnt tool against a settings file in a temporary data folder.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace fl {
namespace {

// Each test gets a fresh temporary folder as XDG_DATA_HOME, so the tool's settings file
// FLNT/FLNT.INI under it starts out absent.
class FlntConfig : public ::testing::Test {
protected:
    // Runs flnt with the data folder in the temporary folder; returns the exit status.
    int Flnt(const std::string& args, std::string* out = nullptr, std::string* err = nullptr) {
        // Standard error goes to a file in the temporary folder so it can be read after the run,
        // apart from the standard output that RunCommand puts in out.
        std::string errFile = dir_ / "stderr";
        // The data folder and program path are shell-quoted, but args is pasted in as is, so a
        // test can pass shell quoting such as 'IPA明朝' as part of it.
        std::string cmd = "XDG_DATA_HOME=" + test::ShellQuote(dir_.path()) + " " +
                          test::ShellQuote(test::ProgramDir() + "/flnt") + " " + args + " 2>" +
                          test::ShellQuote(errFile);
        int status = test::RunCommand(cmd, out);
        // The error text is read whatever the status, because the failing cases need the message.
        if (err) *err = test::ReadAll(errFile);
        return status;
    }
    std::string Ini() { return test::ReadAll(dir_ / "FLNT/FLNT.INI"); }
    test::TempDir dir_;
};

TEST_F(FlntConfig, SetThenGet) {
    ASSERT_EQ(Flnt("config set 22 1"), 0);
    std::string out;
    ASSERT_EQ(Flnt("config get 22", &out), 0);
    EXPECT_EQ(out, "1\n");
    std::string ini = Ini();
    // The header and the key must both end in CRLF, and the key is searched for from the header's
    // position, so it has to come after [OPTION].
    size_t section = ini.find("[OPTION]\r\n");
    ASSERT_NE(section, std::string::npos) << ini;
    EXPECT_NE(ini.find("USEPROXY=1\r\n", section), std::string::npos) << ini;
    // The template's SERVER section came along when the file was seeded.
    EXPECT_NE(ini.find("[SERVER]"), std::string::npos);
}

TEST_F(FlntConfig, ListsEverySetting) {
    std::string out;
    ASSERT_EQ(Flnt("config", &out), 0);
    std::vector<std::string> lines;
    // Splits the output at each '\n'; a last piece without a newline would be dropped, so the
    // count below covers complete lines only.
    for (size_t pos = 0, nl; (nl = out.find('\n', pos)) != std::string::npos; pos = nl + 1)
        lines.push_back(out.substr(pos, nl - pos));
    // There are 30 lines: IDs 0 to 28, then 100, so index 29 holds ID 100 rather than 29.
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[0], "0 APP LEFT -1");
    EXPECT_EQ(lines[2], "2 APP WIDTH 800");
    EXPECT_EQ(lines[17], "17 FONT FACENAME ＭＳ ゴシック");
    EXPECT_EQ(lines[25], "25 SERVER ADDRESS 127.0.0.1");
    // An empty value still prints the space after the key.
    EXPECT_EQ(lines[28], "28 PATTERN BKIMAGE ");
    EXPECT_EQ(lines[29], "100 APP AUTOSAVE 3");
}

TEST_F(FlntConfig, JapaneseTextIsStoredInCodePage932) {
    ASSERT_EQ(Flnt("config set 17 'IPA明朝'"), 0);
    // The file must hold exactly these bytes rather than the UTF-8 given on the command line, and
    // the get below must turn them back into the same text.
    EXPECT_NE(Ini().find("FACENAME=IPA\x96\xbe\x92\xa9\r\n"), std::string::npos);
    std::string out;
    ASSERT_EQ(Flnt("config get 17", &out), 0);
    EXPECT_EQ(out, "IPA明朝\n");
}

TEST_F(FlntConfig, Errors) {
    struct Case { const char* args; int status; const char* message; };
    // Status 1 sets the ADDRESS case apart from the others, which all return 2.
    const Case cases[] = {
        {"config get 29", 2, "unknown setting ID"},
        {"config get abc", 2, "unknown setting ID"},
        {"config set 2 wide", 2, "whole number"},
        {"config set 2 12px", 2, "whole number"},
        {"config set 25 10.0.0.9", 1, "program folder"},
        {"config set 11 $'a\\nb'", 2, "line break"},
        {"config set 11 $'\\xf0\\x9f\\x98\\x80'", 2, "cannot hold"},
        {"config frob", 2, "usage"},
        {"config set 2", 2, "usage"},
        {"nosuch", 2, "unknown command"},
        {"", 2, "usage"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        // bash for the $'...' quoting of control characters
        int status = test::RunCommand("bash -c " + test::ShellQuote("XDG_DATA_HOME=" + test::ShellQuote(dir_.path()) +
                                      " " + test::ShellQuote(test::ProgramDir() + "/flnt") + " " + c.args) +
                                      " 2>" + test::ShellQuote(dir_ / "stderr"), &out);
        err = test::ReadAll(dir_ / "stderr");
        EXPECT_EQ(status, c.status) << c.args;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.args << ": " << err;
        // A refused command prints nothing on standard output.
        EXPECT_EQ(out, "") << c.args;
    }
    // None of the refused writes reached the file.
    EXPECT_EQ(Ini().find("WIDTH"), std::string::npos);
    EXPECT_EQ(Ini().find("DIRECTLY"), std::string::npos);
    // This also needs the settings file to exist, so it was seeded from the template even though
    // every command above failed.
    EXPECT_NE(Ini().find("ADDRESS=127.0.0.1"), std::string::npos);
}

TEST_F(FlntConfig, UnwritableSettingsFileIsReported) {
    // The first run seeds the data folder and settings file, so the rm below has a file to remove.
    ASSERT_EQ(Flnt("config get 0"), 0);
    // Replace the settings file by a folder: reads give defaults, writes fail loudly.
    ASSERT_EQ(test::RunCommand("rm " + test::ShellQuote(dir_ / "FLNT/FLNT.INI") + " && mkdir " +
                               test::ShellQuote(dir_ / "FLNT/FLNT.INI")), 0);
    std::string err;
    // Exit status 1 and a "cannot write" message when the settings path is a folder.
    EXPECT_EQ(Flnt("config set 0 5", nullptr, &err), 1);
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
}

}  // namespace
}  // namespace fl
