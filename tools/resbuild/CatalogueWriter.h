// Building the resource catalogue that Resource.so embeds (layout in platform/resource_module.h).
#pragma once

#include "platform/resource_module.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fl::resbuild {

class CatalogueWriter {
public:
    // Adds a resource; false when one of the same type and ID (or name) is there already.
    bool Add(uint32_t type, uint32_t id, std::vector<uint8_t> data);
    bool Add(platform::ResourceKind kind, uint32_t id, std::vector<uint8_t> data) {
        return Add(static_cast<uint32_t>(kind), id, std::move(data));
    }
    bool AddNamed(uint32_t type, const std::string& name, std::vector<uint8_t> data);

    // The catalogue bytes, entries in ascending (type, ID, name) order.
    std::vector<uint8_t> Build() const;

    static std::vector<uint8_t> EncodeMenu(const platform::Menu& menu);
    static std::vector<uint8_t> EncodeAccelerators(const std::vector<platform::AcceleratorEntry>& table);
    static std::vector<uint8_t> EncodeCursor(const platform::CursorImage& cursor);
    static std::vector<uint8_t> EncodeIcon(const std::vector<platform::ResourceImage>& images);

private:
    // Key: type, then 0 for numeric entries and 1 for named ones, then ID, then name.
    using Key = std::tuple<uint32_t, int, uint32_t, std::string>;
    std::map<Key, std::vector<uint8_t>> entries_;
};

}  // namespace fl::resbuild
