// Fuzz target: the JPEG decoder on arbitrary bytes, for pictures up to 4 megapixels (larger
// ones only cost time; their headers are covered by the header target).
#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/JpegImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int reduction = data[0] & 3;
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    int w = 0, h = 0;
    if (!fl::CJpegImage::GetSize(bytes, w, h) || int64_t{w} * h > (int64_t{1} << 22)) return 0;
    fl::CDib dib;
    if (!fl::CJpegImage::ReadToDib(bytes, dib, reduction)) return 0;
    const int expectW = (w + (1 << reduction) - 1) >> reduction;
    const int expectH = (h + (1 << reduction) - 1) >> reduction;
    if (dib.Width() != expectW || dib.Height() != expectH || dib.BitsPerPixel() != 24) __builtin_trap();
    return 0;
}
