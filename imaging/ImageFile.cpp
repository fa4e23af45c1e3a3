// Reading a whole image file into memory.
#include "imaging/ImageFile.h"

#include <sys/stat.h>

#include "platform/fs.h"

namespace fl {

std::optional<std::vector<uint8_t>> ReadImageFile(const std::string& path, size_t maxBytes,
                                                  ImageStatus* status) {
    auto bytes = platform::ReadFileBytes(path, maxBytes);
    if (bytes) return bytes;
    // When the read fails, stat tells the two results apart: only a regular file longer than
    // maxBytes counts as TooLarge, and anything else, including a missing file, is OpenFailed.
    struct stat st {};
    const bool tooLong = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                         static_cast<uint64_t>(st.st_size) > maxBytes;
    ReportStatus(tooLong ? ImageStatus::TooLarge : ImageStatus::OpenFailed, status);
    return std::nullopt;
}

}  // namespace fl
