// Image24: a plain 24-bit bitmap in memory (header plus byte vector), used for decoded photos
// and their previews. Rows are padded to 4 bytes; the sign of the stored height gives the row
// order as in CDib.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/BitmapInfo.h"
#include "imaging/ImageStatus.h"
#include "imaging/PixelBuffer.h"

namespace fl {

class Image24 : public PixelBuffer {
public:
    Image24() = default;

    // Sets the size (negative height: top-down). The vector is resized: new bytes are zero,
    // and a smaller image keeps the larger allocation. Fails for a negative width, a size
    // beyond ImageLimits.h, or when memory runs out; the image is then unchanged.
    bool Create(int width, int height);

    // Reads a BMP file of any depth we know (see CDib::LoadBmp) and converts it to 24 bits,
    // keeping the file's row order. On failure the image is unchanged.
    bool LoadBmp(const std::string& path, ImageStatus* status = nullptr);
    bool LoadBmp(std::span<const uint8_t> file, ImageStatus* status = nullptr);

    uint8_t* Bits() { return bytes_.data(); }
    const uint8_t* Bits() const { return bytes_.data(); }
    const BitmapInfoHeader& Header() const { return header_; }

    int Width() const override { return header_.biWidth; }
    int Height() const override { return header_.biHeight < 0 ? -header_.biHeight : header_.biHeight; }
    int BitsPerPixel() const override { return 24; }
    int Stride() const override { return stride_; }
    uint8_t* Row(int i) override { return bytes_.data() + RowOffset(i); }
    const uint8_t* Row(int i) const override { return bytes_.data() + RowOffset(i); }
    bool IsBottomUp() const override { return header_.biHeight > 0; }

private:
    size_t RowOffset(int i) const {
        return size_t(IsBottomUp() ? Height() - 1 - i : i) * size_t(stride_);
    }

    BitmapInfoHeader header_{40, 0, 0, 1, 24, 0, 0, 0, 0, 0, 0};
    int stride_ = 0;
    std::vector<uint8_t> bytes_;
};

}  // namespace fl
