// Bounds on the images we accept, so that no header from outside can make us allocate without limit.
#pragma once

#include <cstdint>

namespace fl {

// Largest width or height of any bitmap (BMP and JPEG files never need more).
inline constexpr int kMaxImageDimension = 65535;

// Largest pixel count of one bitmap: 16384 x 16384, about 270 megapixels, 805 MB at 24 bits.
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 28;

// The JPEG decoder's own working memory for one picture. Progressive files (and lossless
// turns) hold every coded block: two bytes per coefficient, so 3 bytes per pixel for the usual
// 4:2:0 colour, 6 without subsampling, 8 for CMYK. 768 MiB takes a 250-megapixel 4:2:0 photo or
// a 125-megapixel one without subsampling, beyond any camera's; a few megabytes of hostile
// file claiming more are refused before the memory is touched.
inline constexpr int64_t kMaxJpegDecoderMemory = int64_t{768} << 20;

// True when a bitmap of |width| x |height| pixels is within the bounds above (and not empty).
inline constexpr bool IsAcceptableImageSize(int64_t width, int64_t height) {
    if (width < 0) width = -width;
    if (height < 0) height = -height;
    return width > 0 && height > 0 && width <= kMaxImageDimension &&
           height <= kMaxImageDimension && width * height <= kMaxImagePixels;
}

}  // namespace fl
