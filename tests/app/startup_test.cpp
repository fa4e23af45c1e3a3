/*
 * Tests the startup steps. PrepareSettingsFile copies a template over the user's settings file
 * unless the user's SERVER settings already match it, and leaves the user's file alone when there
 * is no template. SetUpUserSettings makes the data folder, seeds FLNT.INI from the program
 * folder's copy, and points the shared CAppSettings instance at it. ApplyCommandLineSettings then
 * writes a non-empty plugin path from the command line into that shared instance, so it must run
 * after setup.
 */
#include "app/Startup.h"

#include "app/AppSettings.h"
#include "app/FileUtil.h"
#include "platform/fs.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace fl {
namespace {

// A template that holds only a SERVER section, with CRLF line ends.
const std::string kTemplate = "[SERVER]\r\nADDRESS=10.0.0.1\r\nSITENO=7\r\nHOSTNAME=print.example\r\n";

TEST(PrepareSettingsFile, Rules) {
    struct Case {
        const char* name;
        std::optional<std::string> templ;  // nullopt: no template file
        std::optional<std::string> user;   // nullopt: no user file
        bool userReadOnly;
        std::optional<std::string> expected;  // the user file afterwards
    };
    // A lowercase key and spaces around '=' still count as the same server, so this file is kept
    // as it is, APP section included.
    const std::string sameServer = "[APP]\r\nLEFT=5\r\n[SERVER]\r\naddress=10.0.0.1\r\nSITENO = 7\r\nHOSTNAME=print.example\r\n";
    // ADDRESS differs, so the whole file, APP and FONT sections included, is replaced by the
    // template.
    const std::string otherServer = "[APP]\r\nLEFT=5\r\n[FONT]\r\nPOINT=40\r\n[SERVER]\r\nADDRESS=10.0.0.2\r\nSITENO=7\r\nHOSTNAME=print.example\r\n";
    const Case cases[] = {
        {"first start seeds", kTemplate, std::nullopt, false, kTemplate},
        {"equal server keeps the user's file", kTemplate, sameServer, false, sameServer},
        {"other server replaces it entirely", kTemplate, otherServer, false, kTemplate},
        {"read-only user file is replaced too", kTemplate, otherServer, true, kTemplate},
        {"no template leaves the user file", std::nullopt, otherServer, false, otherServer},
        {"no template, no user file", std::nullopt, std::nullopt, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, so no file carries over between cases.
        test::TempDir dir;
        std::string t = dir / "template.ini", u = dir / "user.ini";
        if (c.templ) test::WriteAll(t, *c.templ);
        if (c.user) test::WriteAll(u, *c.user);
        if (c.userReadOnly) platform::SetReadOnly(u, true);
        PrepareSettingsFile(t, u);
        // An expected value of nullopt means no user file may have been created.
        if (c.expected) EXPECT_EQ(test::ReadAll(u), *c.expected) << c.name;
        else EXPECT_FALSE(FileExists(u)) << c.name;
    }
}

TEST(PrepareSettingsFile, ReadOnlyTemplateGivesAUserFileThatSettingsCanStillWrite) {
    test::TempDir dir;
    std::string t = dir / "template.ini", u = dir / "user.ini";
    test::WriteAll(t, kTemplate);
    platform::SetReadOnly(t, true);
    PrepareSettingsFile(t, u);
    // The copy keeps the template's read-only attribute, yet WriteInt succeeds because the
    // settings class clears that attribute before writing.
    EXPECT_TRUE(platform::IsReadOnly(u));
    CAppSettings settings(u);
    EXPECT_TRUE(settings.WriteInt(kSetAppWidth, 1024));
    EXPECT_EQ(settings.GetInt(kSetAppWidth, 800), 1024);
}

TEST(Startup, FirstRunAndSettings) {
    test::TempDir dir;
    ASSERT_TRUE(CreateFolder(dir / "prog"));
    test::WriteAll(dir / "prog/FLNT.INI", kTemplate);
    CAppFolders folders(dir / "prog", dir / "share");

    UserSettingsSetup setup;
    ASSERT_TRUE(SetUpUserSettings(folders, setup));
    // false on the first run; the second setup at the end must report true.
    EXPECT_FALSE(setup.dataFolderExisted);
    EXPECT_EQ(setup.profilePath, dir / "share/FLNT/FLNT.INI");
    EXPECT_EQ(test::ReadAll(setup.profilePath), kTemplate);
    EXPECT_EQ(CAppSettings::Instance().ProfilePath(), setup.profilePath);
    EXPECT_EQ(CAppSettings::Instance().GetString(kSetServerHostName, ""), "print.example");

    CEditorCommandLineInfo emptyPlugin;
    // An empty plugin value writes nothing, so the file still equals the template.
    emptyPlugin.ParseCommandLine({"-PLUGIN", ""});
    ApplyCommandLineSettings(emptyPlugin);
    EXPECT_EQ(test::ReadAll(setup.profilePath), kTemplate);  // setting 11 untouched

    CEditorCommandLineInfo plugin;
    // The option is matched with a '/' prefix and in lowercase as well as "-PLUGIN".
    plugin.ParseCommandLine({"/plugin", "/media/card"});
    ApplyCommandLineSettings(plugin);
    EXPECT_EQ(CAppSettings::Instance().GetString(kSetBrowserDirectly, ""), "/media/card");

    UserSettingsSetup again;
    ASSERT_TRUE(SetUpUserSettings(folders, again));
    EXPECT_TRUE(again.dataFolderExisted);
    // Points the shared instance away from this test's temporary folder, so later tests in the
    // process do not use that path.
    CAppSettings::Instance().SetProfilePath({});
}

}  // namespace
}  // namespace fl
