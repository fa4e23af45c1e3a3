// CDib: creation, BMP reading and writing, colour table.
#include "imaging/Dib.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "imaging/BmpReader.h"
#include "imaging/ImageFile.h"
#include "imaging/ImageLimits.h"
#include "platform/fs.h"

namespace fl {

namespace {

// Colour-table entries a bitmap of this depth carries.
int ColorCount(int bitsPerPixel) { return bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0; }

// Only the depths that BMP files use are accepted, so a value such as 2 or 15 is rejected.
bool IsValidDepth(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Writes the low half first, which gives the little-endian order of BMP files.
void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

}  // namespace

// Delegates to the move assignment, which starts from a default-constructed, null object.
CDib::CDib(CDib&& other) noexcept { *this = std::move(other); }

// The pixel memory changes owner, and other is left null with a default header. The colour table
// is copied, so other keeps its entries.
CDib& CDib::operator=(CDib&& other) noexcept {
    if (this == &other) return *this;
    header_ = std::exchange(other.header_, BitmapInfoHeader{});
    height_ = std::exchange(other.height_, 0);
    stride_ = std::exchange(other.stride_, 0);
    bits_ = std::move(other.bits_);
    colors_ = other.colors_;
    masks_ = std::exchange(other.masks_, {});
    return *this;
}

bool CDib::Create(int width, int height, int bitsPerPixel, std::span<const RgbQuad> palette) {
    // All checks run before Destroy, so a rejected size or depth leaves the bitmap untouched.
    if (!IsValidDepth(bitsPerPixel) || !IsAcceptableImageSize(width, height) || width < 0)
        return false;
    // The palette may be this bitmap's own colour table: take it before Destroy clears it.
    std::array<RgbQuad, 256> colors{};
    // Copies at most 2^bpp entries, and none for 16 bpp and above; entries a short palette lacks
    // stay black.
    std::copy_n(palette.begin(), std::min(palette.size(), size_t(ColorCount(bitsPerPixel))), colors.begin());
    // From here on, a failure leaves the bitmap empty.
    Destroy();
    const int absHeight = height < 0 ? -height : height;
    const int stride = static_cast<int>(DibStride(width, bitsPerPixel));
    // calloc hands out zeroed pages without touching them, so a large bitmap costs nothing
    // until it is drawn into.
    bits_.reset(static_cast<uint8_t*>(std::calloc(size_t(stride) * size_t(absHeight), 1)));
    if (!bits_) return false;
    header_ = BitmapInfoHeader{};
    header_.biWidth = width;
    header_.biHeight = height;
    header_.biBitCount = static_cast<uint16_t>(bitsPerPixel);
    header_.biCompression = kBiRgb;
    // Stride times rows, with rows padded to 4 bytes: width 3 at 24 bpp has 9 bytes per row padded
    // to 12, so 10 rows give 120.
    header_.biSizeImage = static_cast<uint32_t>(size_t(stride) * size_t(absHeight));
    height_ = absHeight;
    stride_ = stride;
    colors_ = colors;
    // Create always yields kBiRgb, so there are no masks; LoadBmp sets them afterwards for
    // bit-field files.
    masks_ = {};
    return true;
}

void CDib::Destroy() {
    bits_.reset();
    header_ = BitmapInfoHeader{};
    height_ = 0;
    stride_ = 0;
    colors_.fill(RgbQuad{});
    masks_ = {};
}

std::span<const RgbQuad> CDib::ColorTable() const {
    // The span holds 2^bpp entries and is empty for 16 bpp and above.
    return std::span<const RgbQuad>(colors_.data(), size_t(ColorCount(BitsPerPixel())));
}

void CDib::SetPaletteEntry(int index, uint32_t colour) {
    // Indices outside the table, and bitmaps without memory, are ignored. For example 0x00112233
    // gives blue 0x11, green 0x22 and red 0x33.
    if (index < 0 || index >= ColorCount(BitsPerPixel()) || IsNull()) return;
    colors_[size_t(index)] = RgbQuad{static_cast<uint8_t>(colour >> 16),
                                     static_cast<uint8_t>(colour >> 8),
                                     static_cast<uint8_t>(colour), 0};
}

bool CDib::LoadBmp(const std::string& path, ImageStatus* status) {
    // kMaxBmpFileBytes is passed as the size limit for the read.
    auto bytes = ReadImageFile(path, kMaxBmpFileBytes, status);
    return bytes && LoadBmp(*bytes, status);
}

bool CDib::LoadBmp(std::span<const uint8_t> file, ImageStatus* status) {
    BmpReader reader;
    ImageStatus st = reader.Open(file);
    if (st != ImageStatus::Ok) return ReportStatus(st, status);

    const int bpp = reader.BitsPerPixel();
    // The reader gives a positive height; the sign is restored here so the bitmap keeps the file's
    // row order.
    const int storedHeight = reader.IsBottomUp() ? reader.Height() : -reader.Height();
    // The image is built in a local bitmap and moved into *this only at the end, which is what
    // leaves this bitmap unchanged on every failure path.
    CDib dib;
    if (!dib.Create(reader.Width(), storedHeight, bpp,
                    std::span<const RgbQuad>(reader.ColorTable().data(), size_t(ColorCount(bpp)))))
        return ReportStatus(ImageStatus::OutOfMemory, status);
    dib.header_.biXPelsPerMeter = reader.Header().biXPelsPerMeter;
    dib.header_.biYPelsPerMeter = reader.Header().biYPelsPerMeter;
    if (reader.Compression() == kBiBitfields) {
        dib.header_.biCompression = kBiBitfields;
        dib.masks_ = reader.Masks();
    }
    if (reader.IsRle()) {
        // Create has zeroed the rows, as ExpandRle requires, and dstBits is the file's depth,
        // either 4 or 8.
        st = reader.ExpandRle(dib.Bits(), size_t(dib.Stride()), bpp);
        if (st != ImageStatus::Ok) return ReportStatus(st, status);
    } else {
        // Same depth and stride as the file: the stored rows are our memory rows.
        std::memcpy(dib.Bits(), reader.StoredRow(0), dib.ImageBytes());
    }
    *this = std::move(dib);
    return ReportStatus(ImageStatus::Ok, status);
}

std::vector<uint8_t> CDib::EncodeBmp() const {
    std::vector<uint8_t> out;
    if (IsNull()) return out;
    const int colors = ColorCount(BitsPerPixel());
    const bool bitfields = header_.biCompression == kBiBitfields;
    // For example, 8 bpp gives 14 + 40 + 1024 = 1078, and 32 bpp with bit fields gives 14 + 40 +
    // 12 = 66.
    const uint32_t offBits = kBmpFileHeaderSize + 40 + (bitfields ? 12 : 0) + 4 * colors;
    const size_t fileSize = size_t(offBits) + ImageBytes();
    out.reserve(fileSize);
    PutLe16(out, kBmpMagic);
    PutLe32(out, static_cast<uint32_t>(fileSize));
    // The two reserved 16-bit fields are written as zero.
    PutLe32(out, 0);
    PutLe32(out, offBits);
    // The header is always written in its 40-byte form, with any masks placed after it.
    PutLe32(out, 40);
    PutLe32(out, static_cast<uint32_t>(header_.biWidth));
    PutLe32(out, static_cast<uint32_t>(header_.biHeight));
    PutLe16(out, 1);
    PutLe16(out, header_.biBitCount);
    PutLe32(out, header_.biCompression);
    PutLe32(out, static_cast<uint32_t>(ImageBytes()));
    PutLe32(out, static_cast<uint32_t>(header_.biXPelsPerMeter));
    PutLe32(out, static_cast<uint32_t>(header_.biYPelsPerMeter));
    PutLe32(out, 0);  // biClrUsed: the full table of 2^bpp entries follows
    // biClrImportant is written as zero.
    PutLe32(out, 0);
    if (bitfields) {
        for (uint32_t m : masks_) PutLe32(out, m);
    }
    for (int i = 0; i < colors; ++i) {
        const RgbQuad& q = colors_[size_t(i)];
        out.insert(out.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
    }
    out.insert(out.end(), Bits(), Bits() + ImageBytes());
    return out;
}

bool CDib::SaveBmp(const std::string& path) const {
    if (IsNull()) return false;
    return platform::WriteFileAtomic(path, EncodeBmp());
}

}  // namespace fl
