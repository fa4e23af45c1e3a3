// The settings store.
#include "app/AppSettings.h"

#include "platform/fs.h"
#include "platform/profile.h"

namespace fl {

// Default for the FONT FACENAME row and for ReadTextFont; one array, so both read the same bytes,
// kept raw in the settings file's code page.
const char kDefaultFaceName[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

// Starts with an empty path, so every read returns its default and every write reports false until
// start-up calls SetProfilePath.
CAppSettings& CAppSettings::Instance() {
    static CAppSettings instance;
    return instance;
}

CAppSettings::CAppSettings(std::string profilePath) : profilePath_(std::move(profilePath)) {}

const std::map<int, SettingInfo>& CAppSettings::Table() {
    // Built on the first call and never changed, so pointers from Find stay valid for the process;
    // isString picks the reader GetAsText uses, and the same key name may appear in several
    // sections (LEFT under APP and READIMAGE_WND).
    static const std::map<int, SettingInfo> table = {
        {kSetAppLeft, {"APP", "LEFT", false, -1, ""}},
        {kSetAppTop, {"APP", "TOP", false, -1, ""}},
        {kSetAppWidth, {"APP", "WIDTH", false, 800, ""}},
        {kSetAppMaximize, {"APP", "MAXIMIZE", false, 0, ""}},
        {kSetGridType, {"APP", "GRIDTYPE", false, 0, ""}},
        {kSetGridInterval, {"APP", "GRIDINTERVAL", false, 1, ""}},
        {kSetBrowserLeft, {"READIMAGE_WND", "LEFT", false, 0, ""}},
        {kSetBrowserTop, {"READIMAGE_WND", "TOP", false, 0, ""}},
        {kSetBrowserWidth, {"READIMAGE_WND", "WIDTH", false, 640, ""}},
        {kSetBrowserHeight, {"READIMAGE_WND", "HEIGHT", false, 480, ""}},
        {kSetBrowserSplitter, {"READIMAGE_WND", "SPLITTER_WIDTH", false, 213, ""}},
        {kSetBrowserDirectly, {"READIMAGE_WND", "DIRECTLY", true, 0, ""}},
        {kSetFontHeight, {"FONT", "HEIGHT", false, 0, ""}},
        {kSetFontWeight, {"FONT", "WEIGHT", false, 0, ""}},
        {kSetFontItalic, {"FONT", "ITALIC", false, 0, ""}},
        {kSetFontUnderline, {"FONT", "UNDERLINE", false, 0, ""}},
        {kSetFontCharSet, {"FONT", "CHARSET", false, 1, ""}},
        {kSetFontFaceName, {"FONT", "FACENAME", true, 0, kDefaultFaceName}},
        {kSetFontColor, {"FONT", "COLOR", false, 0, ""}},
        {kSetFontPoint, {"FONT", "POINT", false, 12, ""}},
        {kSetFontAlign, {"FONT", "ALIGN", false, 0, ""}},
        {kSetAnimationCount, {"OPTION", "ANICOUNT", false, 10, ""}},
        {kSetUseProxy, {"OPTION", "USEPROXY", false, 0, ""}},
        {kSetProxyAddress, {"OPTION", "ADDRESS", true, 0, ""}},
        {kSetProxyPort, {"OPTION", "PORT", false, 80, ""}},
        {kSetServerAddress, {"SERVER", "ADDRESS", true, 0, ""}},
        {kSetServerSiteNo, {"SERVER", "SITENO", true, 0, ""}},
        {kSetServerHostName, {"SERVER", "HOSTNAME", true, 0, ""}},
        {kSetPatternBkImage, {"PATTERN", "BKIMAGE", true, 0, ""}},
        {kSetAutosaveMinutes, {"APP", "AUTOSAVE", false, kDefaultAutosaveMinutes, ""}},
    };
    return table;
}

const SettingInfo* CAppSettings::Find(int id) {
    auto it = Table().find(id);
    // Null for an ID outside the table, which every reader and writer treats as unknown.
    return it == Table().end() ? nullptr : &it->second;
}

int CAppSettings::GetInt(int id, int defaultValue) const {
    const SettingInfo* s = Find(id);
    // The caller's default wins over the table's, which is used only through GetAsText; with no
    // path set, defaults are returned without touching any file.
    if (!s || profilePath_.empty()) return defaultValue;
    return platform::ReadProfileInt(profilePath_, s->section, s->key, defaultValue);
}

std::string CAppSettings::GetString(int id, std::string_view defaultValue) const {
    const SettingInfo* s = Find(id);
    if (!s || profilePath_.empty()) return std::string(defaultValue);
    return platform::ReadProfileString(profilePath_, s->section, s->key, defaultValue);
}

std::string CAppSettings::GetAsText(int id) const {
    const SettingInfo* s = Find(id);
    if (!s) return {};
    // Strings come back unchanged and numbers as decimal text, e.g. an unset APP WIDTH gives
    // "800".
    if (s->isString) return GetString(id, s->defaultString);
    return std::to_string(GetInt(id, s->defaultInt));
}

bool CAppSettings::PrepareWrite() {
    // With no file named, nothing is written and every write reports false.
    if (profilePath_.empty()) return false;
    // A read-only settings file (say, copied from a read-only template) is made writable;
    // when that fails the write is still attempted.
    if (clearReadOnlyBeforeWriting_ && platform::IsReadOnly(profilePath_))
        platform::SetReadOnly(profilePath_, false);
    return true;
}

bool CAppSettings::WriteInt(int id, int value) {
    // Numbers are stored as decimal text through the string writer, e.g. -1 as "-1", so the
    // read-only handling in PrepareWrite is shared.
    return WriteString(id, std::to_string(value));
}

bool CAppSettings::WriteString(int id, std::string_view value) {
    const SettingInfo* s = Find(id);
    if (!s || !PrepareWrite()) return false;
    return platform::WriteProfileString(profilePath_, s->section, s->key, value);
}

TextFontSetting CAppSettings::ReadTextFont() const {
    TextFontSetting t;
    // Each default here repeats its table row (charset 1, point 12), so a missing key reads the
    // same here as through GetAsText.
    t.font.SetFaceName(GetString(kSetFontFaceName, kDefaultFaceName));
    t.font.height = GetInt(kSetFontHeight, 0);
    t.font.weight = GetInt(kSetFontWeight, 0);
    t.font.italic = static_cast<uint8_t>(GetInt(kSetFontItalic, 0));
    t.font.underline = static_cast<uint8_t>(GetInt(kSetFontUnderline, 0));
    t.font.charSet = static_cast<uint8_t>(GetInt(kSetFontCharSet, 1));
    // The colour passes through int in the file; the cast turns the stored number back into the 32
    // bits WriteTextFont wrote.
    t.colour = static_cast<uint32_t>(GetInt(kSetFontColor, 0));
    t.pointSize = GetInt(kSetFontPoint, 12);
    t.align = GetInt(kSetFontAlign, 0);
    return t;
}

void CAppSettings::WriteTextFont(const platform::LogFont& font, uint32_t colour, int pointSize, int align) {
    // Nine separate writes whose results are ignored; a failure partway leaves the earlier keys
    // already written.
    WriteString(kSetFontFaceName, font.FaceName());
    // The size lives in POINT; the height is always stored as 0.
    WriteInt(kSetFontHeight, 0);
    WriteInt(kSetFontWeight, font.weight);
    WriteInt(kSetFontItalic, font.italic);
    WriteInt(kSetFontUnderline, font.underline);
    WriteInt(kSetFontCharSet, font.charSet);
    WriteInt(kSetFontColor, static_cast<int>(colour));
    WriteInt(kSetFontPoint, pointSize);
    WriteInt(kSetFontAlign, align);
}

bool CAppSettings::ServerSettingsEqual(const std::string& templatePath, const std::string& userPath) {
    // Reads straight from the two files rather than through a store, so no path needs to be set; a
    // key missing in one file reads as "" and matches an empty value in the other, and each value
    // is read with a 1024 limit.
    for (const char* key : {"ADDRESS", "SITENO", "HOSTNAME"}) {
        if (platform::ReadProfileString(templatePath, "SERVER", key, "", 1024) !=
            platform::ReadProfileString(userPath, "SERVER", key, "", 1024))
            return false;
    }
    return true;
}

}  // namespace fl
