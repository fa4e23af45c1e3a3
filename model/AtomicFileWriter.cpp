// Complete-or-nothing replacement of a file through a temporary file and a rename.
#include "model/AtomicFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/bytes.h"

namespace fl {

namespace {

// Returns the folder part of a path, which is the folder synced after the rename. "book.flb" gives
// ".", "/book.flb" gives "/" and "/a/b/book.flb" gives "/a/b".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Syncs the folder so that the rename itself reaches the disk. A folder that cannot be opened, or
// a failing fsync, is ignored, because the file is already in place by then.
void SyncFolder(const std::string& folder) {
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    ::fsync(dfd);
    ::close(dfd);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(WriteSeam& seam) : seam_(seam) {}

// A writer destroyed before Commit leaves no temporary file behind.
AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

bool AtomicFileWriter::Begin(const std::string& target) {
    Abandon();
    // Set first so that every early return below leaves the writer refusing writes until the next
    // successful Begin.
    failed_ = true;
    if (target.empty()) return false;
    target_ = target;
    struct stat lst {};
    // Only a symbolic link is resolved, to the path realpath gives. The temporary file then lands
    // beside the file the link names, so the rename replaces that file and the link stays.
    if (::lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(target.c_str(), resolved)) return false;
        target_ = resolved;
    }
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return false;
        // Keeps all permission bits, including setuid, setgid and sticky, and adds the owner's
        // write permission; for example 0444 becomes 0644.
        mode_ = (st.st_mode & 07777) | S_IWUSR;
    } else {
        mode_ = 0644;
    }

    const size_t slash = target_.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = target_.rfind('.');
    // The extension starts at the last dot only when that dot lies after the first character of
    // the file name. "/a/book.flb" gives "/a/book.XXXXXX.tmp", while "/a/.cfg", "/a/notes" and
    // "/a.b/notes" keep the whole name, as in "/a/.cfg.XXXXXX.tmp".
    const size_t stemEnd = dot != std::string::npos && dot > nameStart ? dot : target_.size();
    std::string temp = target_.substr(0, stemEnd) + ".XXXXXX.tmp";
    // mkstemps replaces the six X before the four-character ".tmp" suffix and creates the file
    // exclusively, so an existing file is never reused.
    const int fd = ::mkstemps(temp.data(), 4);
    if (fd < 0) return false;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    fd_ = fd;
    tempPath_ = std::move(temp);
    // A seam that reports a buffer size of 0 still gets a one-byte buffer, so Write and CopyFrom
    // always make progress.
    buffer_.assign(std::max<size_t>(seam_.BufferSize(), 1), 0);
    used_ = 0;
    failed_ = false;
    return true;
}

int AtomicFileWriter::RemoveLeftovers(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // ".XXXXXX.tmp": six characters of mkstemps' alphabet before the extension.
        constexpr size_t kTail = 11;
        // Names of 11 characters or fewer would have an empty stem and are skipped. mark is where
        // the dot before the six random characters must be; for "book.a1B2c3.tmp" it is index 4.
        if (name.size() <= kTail || name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
        const size_t mark = name.size() - kTail;
        if (name[mark] != '.') continue;
        const bool random = std::all_of(name.begin() + std::ptrdiff_t(mark) + 1, name.end() - 4,
                                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
        if (!random) continue;
        struct stat st {};
        // Symbolic links and anything else that is not a regular file stay, whatever their name.
        // AT_SYMLINK_NOFOLLOW makes a link be judged as itself rather than by its target.
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlinkat(::dirfd(dir), name.c_str(), 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

// Writes out the buffered bytes. used_ is emptied even on failure, and failed_ then stays set
// until the next Begin.
bool AtomicFileWriter::Flush() {
    if (failed_ || fd_ < 0) return false;
    if (used_ > 0 && !WriteFully(seam_, fd_, buffer_.data(), used_)) failed_ = true;
    used_ = 0;
    return !failed_;
}

bool AtomicFileWriter::Write(const void* data, size_t size) {
    if (failed_ || fd_ < 0) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        // The buffer is flushed only when it is full, so the last partial buffer waits for Commit.
        if (used_ == buffer_.size() && !Flush()) return false;
        const size_t take = std::min(size, buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, p, take);
        used_ += take;
        p += take;
        size -= take;
    }
    return true;
}

bool AtomicFileWriter::WriteInt32(int32_t value) {
    uint8_t bytes[4];
    platform::SetLe32(bytes, static_cast<uint32_t>(value));
    return Write(bytes, 4);
}

bool AtomicFileWriter::CopyFrom(int srcFd, uint64_t size) {
    if (failed_ || fd_ < 0) return false;
    while (size > 0) {
        if (used_ == buffer_.size() && !Flush()) return false;
        const size_t room = static_cast<size_t>(std::min<uint64_t>(size, buffer_.size() - used_));
        // Reads straight into the free part of the buffer, at most the number of bytes still owed;
        // a short read simply loops.
        const ssize_t n = ::read(srcFd, buffer_.data() + used_, room);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 bytes means the source ended before size bytes arrived.
        if (n <= 0) {
            failed_ = true;  // the source shrank or cannot be read
            return false;
        }
        used_ += static_cast<size_t>(n);
        size -= static_cast<uint64_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (!Flush()) {
        Abandon();
        return false;
    }
    // The mode is set before fsync so that both the permission and the data are on disk before the
    // rename. close is attempted even when an earlier step failed.
    bool ok = ::fchmod(fd_, mode_) == 0 && ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    // rename replaces the target in one step; when it fails, the old target is untouched.
    if (ok) ok = ::rename(tempPath_.c_str(), target_.c_str()) == 0;
    if (!ok) {
        failed_ = true;
        Abandon();
        return false;
    }
    // Cleared so that a later Abandon, including the destructor's, does not unlink this name,
    // which after the rename no longer holds a temporary file.
    tempPath_.clear();
    SyncFolder(FolderOf(target_));
    return true;
}

// Can be called in any state and repeatedly, because each step checks what is still open. failed_
// is left as it is.
void AtomicFileWriter::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
    used_ = 0;
}

}  // namespace fl
