// BoundedFileReader: buffered reading of a regular file that knows how much of the file is
// left, so that every length taken from the file is checked before anything is allocated,
// and embedded files are copied out in chunks instead of being held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/WriteSeam.h"

namespace fl {

class BoundedFileReader {
public:
    enum Failure { kNoFailure, kTruncated, kReadError };
    enum CopyResult { kCopied, kCopyReadFailed, kCopyWriteFailed };

    BoundedFileReader() = default;
    ~BoundedFileReader();
    BoundedFileReader(const BoundedFileReader&) = delete;
    BoundedFileReader& operator=(const BoundedFileReader&) = delete;

    // Opens a regular file (not a folder, device or pipe); false when it cannot be opened.
    bool Open(const std::string& path);
    void Close();

    uint64_t Size() const { return size_; }
    uint64_t Position() const { return position_; }
    uint64_t Remaining() const { return size_ - position_; }

    // Exactly n bytes, or false: kTruncated when the file has fewer left (nothing is read
    // then), kReadError when reading fails.
    bool Read(void* out, size_t n);
    bool ReadInt32(int32_t& value);
    // n bytes into a string, checked against what is left before the string grows.
    bool ReadBytes(std::string& out, size_t n);
    // Copies n bytes into the open file fd.
    CopyResult CopyTo(int fd, uint64_t n, WriteSeam& seam);
    // Passes over n bytes.
    bool Skip(uint64_t n);

    Failure LastFailure() const { return failure_; }

private:
    // Refills the buffer; false at the end of the file or on an error.
    bool Fill();

    int fd_ = -1;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
    std::vector<uint8_t> buffer_;
    size_t bufferPos_ = 0;
    size_t bufferEnd_ = 0;
    Failure failure_ = kNoFailure;
};

}  // namespace fl
