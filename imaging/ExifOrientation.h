// The orientation tag of an Exif block: how a camera's stored pixels turn upright.
#pragma once

#include <cstdint>
#include <span>

namespace fl {

// Values 1..8 as in TIFF: 1 upright, 2 mirrored left-right, 3 turned 180 degrees, 4 mirrored
// top-bottom, 5 transposed, 6 to be turned 90 degrees clockwise, 7 transversed, 8 to be turned
// 90 degrees anticlockwise.
inline constexpr int kOrientationUpright = 1;

// Reads the orientation from the body of an APP1 segment ("Exif\0\0" and a TIFF structure).
// Anything missing, malformed or out of range gives kOrientationUpright.
int ReadExifOrientation(std::span<const uint8_t> app1);

// Rewrites the orientation entry of such a body in place; false (nothing changed) when the
// body has no well-formed orientation entry.
bool WriteExifOrientation(std::span<uint8_t> app1, int orientation);

// True for 5..8, where the upright picture's width is the stored height.
constexpr bool OrientationSwapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }

}  // namespace fl
