// ColourQuantizer: one palette for all frames of an animation. Colours are counted in a
// 15-bit histogram, the palette is cut from it by median cut, and every pixel is mapped
// through a 15-bit table to its nearest palette entry, after a small ordered dither that
// breaks up the bands of soft gradients and stays the same from frame to frame.
#pragma once

#include "tools/introgen/GifWriter.h"

#include <array>
#include <cstdint>
#include <vector>

class QImage;

namespace fl::introgen {

class ColourQuantizer {
public:
    // Counts the colours of a picture (every `step`-th pixel in both directions).
    void AddSample(const QImage& image, int step);
    // Cuts at most `count` colours (1..256) from what was counted; the table entries beyond
    // them are black. Builds the lookup table.
    std::array<GifColour, 256> Build(int count);
    // The palette index of every pixel of a picture (rows top to bottom).
    std::vector<uint8_t> Map(const QImage& image) const;

private:
    static int Bucket(int r, int g, int b) { return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); }

    std::vector<uint64_t> counts_ = std::vector<uint64_t>(32768, 0);
    std::vector<uint8_t> lookup_ = std::vector<uint8_t>(32768, 0);
};

}  // namespace fl::introgen
