// flnt config: lists, reads and writes the editor's settings by their numeric IDs.
#include "tools/flnt/Commands.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/Startup.h"
#include "platform/codepage.h"

#include <charconv>
#include <ostream>

namespace fl::flnt {

namespace {

// Status 1 is for a well-formed request that could not be carried out: no data folder, a SERVER
// setting, or a failed write. Status 2 is for bad arguments or values.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: flnt config                 list every setting as: ID section key value\n"
    "       flnt config get ID          print one setting\n"
    "       flnt config set ID VALUE    change one setting\n";

// std::from_chars takes a leading '-' but not '+', so a single '+' is skipped by hand first. The
// whole text must then be used up, so "+12" gives 12, while "12a", "", "+" and out-of-range
// numbers fail.
bool ParseInt(const std::string& text, int& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && begin != end;
}

// Settings values are code page 932 in the file; the terminal speaks UTF-8.
std::string ForTerminal(const std::string& cp932) { return platform::Cp932ToUtf8Lossy(cp932); }

// A non-numeric ID and an ID missing from the table get the same message. Its upper bound is the
// key of the table's last entry.
const SettingInfo* FindSetting(const std::string& idText, int& id, std::ostream& err) {
    const SettingInfo* info = ParseInt(idText, id) ? CAppSettings::Find(id) : nullptr;
    if (!info) err << "flnt config: unknown setting ID \"" << idText << "\" (IDs are 0-"
                   << CAppSettings::Table().rbegin()->first << ")\n";
    return info;
}

}  // namespace

int RunConfig(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty() && (args[0] == "-h" || args[0] == "--help")) {
        out << kUsage;
        return 0;
    }
    // Only three shapes are accepted: no arguments lists everything, "get ID" reads one setting,
    // "set ID VALUE" writes one. Any other count or first word prints the usage with status 2.
    bool list = args.empty();
    bool get = args.size() == 2 && args[0] == "get";
    bool set = args.size() == 3 && args[0] == "set";
    if (!list && !get && !set) {
        err << kUsage;
        return kExitUsage;
    }

    // The data folder is located or made before any setting is read or written. If it cannot be,
    // nothing is listed or changed and the status is 1.
    UserSettingsSetup setup;
    if (!SetUpUserSettings(CAppFolders::Instance(), setup)) {
        err << "flnt config: the data folder cannot be found or created\n";
        return kExitFailure;
    }
    CAppSettings& settings = CAppSettings::Instance();

    if (list) {
        // One line per table entry, in the table's order. The value is shown in text form,
        // converted from code page 932 to UTF-8.
        for (const auto& [id, info] : CAppSettings::Table())
            out << id << ' ' << info.section << ' ' << info.key << ' ' << ForTerminal(settings.GetAsText(id)) << '\n';
        return 0;
    }

    int id = 0;
    const SettingInfo* info = FindSetting(args[1], id, err);
    if (!info) return kExitUsage;
    if (get) {
        out << ForTerminal(settings.GetAsText(id)) << '\n';
        return 0;
    }

    // SERVER settings are refused before the value is even checked. As the message says, they are
    // replaced from FLNT.INI at every start.
    if (std::string(info->section) == "SERVER") {
        err << "flnt config: setting " << id << " comes from FLNT.INI in the program folder and is "
            << "replaced from there at every start; change it in that file\n";
        return kExitFailure;
    }
    const std::string& value = args[2];
    bool written;
    // String values are converted to code page 932 before writing. Text with no code page 932
    // form, or with a CR or LF, is a usage error and nothing is written.
    if (info->isString) {
        auto cp932 = platform::Utf8ToCp932(value);
        if (!cp932) {
            err << "flnt config: the value has characters that the settings file cannot hold\n";
            return kExitUsage;
        }
        if (cp932->find_first_of("\r\n") != std::string::npos) {
            err << "flnt config: a value cannot contain a line break\n";
            return kExitUsage;
        }
        written = settings.WriteString(id, *cp932);
    } else {
        // Numeric settings use the same whole-number syntax as IDs, so "+7" and "-3" are both
        // accepted.
        int number = 0;
        if (!ParseInt(value, number)) {
            err << "flnt config: setting " << id << " takes a whole number, not \"" << value << "\"\n";
            return kExitUsage;
        }
        written = settings.WriteInt(id, number);
    }
    // Both the string and the number write paths end here on failure, naming the settings file.
    if (!written) {
        err << "flnt config: cannot write " << settings.ProfilePath() << '\n';
        return kExitFailure;
    }
    return 0;
}

}  // namespace fl::flnt
