// Shared by the resource tests: where the built module is, and its catalogue bytes.
#pragma once

#include "platform/resource_module.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fl::test {

inline std::string ResourceModulePath() { return ProgramDir() + "/Resource.so"; }

// Offset of the catalogue inside the module file, found by its magic; npos when absent.
inline size_t CatalogueOffset(const std::vector<uint8_t>& file) {
    const auto& magic = platform::rescat::kMagic;
    auto it = std::search(file.begin(), file.end(), std::begin(magic), std::end(magic));
    return it == file.end() ? std::string::npos : static_cast<size_t>(it - file.begin());
}

// The catalogue bytes embedded in the module file (empty when not found).
inline std::vector<uint8_t> ExtractCatalogue(const std::vector<uint8_t>& file) {
    size_t at = CatalogueOffset(file);
    if (at == std::string::npos || file.size() - at < platform::rescat::kHeaderSize) return {};
    uint32_t total;
    std::memcpy(&total, file.data() + at + 12, 4);
    if (total > file.size() - at) return {};
    return std::vector<uint8_t>(file.begin() + static_cast<long>(at),
                                file.begin() + static_cast<long>(at + total));
}

}  // namespace fl::test
