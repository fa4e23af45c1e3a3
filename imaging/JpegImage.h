// CJpegImage: all JPEG reading and writing of the program (stateless; every operation static).
//
// Reading gives 24-bit top-down bitmaps, optionally reduced by 2, 4 or 8 while decoding.
// Grey pictures come out with three equal channels; CMYK and YCCK pictures are converted to
// colour without a profile. Sizes and pixels are the frame as stored: a photo inside a project
// keeps its crop in those pixels, whichever program wrote the file, so the Exif orientation is
// not applied there. The "Upright" operations apply it, for pictures shown straight from
// outside (thumbnails of the user's files) and for making a photo's upright private copy.
//
// Writing encodes in memory and replaces the file once, atomically, with the final encoding.
// Each operation exists for a file path and for bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/Dib.h"
#include "imaging/Image24.h"
#include "imaging/ImageStatus.h"
#include "imaging/PixelBuffer.h"

namespace fl {

class CJpegImage {
public:
    CJpegImage() = delete;

    // Decodes at 1/2^reduction for reduction 1..3 (each side rounded up), full size otherwise,
    // into a new 24-bit top-down bitmap. On failure the destination is unchanged.
    static bool ReadToDib(const std::string& path, CDib& dib, int reduction, ImageStatus* status = nullptr);
    static bool ReadToDib(std::span<const uint8_t> jpeg, CDib& dib, int reduction, ImageStatus* status = nullptr);
    static bool ReadToImage(const std::string& path, Image24& image, int reduction, ImageStatus* status = nullptr);
    static bool ReadToImage(std::span<const uint8_t> jpeg, Image24& image, int reduction, ImageStatus* status = nullptr);
    // The same with the Exif orientation applied: the picture as it is meant to be seen.
    static bool ReadUprightToDib(const std::string& path, CDib& dib, int reduction, ImageStatus* status = nullptr);
    static bool ReadUprightToDib(std::span<const uint8_t> jpeg, CDib& dib, int reduction,
                                 ImageStatus* status = nullptr);
    static bool ReadUprightToImage(const std::string& path, Image24& image, int reduction,
                                   ImageStatus* status = nullptr);
    static bool ReadUprightToImage(std::span<const uint8_t> jpeg, Image24& image, int reduction,
                                   ImageStatus* status = nullptr);

    // Writes src (24 bits per pixel) at the first quality of 100, 95, ..., 15 whose encoding
    // is at most maxBytes long, else at quality 10 whatever its length. When dpiX and dpiY are
    // both above 0 the JFIF header records them as dots per inch.
    static bool WriteFromDib(const std::string& path, const PixelBuffer& src, size_t maxBytes,
                             int dpiX, int dpiY, ImageStatus* status = nullptr);
    // The same encoding into memory; *quality (when given) receives the quality used.
    static bool EncodeCapped(const PixelBuffer& src, size_t maxBytes, int dpiX, int dpiY,
                             std::vector<uint8_t>& out, int* quality = nullptr,
                             ImageStatus* status = nullptr);
    // One encoding at a fixed quality 1..100.
    static bool Encode(const PixelBuffer& src, int quality, int dpiX, int dpiY,
                       std::vector<uint8_t>& out, ImageStatus* status = nullptr);

    // True when the JPEG header can be read.
    static bool IsJpeg(const std::string& path);
    static bool IsJpeg(std::span<const uint8_t> jpeg);

    // The stored size of the picture, from the header alone.
    static bool GetSize(const std::string& path, int& width, int& height, ImageStatus* status = nullptr);
    static bool GetSize(std::span<const uint8_t> jpeg, int& width, int& height, ImageStatus* status = nullptr);
    // The size with the Exif orientation applied (axes swapped for 5..8).
    static bool GetUprightSize(const std::string& path, int& width, int& height, ImageStatus* status = nullptr);
    static bool GetUprightSize(std::span<const uint8_t> jpeg, int& width, int& height,
                               ImageStatus* status = nullptr);

    // True only when the header reads, the frame is width x height as stored, and a JFIF
    // header gives dots per inch with both densities equal to dpi (as 16-bit values).
    static bool CheckRendered(const std::string& path, int width, int height, int dpi);
};

}  // namespace fl
