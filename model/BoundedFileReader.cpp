// Buffered, bounds-checked reading of project files and background-set packages.
#include "model/BoundedFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/bytes.h"

namespace fl {

namespace {
// Size of each read(2) into the buffer, so reads and copies move through the file in chunks of at
// most 64 KiB.
constexpr size_t kBufferBytes = 64 * 1024;
}

BoundedFileReader::~BoundedFileReader() { Close(); }

// Any earlier file is closed first. The size taken from fstat here bounds every later length
// check, so a file that grows afterwards is read only up to this size.
bool BoundedFileReader::Open(const std::string& path) {
    Close();
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<uint64_t>(st.st_size);
    position_ = 0;
    buffer_.resize(kBufferBytes);
    bufferPos_ = bufferEnd_ = 0;
    failure_ = kNoFailure;
    return true;
}

// Leaves LastFailure as it was; only Open resets it.
void BoundedFileReader::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = position_ = 0;
    bufferPos_ = bufferEnd_ = 0;
}

// Called only once the buffer is used up, so it refills from the buffer's start. EINTR is retried.
// Zero bytes mean the file ended before the size seen at Open, reported as kTruncated.
bool BoundedFileReader::Fill() {
    if (fd_ < 0) {
        failure_ = kReadError;
        return false;
    }
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failure_ = kReadError;
            return false;
        }
        if (n == 0) {
            // The file shrank while we read it.
            failure_ = kTruncated;
            return false;
        }
        bufferPos_ = 0;
        bufferEnd_ = static_cast<size_t>(n);
        return true;
    }
}

// The up-front check leaves out untouched. If Fill fails partway, the bytes already copied stay in
// out and Position has advanced past them.
bool BoundedFileReader::Read(void* out, size_t n) {
    if (n > Remaining()) {
        failure_ = kTruncated;
        return false;
    }
    auto* dst = static_cast<uint8_t*>(out);
    while (n > 0) {
        if (bufferPos_ == bufferEnd_ && !Fill()) return false;
        const size_t take = std::min(n, bufferEnd_ - bufferPos_);
        std::memcpy(dst, buffer_.data() + bufferPos_, take);
        bufferPos_ += take;
        position_ += take;
        dst += take;
        n -= take;
    }
    return true;
}

bool BoundedFileReader::ReadInt32(int32_t& value) {
    uint8_t bytes[4];
    if (!Read(bytes, 4)) return false;
    value = static_cast<int32_t>(platform::GetLe32(bytes));
    return true;
}

// Remaining is checked before the resize, so a length from the file that exceeds what is left
// never allocates; Read repeats the check.
bool BoundedFileReader::ReadBytes(std::string& out, size_t n) {
    if (n > Remaining()) {
        failure_ = kTruncated;
        return false;
    }
    out.resize(n);
    return Read(out.data(), n);
}

// Each chunk is written straight from the buffer. A write failure returns kCopyWriteFailed and
// leaves LastFailure unchanged, while read failures set it.
BoundedFileReader::CopyResult BoundedFileReader::CopyTo(int fd, uint64_t n, WriteSeam& seam) {
    if (n > Remaining()) {
        failure_ = kTruncated;
        return kCopyReadFailed;
    }
    while (n > 0) {
        if (bufferPos_ == bufferEnd_ && !Fill()) return kCopyReadFailed;
        const size_t take = static_cast<size_t>(std::min<uint64_t>(n, bufferEnd_ - bufferPos_));
        if (!WriteFully(seam, fd, buffer_.data() + bufferPos_, take)) return kCopyWriteFailed;
        bufferPos_ += take;
        position_ += take;
        n -= take;
    }
    return kCopied;
}

// Buffered bytes are consumed first, with no system call when they cover n. The descriptor sits
// ahead of position_ by the unread buffered bytes, so the seek is absolute from position_.
// Example: with 100 bytes buffered and a skip of 150, 100 come from the buffer, then the seek goes
// to position_ + 50; the empty buffer makes the next Read refill from there.
bool BoundedFileReader::Skip(uint64_t n) {
    if (n > Remaining()) {
        failure_ = kTruncated;
        return false;
    }
    const size_t buffered = std::min<uint64_t>(n, bufferEnd_ - bufferPos_);
    bufferPos_ += buffered;
    position_ += buffered;
    n -= buffered;
    if (n == 0) return true;
    if (::lseek(fd_, static_cast<off_t>(position_ + n), SEEK_SET) < 0) {
        failure_ = kReadError;
        return false;
    }
    position_ += n;
    return true;
}

}  // namespace fl
