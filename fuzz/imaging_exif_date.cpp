// Fuzz target: the Exif date reader on arbitrary TIFF structures behind the Exif header.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/ExifDate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> app1{'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), data, data + size);
    const auto date = fl::ReadExifDate(app1);
    if (date && date->size() != 19) __builtin_trap();
    return 0;
}
