// GifWriter: writes an animated GIF (GIF89a) with one global colour table: each frame is a
// rectangle of palette indices with its delay, LZW-compressed with variable code sizes up to
// 12 bits. Frames may mark unchanged pixels with a transparent index and draw over the
// previous frame, which keeps an animation over a still background small.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fl::introgen {

struct GifColour {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const GifColour&) const = default;
};

class GifWriter {
public:
    // The LZW stream of a run of 8-bit indices (minimum code size 8), without the
    // sub-block framing: exposed for the tests of the encoder.
    static std::vector<uint8_t> Compress(std::span<const uint8_t> indices);

    // Starts a picture of width x height with a 256-entry global colour table.
    GifWriter(int width, int height, const std::array<GifColour, 256>& palette);

    // One frame: `indices` holds w x h palette indices for the rectangle at (x, y), rows top
    // to bottom; delay in hundredths of a second; transparent: the index that leaves the
    // previous frame's pixel (-1 for none). False for a rectangle outside the picture or the
    // wrong number of indices.
    bool AddFrame(int x, int y, int w, int h, std::span<const uint8_t> indices, int delayCs, int transparent = -1);

    // The whole file so far, with its trailer.
    std::vector<uint8_t> Finish() const;
    // Writes Finish() to a file; false when it cannot be written.
    bool Save(const std::string& path) const;

private:
    void Put16(int v);

    int width_, height_;
    std::vector<uint8_t> bytes_;
};

}  // namespace fl::introgen
