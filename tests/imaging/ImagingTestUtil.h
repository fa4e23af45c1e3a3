// Helpers of the imaging tests: synthetic pictures, PPM files, and ImageMagick as a judge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "imaging/Image24.h"
#include "imaging/PixelBuffer.h"

namespace fl::test {

// ImageMagick's convert (the real one, not a stand-in elsewhere on PATH).
inline const char* kConvert = "/usr/bin/convert";

// A deterministic picture with smooth gradients, hard edges and some noise, so that it
// compresses like a photo and every row and column differs.
Image24 MakePicture(int width, int height, bool bottomUp = false, uint32_t seed = 1);

// Binary PPM (P6) of a 24-bit bitmap, and back. ReadPpm accepts maxval 255 only.
std::string EncodePpm(const PixelBuffer& image);
std::optional<Image24> DecodePpm(const std::string& ppm);
void WritePpm(const PixelBuffer& image, const std::string& path);

// Runs `convert <input> <args> -depth 8 ppm:-` and decodes its output; nullopt on failure.
std::optional<Image24> MagickDecode(const std::string& input, const std::string& args = "");

// Runs a shell command; true when it exits with status 0.
bool Run(const std::string& command, std::string* out = nullptr);

// Largest difference of any channel of any pixel; -1 when the sizes differ.
int MaxDifference(const PixelBuffer& a, const PixelBuffer& b);
// Mean absolute difference over all channels; -1 when the sizes differ.
double MeanDifference(const PixelBuffer& a, const PixelBuffer& b);

// The blue, green, red bytes of pixel (x, y).
inline const uint8_t* Pixel(const PixelBuffer& b, int x, int y) { return b.Row(y) + 3 * x; }

}  // namespace fl::test
