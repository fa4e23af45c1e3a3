// Fuzz target: the JPEG header reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/JpegImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    int w = 0, h = 0;
    const bool sized = fl::CJpegImage::GetSize(bytes, w, h);
    if (sized != fl::CJpegImage::IsJpeg(bytes)) __builtin_trap();
    if (sized && (w <= 0 || h <= 0)) __builtin_trap();
    return 0;
}
