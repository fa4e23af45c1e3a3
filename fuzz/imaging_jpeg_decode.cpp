// Fuzz target: the JPEG decoder on arbitrary bytes, stored or upright, and the upright copy.
// Pictures above 4 megapixels decode at 1/8, so large frames (up to the size limit and the
// decoder's memory budget) are reached without spending the run on pixels.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "imaging/Image24.h"
#include "imaging/JpegImage.h"
#include "imaging/UprightJpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool upright = data[0] & 4;
    const bool copy = data[0] & 8;
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    int w = 0, h = 0;
    if (!fl::CJpegImage::GetSize(bytes, w, h)) return 0;
    const bool small = int64_t{w} * h <= (int64_t{1} << 22);
    const int reduction = small ? data[0] & 3 : 3;
    if (copy && small) {
        std::vector<uint8_t> out;
        if (fl::MakeUprightJpeg(bytes, out) == fl::ImageStatus::Ok && !out.empty()) {
            int ow = 0, oh = 0;
            if (!fl::CJpegImage::GetSize(out, ow, oh) || int64_t{ow} * oh != int64_t{w} * h) __builtin_trap();
        }
        return 0;
    }
    fl::Image24 image;
    const bool read = upright ? fl::CJpegImage::ReadUprightToImage(bytes, image, reduction)
                              : fl::CJpegImage::ReadToImage(bytes, image, reduction);
    if (!read) return 0;
    int expectW = (w + (1 << reduction) - 1) >> reduction;
    int expectH = (h + (1 << reduction) - 1) >> reduction;
    if (upright && image.Width() != expectW) std::swap(expectW, expectH);
    if (image.Width() != expectW || image.Height() != expectH || image.BitsPerPixel() != 24) __builtin_trap();
    return 0;
}
