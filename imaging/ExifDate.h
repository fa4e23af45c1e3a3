// The date a photo was taken, from the Exif block of a JPEG file: DateTimeOriginal of the
// Exif sub-IFD, else DateTime of IFD0, as "YYYY:MM:DD HH:MM:SS".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace fl {

// From the body of an APP1 segment ("Exif\0\0" and a TIFF structure). Nothing for a missing,
// malformed or blank date.
std::optional<std::string> ReadExifDate(std::span<const uint8_t> app1);

// From the first APP1 Exif segment of a JPEG file (only the markers before the first scan
// are read). Nothing for other files or a file without a date.
std::optional<std::string> ReadJpegFileDate(const std::string& path);

}  // namespace fl
