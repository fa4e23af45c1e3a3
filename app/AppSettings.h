// The settings store: every persistent user setting of the editor, addressed by a numeric
// ID that maps to a section and key of the settings file FLNT.INI.
//
// One store serves the process (Instance()); start-up names its file. Tests and tools may
// make their own over any file.
#pragma once

#include "platform/logfont.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace fl {

enum SettingId : int {
    kSetAppLeft = 0,
    kSetAppTop = 1,
    kSetAppWidth = 2,
    kSetAppMaximize = 3,
    kSetGridType = 4,
    kSetGridInterval = 5,
    kSetBrowserLeft = 6,
    kSetBrowserTop = 7,
    kSetBrowserWidth = 8,
    kSetBrowserHeight = 9,
    kSetBrowserSplitter = 10,
    kSetBrowserDirectly = 11,
    kSetFontHeight = 12,
    kSetFontWeight = 13,
    kSetFontItalic = 14,
    kSetFontUnderline = 15,
    kSetFontCharSet = 16,
    kSetFontFaceName = 17,
    kSetFontColor = 18,
    kSetFontPoint = 19,
    kSetFontAlign = 20,
    kSetAnimationCount = 21,
    kSetUseProxy = 22,
    kSetProxyAddress = 23,
    kSetProxyPort = 24,
    kSetServerAddress = 25,
    kSetServerSiteNo = 26,
    kSetServerHostName = 27,
    kSetPatternBkImage = 28,
    // Beyond the original table: minutes between recovery copies of a modified book (0 = never).
    kSetAutosaveMinutes = 100,
};

inline constexpr int kDefaultAutosaveMinutes = 3;
inline constexpr int kMaxAutosaveMinutes = 120;

// One row of the settings table. `defaultInt`/`defaultString` are what the readers pass.
struct SettingInfo {
    const char* section;
    const char* key;
    bool isString;
    int defaultInt;
    const char* defaultString;  // CP932
};

// The font of the last edited text item, as the settings keep it.
struct TextFontSetting {
    platform::LogFont font;
    uint32_t colour = 0;  // 0x00BBGGRR
    int pointSize = 12;
    int align = 0;
};

// "ＭＳ ゴシック" in code page 932.
extern const char kDefaultFaceName[];

class CAppSettings {
public:
    // The process-wide store, created on first use.
    static CAppSettings& Instance();

    explicit CAppSettings(std::string profilePath = {});

    void SetProfilePath(std::string path) { profilePath_ = std::move(path); }
    const std::string& ProfilePath() const { return profilePath_; }

    // The settings table, ordered by ID.
    static const std::map<int, SettingInfo>& Table();
    static const SettingInfo* Find(int id);

    // Unknown IDs read as the default and are never written.
    int GetInt(int id, int defaultValue) const;
    std::string GetString(int id, std::string_view defaultValue) const;
    bool WriteInt(int id, int value);
    bool WriteString(int id, std::string_view value);

    // The current value with the table's default, as text (CP932 for strings).
    std::string GetAsText(int id) const;

    TextFontSetting ReadTextFont() const;
    void WriteTextFont(const platform::LogFont& font, uint32_t colour, int pointSize, int align);

    // True when the SERVER address, site number and host name of both files are equal.
    static bool ServerSettingsEqual(const std::string& templatePath, const std::string& userPath);

private:
    bool PrepareWrite();

    std::string profilePath_;
    bool clearReadOnlyBeforeWriting_ = true;
};

}  // namespace fl
