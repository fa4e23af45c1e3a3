// Exif blocks for JPEG fixtures: an APP1 body with an orientation entry, and a JPEG with one
// inserted after its SOI marker.
#pragma once

#include <cstdint>
#include <vector>

namespace fl::test {

// The body of an APP1 segment ("Exif\0\0", a TIFF header, IFD0 with an image-width entry and
// the orientation entry).
std::vector<uint8_t> ExifApp1Body(int orientation, bool bigEndian);

// The JPEG with an Exif APP1 segment inserted right after its SOI marker.
std::vector<uint8_t> WithExif(const std::vector<uint8_t>& jpeg, int orientation, bool bigEndian);

}  // namespace fl::test
