// Image24: creation and BMP reading with conversion to 24 bits.
#include "imaging/Image24.h"

#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "imaging/BmpReader.h"
#include "imaging/ImageFile.h"
#include "imaging/ImageLimits.h"

namespace fl {

namespace {

// Extracts one colour channel of a 16- or 32-bit pixel through its mask and scales it to 0..255.
struct Channel {
    // The shift moves the mask's lowest set bit to bit 0, and max is the largest value the channel
    // can hold; a zero mask leaves max at 0, so the channel always reads 0.
    explicit Channel(uint32_t mask)
        : shift(mask ? std::countr_zero(mask) : 0), max(mask ? mask >> shift : 0), mask_(mask) {}
    uint8_t operator()(uint32_t pixel) const {
        if (max == 0) return 0;
        const uint64_t v = (pixel & mask_) >> shift;
        // Rounds to nearest. With mask 0x7C00, shift is 10 and max is 31: a stored 16 gives (16 *
        // 255 + 15) / 31 = 132, and 31 gives 255. The 64-bit v keeps v * 255 from overflowing for
        // a wide channel.
        return static_cast<uint8_t>((v * 255 + max / 2) / max);
    }
    int shift;
    uint32_t max;
    uint32_t mask_;
};

// Writes blue, green, red, the byte order of every 24-bit row here.
void PutColor(uint8_t* out, const RgbQuad& q) {
    out[0] = q.rgbBlue;
    out[1] = q.rgbGreen;
    out[2] = q.rgbRed;
}

// Converts one stored row of `width` pixels of depth bpp into blue-green-red bytes.
void ConvertRow(const BmpReader& r, const uint8_t* in, uint8_t* out, const Channel* ch) {
    const int width = r.Width();
    const auto& table = r.ColorTable();
    switch (r.BitsPerPixel()) {
        case 1:
            // Eight pixels per byte, leftmost in the high bit: x = 10 reads bit 5 of byte 1.
            for (int x = 0; x < width; ++x) PutColor(out + 3 * x, table[(in[x >> 3] >> (7 - (x & 7))) & 1]);
            break;
        case 4:
            for (int x = 0; x < width; ++x)
                PutColor(out + 3 * x, table[(x & 1) ? in[x >> 1] & 15 : in[x >> 1] >> 4]);
            break;
        case 8:
            for (int x = 0; x < width; ++x) PutColor(out + 3 * x, table[in[x]]);
            break;
        case 16:
            for (int x = 0; x < width; ++x) {
                // Pixels are little-endian; the third channel fills the first (blue) output byte.
                const uint32_t p = uint32_t{in[2 * x]} | (uint32_t{in[2 * x + 1]} << 8);
                out[3 * x] = ch[2](p);
                out[3 * x + 1] = ch[1](p);
                out[3 * x + 2] = ch[0](p);
            }
            break;
        case 24:
            std::memcpy(out, in, size_t(width) * 3);
            break;
        case 32:
            if (r.Compression() != kBiBitfields) {
                // Without bit fields the first three bytes are already blue, green, red, and the
                // fourth is dropped.
                for (int x = 0; x < width; ++x) std::memcpy(out + 3 * x, in + 4 * x, 3);
                break;
            }
            for (int x = 0; x < width; ++x) {
                const uint8_t* q = in + 4 * x;
                const uint32_t p = uint32_t{q[0]} | (uint32_t{q[1]} << 8) | (uint32_t{q[2]} << 16) |
                                   (uint32_t{q[3]} << 24);
                out[3 * x] = ch[2](p);
                out[3 * x + 1] = ch[1](p);
                out[3 * x + 2] = ch[0](p);
            }
            break;
        default:
            break;
    }
}

}  // namespace

bool Image24::Create(int width, int height) {
    // A zero width or height skips the size limits and gives an empty image.
    if (width < 0 || (width != 0 && height != 0 && !IsAcceptableImageSize(width, height)))
        return false;
    const int absHeight = height < 0 ? -height : height;
    const int stride = static_cast<int>(DibStride(width, 24));
    const size_t size = size_t(stride) * size_t(absHeight);
    try {
        // header_ and stride_ change only after this allocation succeeds, so a failure leaves the
        // image as it was.
        bytes_.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    header_ = BitmapInfoHeader{40, width, height, 1, 24, kBiRgb, static_cast<uint32_t>(size), 0, 0, 0, 0};
    stride_ = stride;
    return true;
}

bool Image24::LoadBmp(const std::string& path, ImageStatus* status) {
    auto bytes = ReadImageFile(path, kMaxBmpFileBytes, status);
    return bytes && LoadBmp(*bytes, status);
}

bool Image24::LoadBmp(std::span<const uint8_t> file, ImageStatus* status) {
    BmpReader reader;
    ImageStatus st = reader.Open(file);
    if (st != ImageStatus::Ok) return ReportStatus(st, status);

    const int width = reader.Width();
    const int height = reader.Height();
    // The picture is built in a local image and moved into *this only at the end, so every failure
    // path leaves this object unchanged.
    Image24 image;
    try {
        // A negative height makes the image top-down, so memory row k matches stored row k
        // whichever row order the file uses.
        if (!image.Create(width, reader.IsBottomUp() ? height : -height))
            return ReportStatus(ImageStatus::OutOfMemory, status);
        image.header_.biXPelsPerMeter = reader.Header().biXPelsPerMeter;
        image.header_.biYPelsPerMeter = reader.Header().biYPelsPerMeter;

        const Channel ch[3] = {Channel(reader.Masks()[0]), Channel(reader.Masks()[1]),
                               Channel(reader.Masks()[2])};
        // Stored row k is memory row k of the image: both keep the file's row order.
        if (reader.IsRle()) {
            // RLE data is first expanded into one index byte per pixel; each index is then looked
            // up in the colour table.
            std::vector<uint8_t> indices(size_t(width) * size_t(height));
            st = reader.ExpandRle(indices.data(), size_t(width), 8);
            if (st != ImageStatus::Ok) return ReportStatus(st, status);
            const auto& table = reader.ColorTable();
            for (int k = 0; k < height; ++k) {
                const uint8_t* in = indices.data() + size_t(k) * size_t(width);
                uint8_t* out = image.Bits() + size_t(k) * size_t(image.Stride());
                for (int x = 0; x < width; ++x) PutColor(out + 3 * x, table[in[x]]);
            }
        } else {
            for (int k = 0; k < height; ++k) {
                ConvertRow(reader, reader.StoredRow(k),
                           image.Bits() + size_t(k) * size_t(image.Stride()), ch);
            }
        }
    } catch (const std::bad_alloc&) {
        return ReportStatus(ImageStatus::OutOfMemory, status);
    }
    *this = std::move(image);
    return ReportStatus(ImageStatus::Ok, status);
}

}  // namespace fl
