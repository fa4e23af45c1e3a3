// The editor's folders.
#include "app/AppFolders.h"

#include "app/FileUtil.h"
#include "platform/paths.h"

namespace fl {

// Function-local static: it is built on the first call with empty roots, so both folders come from
// the platform, and C++ runs that construction once even across threads.
CAppFolders& CAppFolders::Instance() {
    static CAppFolders instance;
    return instance;
}

CAppFolders::CAppFolders(std::string programFolder, std::string applicationDataFolder)
    : programFolder_(std::move(programFolder)), applicationDataFolder_(std::move(applicationDataFolder)) {
    // Only an explicit program root gets the trailing '/', so "/opt/fl" becomes "/opt/fl/"; an
    // empty root stays empty so the platform lookup still runs.
    if (!programFolder_.empty() && programFolder_.back() != '/') programFolder_ += '/';
}

bool CAppFolders::ProgramFolder(std::string& out) const {
    if (!programFolder_.empty()) {
        out = programFolder_;
        return true;
    }
    // With no explicit root this is the executable's folder, or "" with false when the platform
    // cannot tell.
    auto folder = platform::ExecutableFolder();
    out = folder.value_or(std::string());
    return folder.has_value();
}

std::optional<std::string> CAppFolders::DataFolderPath() const {
    // Both roots get the same "FLNT" child, so a test root "/tmp/x" yields "/tmp/x/FLNT".
    if (!applicationDataFolder_.empty()) return JoinPath(applicationDataFolder_, "FLNT");
    auto appData = platform::ApplicationDataFolder();
    if (!appData) return std::nullopt;
    return JoinPath(*appData, "FLNT");
}

bool CAppFolders::DataFolderExists() const {
    auto path = DataFolderPath();
    return path && IsDirectory(*path);
}

bool CAppFolders::DataFolder(std::string& out) const {
    out.clear();
    auto path = DataFolderPath();
    if (!path) return false;
    if (!IsDirectory(*path)) {
        // The application-data folder itself may not exist yet on a fresh account.
        std::string parent = DirectoryOf(*path);
        std::string walked;
        // Creates each missing ancestor one level at a time: for "/h/u/share/" the prefixes "/h",
        // "/h/u", "/h/u/share" and then the whole string are tried; pos starts at 1, so the root
        // "/" alone is never tried.
        for (size_t pos = 1; pos <= parent.size(); ++pos) {
            if (pos == parent.size() || parent[pos] == '/') {
                walked = parent.substr(0, pos);
                if (!walked.empty() && !IsDirectory(walked)) CreateFolder(walked);
            }
        }
        // People's books and photos live here: nobody else may look in.
        if (!CreatePrivateFolder(*path) && !IsDirectory(*path)) return false;
    }
    // Reached only with the folder in place; a failed private create above still counts when the
    // folder exists by then, for instance because another process made it.
    out = *path;
    return true;
}

bool CAppFolders::DataSubfolder(const std::string& name, std::string& out) const {
    std::string data;
    if (!DataFolder(data)) {
        out.clear();
        return false;
    }
    out = JoinPath(data, name);
    // Something of that name already there counts, even when it is a file.
    if (FileExists(out)) return true;
    // CreateFolder is a single mkdir, so this relies on DataFolder having made the parent; false
    // when that mkdir fails.
    return CreateFolder(out);
}

bool CAppFolders::ProgramBkImagePath(std::string& out) const {
    std::string program;
    ProgramFolder(program);
    out = JoinPath(program, "BkImage");
    return true;
}

bool CAppFolders::LayoutPath(std::string& out) const {
    std::string program;
    ProgramFolder(program);
    out = JoinPath(program, "Layout");
    // Builds the path the same way as ProgramBkImagePath, but the answer is whether the folder is
    // there.
    return IsDirectory(out);
}

}  // namespace fl
