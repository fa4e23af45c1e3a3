// Parses a Windows bitmap file held in memory: sniff, header, then access to the pixel rows.
//
// Open() checks everything that later reads depend on (offsets, sizes, colour table, that the
// pixel data lies inside the bytes), so StoredRow() and ExpandRle() never leave the buffer.
// The bytes must outlive the reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/BitmapInfo.h"
#include "imaging/ImageStatus.h"

namespace fl {

// Largest BMP file we read: the biggest 32-bit image plus headers and a colour table.
inline constexpr size_t kMaxBmpFileBytes = (size_t{1} << 30) + 65536;

class BmpReader {
public:
    ImageStatus Open(std::span<const uint8_t> file);

    // The info header in its 40-byte form (whatever header version the file has).
    const BitmapInfoHeader& Header() const { return header_; }
    int Width() const { return header_.biWidth; }
    int Height() const { return height_; }  // positive
    bool IsBottomUp() const { return header_.biHeight > 0; }
    int BitsPerPixel() const { return header_.biBitCount; }
    uint32_t Compression() const { return header_.biCompression; }
    bool IsRle() const { return Compression() == kBiRle4 || Compression() == kBiRle8; }

    // Colour table for 1, 4 and 8 bits per pixel: 2^bpp entries, those the file lacks black.
    const std::array<RgbQuad, 256>& ColorTable() const { return colors_; }

    // Red, green and blue masks of 16- and 32-bit pixels (the defaults when the file has none).
    const std::array<uint32_t, 3>& Masks() const { return masks_; }

    // Bytes per stored row of uncompressed data.
    size_t Stride() const { return stride_; }

    // Uncompressed data: stored row k (k = 0 is the first row in the file).
    const uint8_t* StoredRow(int k) const { return pixels_.data() + size_t(k) * stride_; }

    // Compressed data: expands the runs into rows of dstStride bytes in file order, one pixel
    // per byte (dstBits 8) or packed two per byte, high nibble first (dstBits 4). The rows must
    // be zeroed; pixels the data skips keep index 0.
    ImageStatus ExpandRle(uint8_t* dst, size_t dstStride, int dstBits) const;

private:
    BitmapInfoHeader header_;
    int height_ = 0;
    size_t stride_ = 0;
    std::array<RgbQuad, 256> colors_{};
    std::array<uint32_t, 3> masks_{};
    std::span<const uint8_t> pixels_;
};

}  // namespace fl
