/*
 * Table tests for CEditorCommandLineInfo: each case parses an argument list and checks which
 * fields end up set. IsSwitch is also checked on its own, to show which words that begin with a
 * slash count as switches.
 */
#include "app/EditorCommandLineInfo.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace fl {
namespace {

struct Case {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> package;
    std::optional<std::string> plugin;
    // This is the expected value of pendingSwitch after parsing. It is 1 only in the cases that
    // end with a -flb left without a value, or that repeat -flb after the package is already
    // filled.
    int pending;
};

TEST(CommandLine, Switches) {
    const Case cases[] = {
        {"lower slash", {"/flb", "a.flb"}, "a.flb", std::nullopt, 0},
        {"upper", {"/FLB", "a.flb"}, "a.flb", std::nullopt, 0},
        {"minus", {"-flb", "a.flb"}, "a.flb", std::nullopt, 0},
        {"absolute path after switch", {"-flb", "/home/u/pack.flb"}, "/home/u/pack.flb", std::nullopt, 0},
        {"switch last", {"a.flb", "-flb"}, std::nullopt, std::nullopt, 1},
        {"second package ignored", {"-flb", "a.flb", "-flb", "b.flb"}, "a.flb", std::nullopt, 1},
        {"plugin", {"-plugin", "/photos"}, std::nullopt, "/photos", 0},
        {"plugin empty", {"/PLUGIN", ""}, std::nullopt, "", 0},
        {"both", {"-PLUGIN", "/p", "-flb", "x"}, "x", "/p", 0},
        {"unknown switch resets", {"-flb", "-other", "x"}, std::nullopt, std::nullopt, 0},
        {"plain arguments: the first is the document", {"x", "y"}, std::nullopt, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        CEditorCommandLineInfo info;
        info.ParseCommandLine(c.args);
        EXPECT_EQ(info.packageFile, c.package) << c.name;
        EXPECT_EQ(info.pluginFolder, c.plugin) << c.name;
        EXPECT_EQ(info.pendingSwitch, c.pending) << c.name;
    }
}

TEST(CommandLine, TheFirstPlainArgumentIsTheFileToOpen) {
    const struct {
        std::vector<std::string> args;
        std::optional<std::string> document;
    } cases[] = {
        {{"/home/u/book.flp"}, "/home/u/book.flp"},
        {{"x", "y"}, "x"},
        {{"-flb", "a.flb", "book.flp"}, "book.flp"},
        {{"-PLUGIN", "/photos"}, std::nullopt},
        {{""}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        CEditorCommandLineInfo info;
        info.ParseCommandLine(c.args);
        EXPECT_EQ(info.documentFile, c.document) << ::testing::PrintToString(c.args);
    }
}

TEST(CommandLine, SlashArgumentsThatNameFilesArePlain) {
    EXPECT_TRUE(CEditorCommandLineInfo::IsSwitch("/flb"));
    EXPECT_TRUE(CEditorCommandLineInfo::IsSwitch("-x"));
    EXPECT_TRUE(CEditorCommandLineInfo::IsSwitch("/Plugin"));
    // A slash word is a switch only when it names a known switch, whatever its case ("/Plugin" is
    // one). "/photos" and "/a/b.flb" stay plain paths, while a leading minus is enough on its own,
    // as with "-x".
    EXPECT_FALSE(CEditorCommandLineInfo::IsSwitch("/photos"));     // an absolute path
    EXPECT_FALSE(CEditorCommandLineInfo::IsSwitch("/a/b.flb"));
    EXPECT_FALSE(CEditorCommandLineInfo::IsSwitch("file.flb"));
    EXPECT_FALSE(CEditorCommandLineInfo::IsSwitch(""));
}

}  // namespace
}  // namespace fl
