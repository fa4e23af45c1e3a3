// Collecting dropped pictures.
#include "editor/DroppedFiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace fl {

namespace {

bool IsRegular(const std::string& path) {
    // stat follows symbolic links, so a link to a regular file counts as one; a path that cannot
    // be examined is neither file nor folder.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Compares byte by byte through tolower; the cast to unsigned char keeps bytes above 127 valid
    // arguments.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void AddFolder(const std::string& folder, std::vector<std::string>& out) {
    // Adds the direct entries with a picture extension that are regular files; sub-folders are
    // skipped and an unopenable folder adds nothing. The caller drops empty paths, so
    // folder.back() is valid here.
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        // The extension test runs on the bare name, before the full path is built and examined.
        if (name == "." || name == ".." || !HasPictureExtension(name)) continue;
        std::string path = prefix + std::string(name);
        if (IsRegular(path)) out.push_back(std::move(path));
    }
    ::closedir(dir);
}

}  // namespace

bool HasPictureExtension(std::string_view path) {
    // Looks only at the last dot of the last path component: "a.jpg/photo" has no extension and is
    // rejected, while "x.JPG" and ".jpeg" are accepted.
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view ext = name.substr(dot);
    for (std::string_view accepted : {".jpg", ".jpeg", ".jpe", ".bmp"})
        if (EqualsIgnoringCase(ext, accepted)) return true;
    return false;
}

std::vector<std::string> CollectDroppedPictures(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        if (IsFolder(path)) AddFolder(path, out);
        else if (HasPictureExtension(path) && IsRegular(path)) out.push_back(path);
    }
    // Byte order puts upper case before lower case, so "B.jpg" comes before "a.jpg"; a path
    // reached twice is listed twice.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace fl
