// Decoding the picture files the editor places: Windows bitmaps and JPEG, told apart by
// their first bytes (private copies and extracted project photos carry no useful extension).
#pragma once

#include <string>

#include "imaging/Dib.h"
#include "imaging/Geometry.h"
#include "imaging/Image24.h"

namespace fl {

// Largest picture file we copy or decode.
inline constexpr long long kMaxPictureFileBytes = (1LL << 30) + 65536;

// The whole picture at full size, 24 bits, upright. False (image unchanged) for anything
// that is not a readable BMP or JPEG file.
bool DecodeImageFile(const std::string& path, Image24& image);

// The picture shrunk (ShrinkFixed) to fit inside limit x limit, or whole when it fits already;
// `full` receives its full upright size. A JPEG is decoded at the largest reduction (1/2,
// 1/4, 1/8) that is still at least the shrunk size on both sides, so a screen preview of a
// large photo costs little more than reading its compressed data.
bool DecodePreview(const std::string& path, int limit, Image24& preview, Size& full);

// The picture's full upright size without decoding its pixels (a JPEG's header; a BMP is
// read whole). False for anything DecodeImageFile would refuse at once.
bool ReadImageSize(const std::string& path, Size& full);

// A picture into a 24-bit CDib, JPEG at 1/2^reduction (0 = full size), BMP at full size.
bool DecodeImageFile(const std::string& path, CDib& dib, int reduction);

}  // namespace fl
