// JPEG fixtures made at test time: Exif blocks, files by ImageMagick, YCCK files by libjpeg.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/PixelBuffer.h"
#include "tests/support/ExifFixture.h"

namespace fl::test {

// Writes picture as PPM beside `jpegPath` and has ImageMagick make the JPEG with `options`.
bool MagickJpeg(const PixelBuffer& picture, const std::string& jpegPath, const std::string& options);

// Encodes picture as a four-channel Adobe YCCK JPEG with libjpeg (inks stored inverted, as
// Adobe's applications write them), using the naive conversion K = 255 - max(R, G, B).
std::vector<uint8_t> YcckJpeg(const PixelBuffer& picture);

// A progressive grey JPEG in 127 scans: legal, but far more than any encoder writes.
std::vector<uint8_t> ManyScansJpeg(int width, int height);

// Offsets of a marker's 0xFF byte, or -1 when absent (scans whole file).
long FindMarker(const std::vector<uint8_t>& jpeg, uint8_t marker);

}  // namespace fl::test
