// Folders of this platform.
#include "platform/paths.h"

#include "platform/fs.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace fl::platform {

namespace {

// An unset or relative value gives nullopt, so callers fall back to other sources. Trailing
// slashes are stripped but a lone "/" is kept: "/home/u//" becomes "/home/u".
std::optional<std::string> AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    if (!v || v[0] != '/') return std::nullopt;
    std::string s(v);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// One value of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents".
std::optional<std::string> UserDir(const std::string& file, const std::string& key, const std::string& home) {
    // At most 1 MiB (1 << 20 bytes) is requested.
    auto bytes = ReadFileBytes(file, 1 << 20);
    if (!bytes) return std::nullopt;
    std::string text(bytes->begin(), bytes->end());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() : nl + 1;
        // rfind at position 0 is a prefix test, so lines with leading blanks or comments are
        // skipped. The first line that starts with "KEY=" decides the result, even when its value
        // is rejected below.
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Only a leading $HOME is expanded: with home "/home/u", "$HOME/Documents" becomes
        // "/home/u/Documents".
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (value.empty() || value[0] != '/') return std::nullopt;
        return value;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> HomeFolder() {
    if (auto home = AbsoluteEnv("HOME")) return home;
    struct passwd pw {};
    struct passwd* result = nullptr;
    // 16384 bytes holds the strings of the passwd entry. If the entry does not fit, getpwuid_r
    // fails and nullopt is returned.
    std::vector<char> buf(16384);
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && pw.pw_dir &&
        pw.pw_dir[0] == '/')
        return std::string(pw.pw_dir);
    return std::nullopt;
}

std::optional<std::string> ApplicationDataFolder() {
    if (auto d = AbsoluteEnv("XDG_DATA_HOME")) return d;
    auto home = HomeFolder();
    if (!home) return std::nullopt;
    return *home + "/.local/share";
}

std::optional<std::string> DocumentsFolder() {
    auto home = HomeFolder();
    if (!home) return std::nullopt;
    std::string config = AbsoluteEnv("XDG_CONFIG_HOME").value_or(*home + "/.config");
    if (auto docs = UserDir(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR", *home)) {
        // A configured folder that does not exist falls back to the home folder.
        if (IsDirectoryPath(*docs)) return docs;
    }
    return home;
}

std::optional<std::string> ExecutableFolder() {
    char buf[PATH_MAX];
    // readlink does not add a NUL, so the returned length n is used to build the string.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::nullopt;
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    // The slash is kept: "/opt/app/bin/x" gives "/opt/app/bin/".
    return path.substr(0, slash + 1);
}

std::string RuntimeFolder() {
    // The value is used only when it is absolute and is an existing directory.
    if (auto d = AbsoluteEnv("XDG_RUNTIME_DIR"); d && IsDirectoryPath(*d)) return *d;
    return "/tmp";
}

}  // namespace fl::platform
