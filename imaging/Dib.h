// CDib: a drawable bitmap in our own pixel memory (1, 4, 8, 16, 24 or 32 bits per pixel).
//
// The memory is one block of Stride() x Height() bytes at Bits(), rows padded to 4 bytes,
// zeroed on Create. A negative height at Create gives top-down rows (Row(0) at Bits()), a
// positive one bottom-up rows, as in the Windows bitmap header that the class keeps. The GUI
// shows a 24-bit top-down CDib without copying through a QImage over Bits() (Format_BGR888,
// bytes per line Stride()); drawing code writes straight into the rows.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "imaging/BitmapInfo.h"
#include "imaging/Geometry.h"
#include "imaging/ImageStatus.h"
#include "imaging/PixelBuffer.h"

namespace fl {

class CDib : public PixelBuffer {
public:
    CDib() = default;
    CDib(CDib&& other) noexcept;
    CDib& operator=(CDib&& other) noexcept;
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;
    ~CDib() override = default;

    // Replaces the bitmap with a zeroed one; a negative height makes it top-down. The palette
    // fills the colour table of 1-, 4- and 8-bit bitmaps (missing entries black). Fails, and
    // leaves the bitmap as it was, for an empty or too large size or an unknown bit depth;
    // fails leaving it empty when the memory cannot be had.
    bool Create(int width, int height, int bitsPerPixel, std::span<const RgbQuad> palette = {});
    void Destroy();
    bool IsNull() const { return bits_ == nullptr; }

    // Reads a BMP file (any of 1, 4, 8 bpp with colour table, RLE4, RLE8, 16 and 32 bpp with
    // or without bit fields, 24 bpp, either row order); the bitmap keeps the file's bit depth,
    // colour table and row order, compressed data expanded. On failure the bitmap is unchanged.
    bool LoadBmp(const std::string& path, ImageStatus* status = nullptr);
    bool LoadBmp(std::span<const uint8_t> file, ImageStatus* status = nullptr);

    // Writes the bitmap as a BMP file, atomically: the file is either the old or the new one.
    bool SaveBmp(const std::string& path) const;
    // The bytes SaveBmp writes; empty for a null bitmap.
    std::vector<uint8_t> EncodeBmp() const;

    // Sets one colour-table entry from a colour 0x00BBGGRR (1-, 4- and 8-bit bitmaps).
    void SetPaletteEntry(int index, uint32_t colour);

    fl::Size Size() const { return {Width(), Height()}; }
    const BitmapInfoHeader& Header() const { return header_; }
    std::span<const RgbQuad> ColorTable() const;
    // Red, green and blue masks of a 16- or 32-bit bitmap with biCompression 3 (else zero).
    const std::array<uint32_t, 3>& Masks() const { return masks_; }

    // Lowest address of the pixel memory and its size in bytes.
    uint8_t* Bits() { return bits_.get(); }
    const uint8_t* Bits() const { return bits_.get(); }
    size_t ImageBytes() const { return size_t(stride_) * size_t(height_); }

    int Width() const override { return header_.biWidth; }
    int Height() const override { return height_; }
    int BitsPerPixel() const override { return header_.biBitCount; }
    int Stride() const override { return stride_; }
    uint8_t* Row(int i) override { return bits_.get() + RowOffset(i); }
    const uint8_t* Row(int i) const override { return bits_.get() + RowOffset(i); }
    bool IsBottomUp() const override { return header_.biHeight > 0; }

private:
    struct FreeDeleter {
        void operator()(uint8_t* p) const { std::free(p); }
    };

    size_t RowOffset(int i) const {
        return size_t(IsBottomUp() ? height_ - 1 - i : i) * size_t(stride_);
    }

    BitmapInfoHeader header_;
    int height_ = 0;  // |biHeight|
    int stride_ = 0;
    std::unique_ptr<uint8_t, FreeDeleter> bits_;
    std::array<RgbQuad, 256> colors_{};
    std::array<uint32_t, 3> masks_{};
};

}  // namespace fl
