// AtomicFileWriter: writes a file that replaces its target only when it is complete. The
// bytes go to a new temporary file beside the target; Commit flushes it to disk and renames
// it over the target in one step, so the target is at every moment either the old file or
// the whole new one. Anything short of a successful Commit removes the temporary file.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/WriteSeam.h"

namespace fl {

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(WriteSeam& seam = WriteSeam::Default());
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file "<name without extension>.XXXXXX.tmp" in the target's
    // folder. A symbolic link as target is followed: the file it names is replaced. False
    // when the target is a folder or the temporary file cannot be made.
    bool Begin(const std::string& target);

    // Buffered writes; after the first failure every call fails.
    bool Write(const void* data, size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    bool WriteInt32(int32_t value);
    // Appends exactly `size` bytes read from the open file srcFd; false when it has fewer.
    bool CopyFrom(int srcFd, uint64_t size);

    // Flushes, syncs and renames over the target. The new file keeps the old target's
    // permission bits with the owner's write permission (a read-only project is replaced
    // as the user asked), or gets 0644.
    bool Commit();
    // Drops the temporary file; the target stays as it was.
    void Abandon();

    bool Failed() const { return failed_; }

    // Removes the temporary files that writes cut short (a crash, a kill, a power cut) left
    // in a folder: regular files named like ours, "<stem>.XXXXXX.tmp". Run at start-up,
    // when no write of this program can be under way. Returns how many went.
    static int RemoveLeftovers(const std::string& folder);
    const std::string& TempPath() const { return tempPath_; }

private:
    bool Flush();

    WriteSeam& seam_;
    int fd_ = -1;
    bool failed_ = false;
    std::string target_;
    std::string tempPath_;
    mode_t mode_ = 0644;
    std::vector<uint8_t> buffer_;
    size_t used_ = 0;
};

}  // namespace fl
