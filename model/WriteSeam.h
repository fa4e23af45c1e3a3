// WriteSeam: the one call through which the project and package writers put bytes into
// files. Tests substitute one that fails on the Nth call, as a full disk or a crash would.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace fl {

class WriteSeam {
public:
    virtual ~WriteSeam() = default;

    // As write(2): the number of bytes written (possibly fewer than asked), or -1 with errno.
    virtual ssize_t Write(int fd, const void* data, size_t size);
    // The writers buffer this many bytes; every full buffer is one Write call.
    virtual size_t BufferSize() const { return 64 * 1024; }

    // Plain write(2) with a 64 KiB buffer.
    static WriteSeam& Default();
};

// Writes all bytes through the seam, retrying short writes and interruptions; false on
// the first failure.
bool WriteFully(WriteSeam& seam, int fd, const void* data, size_t size);

}  // namespace fl
