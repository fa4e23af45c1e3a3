// Helpers of the imaging tests.
#include "tests/imaging/ImagingTestUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>

#include "tests/support/test_support.h"

namespace fl::test {

// The sign of the height given to Create follows bottomUp: positive for a bottom-up image,
// negative for a top-down one.
Image24 MakePicture(int width, int height, bool bottomUp, uint32_t seed) {
    Image24 image;
    image.Create(width, bottomUp ? height : -height);
    // The fixed seed makes the noise, and so the whole picture, identical on every run for the
    // same arguments.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.Row(y);
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width, fy = double(y) / height;
            int b = int(255 * fx);
            int g = int(128 + 100 * std::sin(6.0 * fx + 4.0 * fy));
            int r = int(255 * fy);
            if ((x / 7 + y / 5) % 3 == 0) r = 255 - r;  // hard edges
            // Columns in the first third of the width and rows past half the height get a flat
            // green of 30 before noise is added.
            if (x * 3 < width && y * 2 > height) g = 30;
            // Pixels are stored blue, green, red, and each channel gets its own noise draw in
            // -6..6 before being clamped to 0..255.
            row[3 * x] = uint8_t(std::clamp(b + noise(rng), 0, 255));
            row[3 * x + 1] = uint8_t(std::clamp(g + noise(rng), 0, 255));
            row[3 * x + 2] = uint8_t(std::clamp(r + noise(rng), 0, 255));
        }
    }
    return image;
}

std::string EncodePpm(const PixelBuffer& image) {
    std::string out = "P6\n" + std::to_string(image.Width()) + " " + std::to_string(image.Height()) + "\n255\n";
    for (int y = 0; y < image.Height(); ++y) {
        const uint8_t* row = image.Row(y);
        for (int x = 0; x < image.Width(); ++x) {
            // PPM stores red, green, blue, so each pixel's BGR bytes are written in reverse order.
            out += char(row[3 * x + 2]);
            out += char(row[3 * x + 1]);
            out += char(row[3 * x]);
        }
    }
    return out;
}

std::optional<Image24> DecodePpm(const std::string& ppm) {
    std::istringstream in(ppm);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    // Only 8-bit P6 with a positive size is accepted; a header that fails to parse leaves zeros
    // and is refused as well.
    if (magic != "P6" || maxval != 255 || w <= 0 || h <= 0) return std::nullopt;
    // Skips the single whitespace byte after maxval, so tellg points at the first pixel byte.
    in.get();
    const size_t start = size_t(in.tellg());
    // The body must hold w*h*3 bytes after the header; for example, a 2×2 image needs 12.
    if (ppm.size() < start + size_t(w) * size_t(h) * 3) return std::nullopt;
    Image24 image;
    image.Create(w, -h);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(ppm.data()) + start;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = image.Row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            row[3 * x] = p[2];
            row[3 * x + 1] = p[1];
            row[3 * x + 2] = p[0];
        }
    }
    return image;
}

void WritePpm(const PixelBuffer& image, const std::string& path) { WriteAll(path, EncodePpm(image)); }

bool Run(const std::string& command, std::string* out) { return RunCommand(command, out) == 0; }

std::optional<Image24> MagickDecode(const std::string& input, const std::string& args) {
    std::string out;
    // stderr is discarded, and -depth 8 makes convert write maxval 255, the only value DecodePpm
    // takes.
    if (!Run(std::string(kConvert) + " " + ShellQuote(input) + " " + args + " -depth 8 ppm:- 2>/dev/null", &out))
        return std::nullopt;
    return DecodePpm(out);
}

int MaxDifference(const PixelBuffer& a, const PixelBuffer& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y) {
        // Only the 3*width pixel bytes of each row are compared.
        for (int i = 0; i < 3 * a.Width(); ++i) worst = std::max(worst, std::abs(a.Row(y)[i] - b.Row(y)[i]));
    }
    return worst;
}

double MeanDifference(const PixelBuffer& a, const PixelBuffer& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int i = 0; i < 3 * a.Width(); ++i) sum += std::abs(a.Row(y)[i] - b.Row(y)[i]);
    }
    // Divides by the count of channel values: a 2×1 image with one channel off by 6 gives 6 / 6 =
    // 1.0.
    return sum / (3.0 * a.Width() * a.Height());
}

}  // namespace fl::test
