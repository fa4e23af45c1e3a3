// Feeds arbitrary bytes to the resource-catalogue reader, once as they come and once with
// the checksum made to match so that the entries are reached. Whatever loads must answer
// every lookup without reading out of bounds; validated kinds must parse again.
#include "platform/resource_module.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fl::platform::ResourceKind;
using fl::platform::ResourceModule;

void Exercise(const ResourceModule& m) {
    for (uint32_t id : m.Ids(ResourceKind::String)) (void)m.String(id).size();
    for (uint32_t id : m.Ids(ResourceKind::Bitmap)) {
        auto b = m.Bitmap(id);
        if (b.size() < 54 || b[0] != 'B') std::abort();  // checked when loading
    }
    for (uint32_t id : m.Ids(ResourceKind::Menu)) {
        if (!m.LoadMenu(id)) std::abort();
    }
    for (uint32_t id : m.Ids(ResourceKind::Accelerator)) {
        if (!m.LoadAccelerators(id)) std::abort();
    }
    for (uint32_t id : m.Ids(ResourceKind::Cursor)) {
        if (!m.LoadCursor(id)) std::abort();
    }
    for (uint32_t id : m.Ids(ResourceKind::Icon)) {
        if (m.LoadIcon(id).empty()) std::abort();
    }
    for (const auto& name : m.Names(fl::platform::kJpegResourceType)) {
        auto bytes = m.FindNamed(fl::platform::kJpegResourceType, name);
        volatile uint8_t sink = bytes.empty() ? 0 : bytes.back();
        (void)sink;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace rc = fl::platform::rescat;
    std::vector<uint8_t> bytes(data, data + size);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            if (size < rc::kChecksumOffset + 4) break;
            uint32_t sum = rc::Checksum(bytes);
            std::memcpy(bytes.data() + rc::kChecksumOffset, &sum, 4);
        }
        std::string error;
        auto module = ResourceModule::FromCatalogue(bytes, &error);
        if (module) Exercise(*module);
        else if (error.empty()) std::abort();
    }
    return 0;
}
