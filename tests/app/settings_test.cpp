/*
 * Tests CAppSettings, an INI file of numbered settings. A static table ordered by ID maps each ID
 * to its section, key and default. An instance reads and writes one file path; a missing file
 * gives the defaults, and an unknown ID gives the caller's default on read and false on write. The
 * text font is written and read as a group, and ServerSettingsEqual compares the SERVER sections
 * of two files.
 */
#include "app/AppSettings.h"

#include "platform/fs.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <iterator>

namespace fl {
namespace {

TEST(AppSettings, TableHasEveryNumberedSetting) {
    // The table iterates in ID order: 0 first, 28 second to last, then kSetAutosaveMinutes, so
    // that constant is above 28.
    const auto& table = CAppSettings::Table();
    // The 29 numbered rows 0-28, then the autosave interval that came later.
    ASSERT_EQ(table.size(), 30u);
    EXPECT_EQ(table.begin()->first, 0);
    EXPECT_EQ(std::prev(table.end(), 2)->first, 28);
    EXPECT_EQ(table.rbegin()->first, kSetAutosaveMinutes);
    EXPECT_STREQ(CAppSettings::Find(kSetAutosaveMinutes)->key, "AUTOSAVE");
    EXPECT_EQ(CAppSettings::Find(kSetAutosaveMinutes)->defaultInt, 3);
    EXPECT_STREQ(CAppSettings::Find(22)->section, "OPTION");
    EXPECT_STREQ(CAppSettings::Find(22)->key, "USEPROXY");
    EXPECT_STREQ(CAppSettings::Find(10)->key, "SPLITTER_WIDTH");
    // ID 29 falls in the gap before the autosave entry, so Find returns null.
    EXPECT_EQ(CAppSettings::Find(29), nullptr);
}

TEST(AppSettings, MissingFileGivesTheDefaults) {
    test::TempDir dir;
    // The file path does not exist; nothing is created by reading.
    CAppSettings s(dir / "FLNT.INI");
    EXPECT_EQ(s.GetInt(kSetAppWidth, 800), 800);
    EXPECT_EQ(s.GetAsText(kSetAppLeft), "-1");
    EXPECT_EQ(s.GetAsText(kSetProxyPort), "80");
    TextFontSetting font = s.ReadTextFont();
    EXPECT_EQ(font.font.FaceName(), kDefaultFaceName);
    EXPECT_EQ(font.pointSize, 12);
    EXPECT_EQ(font.colour, 0u);
    EXPECT_EQ(font.align, 0);
    EXPECT_EQ(font.font.charSet, 1);
    // ID 99 is not in the table: the caller's default 5 comes back, and the write is refused.
    EXPECT_EQ(s.GetInt(99, 5), 5);
    EXPECT_FALSE(s.WriteInt(99, 1));
}

TEST(AppSettings, ReadOnlyFileIsMadeWritableBeforeTheFirstWrite) {
    test::TempDir dir;
    std::string ini = dir / "FLNT.INI";
    test::WriteAll(ini, "[APP]\r\nWIDTH=1024\r\n");
    ASSERT_TRUE(platform::SetReadOnly(ini, true));
    CAppSettings s(ini);
    ASSERT_TRUE(s.WriteInt(kSetAppLeft, 33));
    EXPECT_FALSE(platform::IsReadOnly(ini));
    // The new key goes into the existing [APP] section after WIDTH, with a CRLF line end, and
    // WIDTH is kept.
    EXPECT_EQ(test::ReadAll(ini), "[APP]\r\nWIDTH=1024\r\nLEFT=33\r\n");
}

TEST(AppSettings, TextFontHeightIsAlwaysStoredAsZero) {
    test::TempDir dir;
    CAppSettings s(dir / "FLNT.INI");
    platform::LogFont f;
    f.height = -96;
    f.weight = 700;
    f.charSet = 128;
    f.SetFaceName("IPAMincho");
    s.WriteTextFont(f, 0x00336699, 72, 2);
    // The -96 height is stored as 0, while the size is kept separately as point size 72.
    EXPECT_EQ(s.GetInt(kSetFontHeight, 5), 0);
    TextFontSetting back = s.ReadTextFont();
    EXPECT_EQ(back.font.height, 0);
    EXPECT_EQ(back.font.weight, 700);
    EXPECT_EQ(back.font.charSet, 128);
    EXPECT_EQ(back.font.FaceName(), "IPAMincho");
    EXPECT_EQ(back.colour, 0x00336699u);
    EXPECT_EQ(back.pointSize, 72);
    EXPECT_EQ(back.align, 2);
}

TEST(AppSettings, LongFaceNameIsCutAtACharacterBoundary) {
    test::TempDir dir;
    std::string ini = dir / "FLNT.INI";
    std::string name(30, 'a');
    test::WriteAll(ini, "[FONT]\r\nFACENAME=" + name + "\x83\x41\x83\x41\r\n");
    // The bytes after the 30 ASCII characters are dropped as a whole, leaving no partial character
    // at the end of the name.
    EXPECT_EQ(CAppSettings(ini).ReadTextFont().font.FaceName(), name);
}

TEST(AppSettings, ServerSettingsEqual) {
    test::TempDir dir;
    std::string a = dir / "a.ini", b = dir / "b.ini";
    struct Case { std::string a, b; bool equal; };
    // Section and key names match regardless of case, key order and other sections do not matter,
    // a missing key equals an empty one, values must match exactly, and two empty files are equal.
    const Case cases[] = {
        {"[SERVER]\nADDRESS=1\nSITENO=2\nHOSTNAME=h\n", "[server]\r\nhostname=h\r\nsiteno=2\r\naddress=1\r\n[APP]\nLEFT=5\n", true},
        {"[SERVER]\nADDRESS=1\nSITENO=2\nHOSTNAME=h\n", "[SERVER]\nADDRESS=1\nSITENO=3\nHOSTNAME=h\n", false},
        {"[SERVER]\nADDRESS=1\n", "[SERVER]\nADDRESS=1\nHOSTNAME=\n", true},   // missing and empty are alike
        {"[SERVER]\nHOSTNAME=H\n", "[SERVER]\nHOSTNAME=h\n", false},           // values compare exactly
        {"", "", true},
    };
    for (const Case& c : cases) {
        // Both files are rewritten for each case, so no case sees the previous one's content.
        test::WriteAll(a, c.a);
        test::WriteAll(b, c.b);
        EXPECT_EQ(CAppSettings::ServerSettingsEqual(a, b), c.equal) << c.a << " | " << c.b;
    }
}

}  // namespace
}  // namespace fl
