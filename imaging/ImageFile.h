// Reading a whole image file into memory with a size cap and a result code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "imaging/ImageStatus.h"

namespace fl {

// The file's bytes; nullopt with *status OpenFailed when it cannot be read, TooLarge when it
// is longer than maxBytes.
std::optional<std::vector<uint8_t>> ReadImageFile(const std::string& path, size_t maxBytes,
                                                  ImageStatus* status);

}  // namespace fl
