// Feeds arbitrary bytes to the ELF section finder and the version-block parser.
#include "platform/version_info.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    if (auto section = fl::platform::VersionBlock::SectionFromElf(bytes)) {
        if (auto block = fl::platform::VersionBlock::Parse(*section))
            (void)block->Query("\\VarFileInfo\\Translation");
    }
    (void)fl::platform::VersionBlock::Parse(bytes);
    return 0;
}
