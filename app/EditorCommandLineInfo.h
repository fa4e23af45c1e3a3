// The editor's command line: "flb FILE" names a background-set package to import and
// "PLUGIN FOLDER" the image browser's start folder. A switch starts with "-" or "/". The
// first plain argument is a file to open (a project, or a package to import), as the
// desktop passes it when a file is double-clicked.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fl {

class CEditorCommandLineInfo {
public:
    enum PendingSwitch { kNone = 0, kPackage = 1, kPlugin = 2 };

    // One argument after the program name, the switch character already removed.
    void ParseParam(const std::string& param, bool isSwitch, bool isLast);
    // Feeds every argument through ParseParam.
    void ParseCommandLine(const std::vector<std::string>& args);

    // Whether an argument is a switch: "-word", or "/flb" and "/PLUGIN" (any case). Other
    // arguments that start with "/" are absolute paths here, not switches.
    static bool IsSwitch(const std::string& arg);

    int pendingSwitch = kNone;
    std::optional<std::string> packageFile;
    std::optional<std::string> pluginFolder;
    std::optional<std::string> documentFile;
};

}  // namespace fl
