// File helpers of the editor.
#include "app/FileUtil.h"

#include "imaging/JpegImage.h"
#include "platform/fs.h"
#include "platform/resource_module.h"
#include "platform/version_info.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fl {

namespace {


// Everything after the last '/', or the whole path when it has none; "a/b/" gives "".
std::string_view FileNamePart(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool CopyFd(int in, int out) {
    // One 64 KiB buffer is reused for every chunk.
    std::vector<char> buf(1 << 16);
    for (;;) {
        ssize_t n = ::read(in, buf.data(), buf.size());
        // Interrupted reads are retried; any other error ends the copy with false, and end of file
        // ends it with true.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        // write may take fewer bytes than asked, so this loops until the whole chunk is out; a
        // zero return counts as failure so the loop cannot spin.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

}  // namespace

std::string JoinPath(std::string_view dir, std::string_view name) {
    std::string combined;
    // An absolute name discards dir, so JoinPath("/a", "/b") is "/b".
    if (!name.empty() && name.front() == '/') {
        combined = name;
    } else {
        combined = dir;
        // Adds '/' only between two non-empty pieces: ("a", "") stays "a", and ("a/", "b") gives
        // "a/b".
        if (!combined.empty() && combined.back() != '/' && !name.empty()) combined += '/';
        combined += name;
    }
    if (combined.empty()) return combined;

    bool absolute = combined.front() == '/';
    bool trailing = combined.back() == '/';
    std::vector<std::string_view> parts;
    std::string_view rest = combined;
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Empty parts from doubled slashes and "." parts vanish: "a//./b" becomes "a/b".
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // ".." drops the previous part, so "/a/b" with "../c" gives "/a/c"; at the root it is
            // dropped, so "/.." gives "/"; in a relative path it is kept, so "x" with "../../y"
            // gives "../y".
            if (!parts.empty() && parts.back() != "..") parts.pop_back();
            else if (!absolute) parts.push_back(part);  // a relative path may start above its folder
            continue;
        }
        parts.push_back(part);
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    // A trailing separator survives, so "a/b/" stays "a/b/", but "/" itself gets no second one.
    if (trailing && !parts.empty()) out += '/';
    // A relative path that cancels out, such as "a" with "..", becomes "." rather than "".
    if (out.empty()) out = ".";
    return out;
}

bool FileExists(const std::string& path) { return platform::PathExists(path); }
bool IsDirectory(const std::string& path) { return platform::IsDirectoryPath(path); }

std::string ExtensionOf(std::string_view path) {
    std::string_view name = FileNamePart(path);
    size_t dot = name.rfind('.');
    // The dot is kept, so "/d/photo.tar.gz" gives ".gz"; a dot in a folder name is never looked
    // at.
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string NameWithExtension(std::string_view path) { return std::string(FileNamePart(path)); }

std::string DirectoryOf(std::string_view path) {
    size_t slash = path.rfind('/');
    // Keeps the trailing '/': "/a/b.txt" gives "/a/" and "/x" gives "/".
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string PathPart(std::string_view path, int selector) {
    switch (selector) {
        case kPathDrive:
            return {};
        case kPathDirectory:
            return DirectoryOf(path);
        case kPathFileName: {
            std::string name = NameWithExtension(path);
            // Cuts the extension's length off the name: "photo.jpg" gives "photo", and ".profile"
            // gives "".
            return name.substr(0, name.size() - ExtensionOf(path).size());
        }
        case kPathExtension:
            return ExtensionOf(path);
        default:
            return {};
    }
}

namespace {

// The link call used by CopyFileTo's no-replace path; only SetLinkFunctionForTest changes it.
LinkFunction g_link = ::link;

// Puts the complete file `tmp` at `target` only when nothing is there: a hard link refuses an
// existing target even against a file that appeared meanwhile. File systems without hard
// links (vfat, many FUSE and network mounts) claim the name by an exclusive create instead,
// then move the complete copy over their own empty file.
bool PublishIfAbsent(const std::string& tmp, const std::string& target) {
    if (g_link(tmp.c_str(), target.c_str()) == 0) return true;
    // The target exists, so refuse; any other link error, such as a file system without hard
    // links, falls through to claiming the name.
    if (errno == EEXIST) return false;
    // O_EXCL fails when the name exists, so only one writer can claim it.
    const int claim = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (claim < 0) return false;
    ::close(claim);
    // Replaces only the empty file this call created; if the rename fails, that claim is removed
    // so no empty target is left.
    if (::rename(tmp.c_str(), target.c_str()) == 0) return true;
    ::unlink(target.c_str());
    return false;
}

}  // namespace

void SetLinkFunctionForTest(LinkFunction link) { g_link = link ? link : ::link; }

bool CopyFileTo(const std::string& source, const std::string& targetPath, bool failIfExists) {
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    // Only a regular source is copied; directories, devices and pipes give false.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    // A symbolic link as target stays one: the file it names is replaced.
    std::string target = targetPath;
    struct stat lst {};
    char resolved[PATH_MAX];
    // realpath follows the whole chain of links; when it fails, the link path itself is used.
    if (::lstat(targetPath.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) && ::realpath(targetPath.c_str(), resolved))
        target = resolved;
    bool targetExists = platform::PathExists(target);
    // Besides failIfExists, an existing target that is not a regular file or is read-only is
    // refused before anything is written.
    if ((failIfExists && targetExists) || (targetExists && (!platform::IsRegularFile(target) || platform::IsReadOnly(target)))) {
        ::close(in);
        return false;
    }
    // Copy into a hidden file beside the target, then move it into place in one step.
    std::string tmp = DirectoryOf(target) + ".copy-XXXXXX";
    if (DirectoryOf(target).empty()) tmp = "./.copy-XXXXXX";
    // mkstemp fills in the XXXXXX inside tmp itself, which is why tmp.data() is passed.
    int out = ::mkstemp(tmp.data());
    if (out < 0) {
        ::close(in);
        return false;
    }
    // Permissions are copied and fsync forces the data out before publishing, so the name never
    // appears with partial content or with the temporary's 0600 mode.
    bool ok = CopyFd(in, out) && ::fchmod(out, st.st_mode & 07777) == 0 && ::fsync(out) == 0;
    // close can report a write error too, so its result joins ok; the close runs even when ok is
    // already false.
    ok = ::close(out) == 0 && ok;
    ::close(in);
    // Without failIfExists, rename replaces an existing target; with it, the name is taken only
    // when it is free.
    if (ok) ok = failIfExists ? PublishIfAbsent(tmp, target) : ::rename(tmp.c_str(), target.c_str()) == 0;
    ::unlink(tmp.c_str());
    return ok;
}

bool MakeWritable(const std::string& path) {
    // Nothing at the path, or a file that is already writable, counts as success.
    if (!platform::PathExists(path) || !platform::IsReadOnly(path)) return true;
    return platform::SetReadOnly(path, false);
}

bool DeleteFileForced(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    // Folders are left to RemoveFolderForced and DeleteTree.
    if (S_ISDIR(st.st_mode)) return false;
    // A symbolic link is unlinked without changing any attributes, so the file it names is
    // untouched.
    if (!S_ISLNK(st.st_mode) && !MakeWritable(path)) return false;
    return ::unlink(path.c_str()) == 0;
}

// Mode 0755 before the process umask; an existing folder gives false like any other mkdir error.
bool CreateFolder(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }

bool CreatePrivateFolder(const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0; }

bool RemoveFolderForced(const std::string& path) {
    if (!MakeWritable(path)) return false;
    return ::rmdir(path.c_str()) == 0;
}

bool DeleteTree(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // A read-only folder does not protect its contents, as on the system this comes from.
    if (!MakeWritable(path)) return false;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return false;
    // Names are gathered and the stream closed before deleting, so no entry is removed while the
    // folder is still being read.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        std::string_view n = e->d_name;
        if (n != "." && n != "..") names.emplace_back(n);
    }
    ::closedir(dir);
    for (const std::string& n : names) {
        std::string child = path + "/" + n;
        struct stat cst {};
        // lstat rather than stat, so a link to a folder is deleted as a file and never descended
        // into.
        if (::lstat(child.c_str(), &cst) != 0) return false;
        bool ok = S_ISDIR(cst.st_mode) ? DeleteTree(child) : DeleteFileForced(child);
        if (!ok) return false;
    }
    // Reached only when every child was removed, so the folder is empty by now.
    return RemoveFolderForced(path);
}

std::string UniqueTempName(const std::string& folder, const std::string& prefix) {
    // mkstemps with a suffix length of 4 keeps ".tmp" and replaces the six X's, so prefix "pv" in
    // folder "/t" gives "/t/pv", six characters, then ".tmp".
    std::string name = JoinPath(folder, prefix + "XXXXXX.tmp");
    int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) return {};
    ::close(fd);
    return name;
}

bool CopyToUniqueTemp(const std::string& source, const std::string& folder, const std::string& prefix,
                      std::string& outPath) {
    outPath.clear();
    std::string name = UniqueTempName(folder, prefix);
    if (name.empty()) return false;
    // failIfExists is false because the placeholder from UniqueTempName already holds the name and
    // must be replaced.
    if (!CopyFileTo(source, name, false)) {
        ::unlink(name.c_str());
        return false;
    }
    outPath = name;
    return true;
}

int SniffImageType(const std::string& path, bool checkJpeg) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    unsigned char head[2];
    ssize_t n = ::read(fd, head, 2);
    ::close(fd);
    if (n != 2) return 0;
    // Reads the first two bytes big-endian: 'B' then 'M' give 0x424D, and a JPEG's start marker
    // gives 0xFFD8.
    unsigned magic = static_cast<unsigned>(head[0]) << 8 | head[1];
    if (magic == 0x424D) return 1;
    if (magic != 0xFFD8) return 0;
    int width = 0, height = 0;
    // The size serves only as a readability check; width and height are discarded.
    if (checkJpeg && !CJpegImage::GetSize(path, width, height)) return 0;
    return 2;
}

std::string VersionString(const std::string& file, int fieldIndex) {
    // kVersionFieldNames has twelve names, so only indexes 0 to 11 are accepted.
    if (fieldIndex < 0 || fieldIndex >= 12) return {};
    auto block = platform::VersionBlock::ReadFromFile(file);
    if (!block) return {};
    auto translation = block->Query("\\VarFileInfo\\Translation");
    // The translation must be exactly eight characters, read as one hexadecimal number.
    if (!translation || translation->size() != 8) return {};
    char* end = nullptr;
    unsigned long pair = std::strtoul(translation->c_str(), &end, 16);
    // Any non-hex character leaves end short of the terminator and gives "".
    if (*end != '\0') return {};
    char query[96];
    std::snprintf(query, sizeof query, "\\StringFileInfo\\%04lx%04lx\\%s", pair >> 16, pair & 0xFFFF,
                  platform::kVersionFieldNames[fieldIndex]);
    return block->Query(query).value_or(std::string());
}

bool LoadResourceJpeg(const platform::ResourceModule* module, std::string_view name, CDib& target) {
    // A null module means the process's current one; false when none is set.
    if (!module) module = platform::CurrentResourceModule();
    if (!module) return false;
    std::span<const uint8_t> bytes = module->FindNamed(platform::kJpegResourceType, name);
    if (bytes.empty()) return false;
    return CJpegImage::ReadToDib(bytes, target, 0);
}


}  // namespace fl
