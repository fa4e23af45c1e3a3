// The plain write call behind WriteSeam.
#include "model/WriteSeam.h"

#include <unistd.h>

#include <cerrno>

namespace fl {

ssize_t WriteSeam::Write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }

WriteSeam& WriteSeam::Default() {
    static WriteSeam seam;
    return seam;
}

// A write returning 0 counts as failure, so the loop cannot spin. EINTR retries the same chunk. A
// short write advances p and size: for 100 bytes with 60 written, 40 are left to send.
bool WriteFully(WriteSeam& seam, int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = seam.Write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace fl
