// The pixel access shared by CDib and Image24; every image algorithm works through it.
#pragma once

#include <cstdint>

namespace fl {

// Bytes per row of a bitmap: rows are padded to a multiple of 4 bytes.
constexpr int64_t DibStride(int64_t width, int bitsPerPixel) {
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

// A bitmap's rows lie in memory top-down or bottom-up (the sign of its stored height);
// Row(0) is the top row either way. 24-bit pixels are blue, green, red.
class PixelBuffer {
public:
    virtual ~PixelBuffer() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;  // always positive
    virtual int BitsPerPixel() const = 0;
    virtual int Stride() const = 0;
    virtual uint8_t* Row(int i) = 0;
    virtual const uint8_t* Row(int i) const = 0;
    virtual bool IsBottomUp() const = 0;

    // Signed distance in bytes from a row to the row below it in the picture.
    int64_t RowStep() const { return IsBottomUp() ? -int64_t{Stride()} : int64_t{Stride()}; }

protected:
    PixelBuffer() = default;
    PixelBuffer(const PixelBuffer&) = default;
    PixelBuffer(PixelBuffer&&) = default;
    PixelBuffer& operator=(const PixelBuffer&) = default;
    PixelBuffer& operator=(PixelBuffer&&) = default;
};

}  // namespace fl
