// Fuzz target: both BMP loaders on arbitrary bytes. What loads must save and load again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "imaging/Dib.h"
#include "imaging/Image24.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    fl::Image24 image;
    const bool imageLoaded = image.LoadBmp(bytes);
    fl::CDib dib;
    const bool dibLoaded = dib.LoadBmp(bytes);
    // The two loaders must agree on whether the bytes load and on the picture size.
    if (imageLoaded != dibLoaded) __builtin_trap();
    if (!dibLoaded) return 0;
    if (image.Width() != dib.Width() || image.Height() != dib.Height()) __builtin_trap();
    // Whatever CDib accepts must survive EncodeBmp and a reload with the same pixel bytes; any
    // mismatch traps.
    const std::vector<uint8_t> saved = dib.EncodeBmp();
    fl::CDib again;
    if (!again.LoadBmp(saved) || std::memcmp(again.Bits(), dib.Bits(), dib.ImageBytes()) != 0)
        __builtin_trap();
    return 0;
}
