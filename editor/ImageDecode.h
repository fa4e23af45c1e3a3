// Decoding the picture files the editor places: Windows bitmaps and JPEG, told apart by
// their first bytes (private copies and extracted project photos carry no useful extension).
#pragma once

#include <string>

#include "imaging/Dib.h"
#include "imaging/Image24.h"

namespace fl {

// Largest picture file we copy or decode.
inline constexpr long long kMaxPictureFileBytes = (1LL << 30) + 65536;

// The whole picture at full size, 24 bits, upright. False (image unchanged) for anything
// that is not a readable BMP or JPEG file.
bool DecodeImageFile(const std::string& path, Image24& image);

// A picture into a 24-bit CDib, JPEG at 1/2^reduction (0 = full size), BMP at full size.
bool DecodeImageFile(const std::string& path, CDib& dib, int reduction);

}  // namespace fl
