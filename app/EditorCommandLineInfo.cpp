// The editor's command line.
#include "app/EditorCommandLineInfo.h"

#include "app/FileUtil.h"

#include <strings.h>

namespace fl {

void CEditorCommandLineInfo::ParseParam(const std::string& param, bool isSwitch, bool /*isLast*/) {
    if (isSwitch) {
        if (strcasecmp(param.c_str(), "flb") == 0) pendingSwitch = kPackage;
        else if (strcasecmp(param.c_str(), "PLUGIN") == 0) pendingSwitch = kPlugin;
        else pendingSwitch = kNone;
        return;
    }
    if (pendingSwitch == kPackage && !packageFile) {
        packageFile = param;
        pendingSwitch = kNone;
    } else if (pendingSwitch == kPlugin && !pluginFolder) {
        pluginFolder = param;
        pendingSwitch = kNone;
    }
}

bool CEditorCommandLineInfo::IsSwitch(const std::string& arg) {
    if (arg.empty()) return false;
    if (arg[0] == '-') return true;
    if (arg[0] != '/') return false;
    return arg.find('/', 1) == std::string::npos && !FileExists(arg);
}

void CEditorCommandLineInfo::ParseCommandLine(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        bool isSwitch = IsSwitch(args[i]);
        ParseParam(isSwitch ? args[i].substr(1) : args[i], isSwitch, i + 1 == args.size());
    }
}

}  // namespace fl
