// File-system primitives of this platform: whole-file reads with a size cap, atomic
// replacement of a file, and the read-only attribute mapped onto the owner's write bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fl::platform {

// Reads a whole file. Fails (nullopt) when it cannot be opened or read, or when it is
// larger than maxBytes, so that a hostile or huge file never causes an unbounded allocation.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path, size_t maxBytes);

// Writes bytes to a temporary file beside the target, flushes it to disk and renames it
// over the target, so the target is at every moment either the old or the new content.
// The new file gets `mode` (permission bits) or, when mode is -1, the old file's mode
// (0644 for a new file). A symbolic link as target is followed: the file it names is replaced.
bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes, int mode = -1);
bool WriteFileAtomic(const std::string& path, const std::string& bytes, int mode = -1);

bool PathExists(const std::string& path);       // file, folder or anything else
bool IsRegularFile(const std::string& path);
bool IsDirectoryPath(const std::string& path);

// "Read-only" here is a file whose owner has no write permission.
bool IsReadOnly(const std::string& path);
bool SetReadOnly(const std::string& path, bool readOnly);

}  // namespace fl::platform
