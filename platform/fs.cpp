// File-system primitives of this platform.
#include "platform/fs.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fl::platform {

namespace {

// Keeps writing until every byte is out, since write may take only part of the buffer; EINTR is
// retried, any other error gives false, and a size of 0 returns true at once.
bool WriteAllFd(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The directory of a path, for fsync after a rename; "." for a bare name.
std::string DirOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

// The size check runs on fstat of the open descriptor before anything is allocated, so a
// directory, device or file over maxBytes is refused without reading.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path, size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    // The file may have shrunk or grown while we read; take what is there within the cap.
    bytes.resize(got);
    // Only when exactly the stat size arrived is one more byte probed; success there means the
    // file grew and the read is refused.
    if (got == static_cast<size_t>(st.st_size)) {
        uint8_t extra;
        ssize_t n = ::read(fd, &extra, 1);
        if (n > 0) {
            ::close(fd);
            return std::nullopt;  // grew past what fstat said; refuse rather than truncate
        }
    }
    ::close(fd);
    return bytes;
}

bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes, int mode) {
    std::string target = path;
    char resolved[PATH_MAX];
    struct stat lst {};
    // A link is resolved so the rename below replaces the file it names rather than the link; if
    // realpath fails, the link path itself is used.
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) && ::realpath(path.c_str(), resolved))
        target = resolved;

    struct stat st {};
    bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return false;
    // For example, an existing file with st_mode 0100640 keeps 0640, a new file gets 0644, and
    // mode 0600 overrides both.
    mode_t newMode = mode >= 0 ? static_cast<mode_t>(mode) : (exists ? (st.st_mode & 07777) : 0644);

    std::string tmp = target + ".XXXXXX";
    // The temporary file sits beside the target, so the rename stays within one file system;
    // mkstemp fills in the XXXXXX inside tmp.
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = WriteAllFd(fd, bytes.data(), bytes.size()) && ::fchmod(fd, newMode) == 0 &&
              ::fsync(fd) == 0;
    // close runs even after a failed write so the descriptor is never leaked, and a failing close
    // also fails the write.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable; a failure here is ignored because the
    // new content is already in place.
    int dfd = ::open(DirOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, int mode) {
    return WriteFileAtomic(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
        mode);
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectoryPath(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsReadOnly(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

bool SetReadOnly(const std::string& path, bool readOnly) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    mode_t m = st.st_mode & 07777;
    // Making read-only clears all three write bits, but clearing it restores only the owner's:
    // 0664 becomes 0444 and then 0644.
    m = readOnly ? (m & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (m | S_IWUSR);
    return ::chmod(path.c_str(), m) == 0;
}

}  // namespace fl::platform
