// The editor's command line.
#include "app/EditorCommandLineInfo.h"

#include <strings.h>

namespace fl {

void CEditorCommandLineInfo::ParseParam(const std::string& param, bool isSwitch, bool /*isLast*/) {
    if (isSwitch) {
        // A switch only arms pendingSwitch; an unknown switch disarms it, so the argument after it
        // is taken as a plain argument.
        if (strcasecmp(param.c_str(), "flb") == 0) pendingSwitch = kPackage;
        else if (strcasecmp(param.c_str(), "PLUGIN") == 0) pendingSwitch = kPlugin;
        else pendingSwitch = kNone;
        return;
    }
    // The value after a switch fills its field once; when the switch repeats, the field is already
    // set, pendingSwitch stays armed and that value is dropped.
    if (pendingSwitch == kPackage && !packageFile) {
        packageFile = param;
        pendingSwitch = kNone;
    } else if (pendingSwitch == kPlugin && !pluginFolder) {
        pluginFolder = param;
        pendingSwitch = kNone;
    } else if (pendingSwitch == kNone && !documentFile && !param.empty()) {
        // Only the first non-empty plain argument is kept; later ones are ignored.
        documentFile = param;
    }
}

bool CEditorCommandLineInfo::IsSwitch(const std::string& arg) {
    if (arg.empty()) return false;
    if (arg[0] == '-') return true;
    if (arg[0] != '/') return false;
    // "/" also starts every absolute path here, so only the known switch words count.
    const char* word = arg.c_str() + 1;
    // The whole rest is compared, so "/flbx" or "/flb/y" counts as a path, not a switch.
    return strcasecmp(word, "flb") == 0 || strcasecmp(word, "PLUGIN") == 0;
}

void CEditorCommandLineInfo::ParseCommandLine(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        bool isSwitch = IsSwitch(args[i]);
        // substr(1) strips the leading '-' or '/', so ParseParam gets the bare word.
        ParseParam(isSwitch ? args[i].substr(1) : args[i], isSwitch, i + 1 == args.size());
    }
}

}  // namespace fl
