// Bounds on the images we accept, so that no header from outside can make us allocate without limit.
#pragma once

#include <cstdint>

namespace fl {

// Largest width or height of any bitmap (BMP and JPEG files never need more).
inline constexpr int kMaxImageDimension = 65535;

// Largest pixel count of one bitmap: 16384 x 16384, about 270 megapixels, 805 MB at 24 bits.
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 28;

// True when a bitmap of |width| x |height| pixels is within the bounds above (and not empty).
inline constexpr bool IsAcceptableImageSize(int64_t width, int64_t height) {
    if (width < 0) width = -width;
    if (height < 0) height = -height;
    return width > 0 && height > 0 && width <= kMaxImageDimension &&
           height <= kMaxImageDimension && width * height <= kMaxImagePixels;
}

}  // namespace fl
