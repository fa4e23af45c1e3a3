// Shared helpers of the project and background-set commands.
#include "tools/flnt/CommandSupport.h"

#include <charconv>
#include <cstdlib>

#include "app/FileUtil.h"
#include "model/ProjectCodec.h"
#include "platform/codepage.h"

namespace fl::flnt {

// mkdtemp replaces the XXXXXX in place and creates the folder. TMPDIR is used unless it is unset
// or empty. On failure path_ stays empty.
ScratchFolder::ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/flnt-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

// Removes the whole tree, and only when the folder was created.
ScratchFolder::~ScratchFolder() {
    if (!path_.empty()) DeleteTree(path_);
}

// Any code not listed gets "unknown result" rather than an empty text.
const char* ProjectResultText(int result) {
    switch (result) {
        case kProjectOk: return "success";
        case kProjectBadStructure: return "the file is damaged, or its type and version are not supported";
        case kProjectFileError: return "the file cannot be opened, read or written";
        case kProjectOutOfMemory: return "out of memory";
        case kProjectWrongMagic: return "not a project file";
        case kProjectWrongType: return "wrong file type";
        case kProjectWrongVersion: return "version not supported";
        default: return "unknown result";
    }
}

std::string ForTerminal(const std::string& cp932) { return platform::Cp932ToUtf8Lossy(cp932); }

// from_chars alone rejects a leading '+', so one '+' is skipped first. The whole text must be
// consumed: "+12" gives 12, while "", "+", "12x" and values outside int's range give false.
bool ParseNumber(const std::string& text, int& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && begin != end;
}

}  // namespace fl::flnt
