// Turning a JPEG upright by its Exif orientation, once, when a photo from outside is copied
// into the program. Photos inside a project are kept as stored pixels (their crop refers to
// them), so the copy must already look right without the tag: its pixels are upright and
// its orientation is 1.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "imaging/ImageStatus.h"

namespace fl {

enum class UprightMethod {
    kAlreadyUpright,  // orientation 1 (or none): nothing to do, `out` is left empty
    kLossless,        // the coded blocks were turned without decoding
    kReencoded,       // decoded, turned and encoded again at kUprightQuality without subsampling
};

// Quality of the re-encoding when a lossless turn is impossible: high enough that the second
// generation shows no visible loss.
inline constexpr int kUprightQuality = 95;

// Makes the upright file of `jpeg` in `out`. The lossless transform is used when the picture's
// size allows a perfect turn (whole blocks at the edges that move); otherwise the picture is
// re-encoded rather than losing its edge pixels. Markers (Exif, ICC, comments) are kept, with
// the orientation entry set to 1.
ImageStatus MakeUprightJpeg(std::span<const uint8_t> jpeg, std::vector<uint8_t>& out,
                            UprightMethod* method = nullptr);

// Sets the orientation entry of every Exif block in the JPEG's header to `orientation`; true
// when at least one was rewritten.
bool SetJpegOrientation(std::vector<uint8_t>& jpeg, int orientation);

}  // namespace fl
