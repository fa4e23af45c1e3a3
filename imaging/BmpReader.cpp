// Windows bitmap file parsing.
#include "imaging/BmpReader.h"

#include <algorithm>
#include <bit>

#include "imaging/ImageLimits.h"
#include "imaging/PixelBuffer.h"

namespace fl {

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Header versions we read: Windows 3 (40), its two bit-field extensions (52, 56), V4 and V5.
bool IsKnownInfoHeaderSize(uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool IsContiguousMask(uint32_t mask) {
    if (mask == 0) return true;
    uint32_t shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

}  // namespace

ImageStatus BmpReader::Open(std::span<const uint8_t> file) {
    *this = BmpReader();
    const uint8_t* b = file.data();
    const size_t size = file.size();
    if (size < 2 || Le16(b) != kBmpMagic) return ImageStatus::NotRecognised;
    // Needs the 14-byte file header plus the 4-byte size field of the info header, which is read
    // on the next lines.
    if (size < kBmpFileHeaderSize + 4) return ImageStatus::Truncated;
    const uint32_t offBits = Le32(b + 10);
    const uint32_t infoSize = Le32(b + 14);
    if (infoSize == 12 || infoSize == 64) return ImageStatus::Unsupported;  // OS/2 headers
    if (!IsKnownInfoHeaderSize(infoSize)) return ImageStatus::Corrupt;
    // By now infoSize is one of five known values, so this sum is small and cannot wrap.
    const size_t infoEnd = kBmpFileHeaderSize + size_t{infoSize};
    if (size < infoEnd) return ImageStatus::Truncated;

    const uint8_t* h = b + kBmpFileHeaderSize;
    // Only the fields of the 40-byte form are read; V4 and V5 extras are ignored, and biSize and
    // biPlanes are set rather than taken from the file.
    header_.biSize = 40;
    header_.biWidth = static_cast<int32_t>(Le32(h + 4));
    header_.biHeight = static_cast<int32_t>(Le32(h + 8));
    header_.biPlanes = 1;
    header_.biBitCount = Le16(h + 14);
    header_.biCompression = Le32(h + 16);
    header_.biSizeImage = Le32(h + 20);
    header_.biXPelsPerMeter = static_cast<int32_t>(Le32(h + 24));
    header_.biYPelsPerMeter = static_cast<int32_t>(Le32(h + 28));
    header_.biClrUsed = Le32(h + 32);
    header_.biClrImportant = Le32(h + 36);

    const int bpp = header_.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return ImageStatus::Unsupported;
    switch (header_.biCompression) {
        case kBiRgb: break;
        case kBiRle8: if (bpp != 8) return ImageStatus::Corrupt; break;
        case kBiRle4: if (bpp != 4) return ImageStatus::Corrupt; break;
        case kBiBitfields: if (bpp != 16 && bpp != 32) return ImageStatus::Corrupt; break;
        default: return ImageStatus::Unsupported;  // embedded JPEG or PNG, alpha bit fields
    }
    // INT32_MIN is refused because negating it on the next line would overflow.
    if (header_.biWidth <= 0 || header_.biHeight == 0 || header_.biHeight == INT32_MIN)
        return ImageStatus::Corrupt;
    height_ = header_.biHeight < 0 ? -header_.biHeight : header_.biHeight;
    if (!IsAcceptableImageSize(header_.biWidth, height_)) return ImageStatus::TooLarge;

    size_t tableOffset = infoEnd;
    if (header_.biCompression == kBiBitfields) {
        // A 40-byte header is followed by the three masks; later versions hold them inside.
        if (infoSize == 40) {
            tableOffset += 12;
            if (size < tableOffset) return ImageStatus::Truncated;
        }
        // File offsets 54, 58 and 62 are header offsets 40, 44 and 48. For a 40-byte header they
        // lie just after it, and in longer versions they lie inside it, so one read serves every
        // version.
        masks_ = {Le32(b + 54), Le32(b + 58), Le32(b + 62)};
        for (uint32_t m : masks_) {
            if (!IsContiguousMask(m) || (bpp == 16 && m > 0xFFFF)) return ImageStatus::Corrupt;
        }
        // Masks that are all zero would give pixels with no colour bits at all.
        if ((masks_[0] | masks_[1] | masks_[2]) == 0) return ImageStatus::Corrupt;
    } else if (bpp == 16) {
        masks_ = {0x7C00, 0x03E0, 0x001F};
    } else if (bpp == 32) {
        masks_ = {0xFF0000, 0x00FF00, 0x0000FF};
    }

    // Holds 2, 16 or 256 entries, so colors_ never overflows. A biClrUsed of 0 means a full table:
    // for 8 bpp that is 256 × 4 = 1024 bytes.
    if (bpp <= 8) {
        const uint32_t maxColors = 1u << bpp;
        if (header_.biClrUsed > maxColors) return ImageStatus::Corrupt;
        const uint32_t n = header_.biClrUsed ? header_.biClrUsed : maxColors;
        const size_t tableEnd = tableOffset + size_t{n} * 4;
        // The pixel data may not start inside the colour table; a table running past the end of
        // the bytes counts as truncation instead.
        if (offBits < tableEnd) return ImageStatus::Corrupt;
        if (size < tableEnd) return ImageStatus::Truncated;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* q = b + tableOffset + size_t{i} * 4;
            colors_[i] = RgbQuad{q[0], q[1], q[2], 0};
        }
    } else if (offBits < tableOffset) {
        return ImageStatus::Corrupt;
    }
    // For RLE data this is the only bound; ExpandRle stops at the end of the span.
    if (offBits > size) return ImageStatus::Truncated;

    stride_ = static_cast<size_t>(DibStride(header_.biWidth, bpp));
    if (IsRle()) {
        pixels_ = file.subspan(offBits);
        return ImageStatus::Ok;
    }
    // The product is taken in 64 bits so that stride times height cannot wrap before it is
    // compared with the bytes that follow offBits.
    const uint64_t dataSize = uint64_t{stride_} * uint64_t(height_);
    if (size - offBits < dataSize) return ImageStatus::Truncated;
    pixels_ = file.subspan(offBits, static_cast<size_t>(dataSize));
    return ImageStatus::Ok;
}

ImageStatus BmpReader::ExpandRle(uint8_t* dst, size_t dstStride, int dstBits) const {
    const bool four = Compression() == kBiRle4;
    const int width = Width();
    const uint8_t* p = pixels_.data();
    const uint8_t* end = p + pixels_.size();
    int x = 0;
    int y = 0;
    // Writes index value at column px of row y. For 4-bit rows the other nibble is kept and even
    // columns take the high nibble: px 3 with value 5 sets the low nibble of byte 1.
    auto put = [&](int px, int value) {
        uint8_t* row = dst + size_t(y) * dstStride;
        if (dstBits == 8) {
            row[px] = static_cast<uint8_t>(value);
            return;
        }
        uint8_t& cell = row[px >> 1];
        cell = (px & 1) ? static_cast<uint8_t>((cell & 0xF0) | value)
                        : static_cast<uint8_t>((cell & 0x0F) | (value << 4));
    };
    // Every code starts with a two-byte pair; a single leftover byte ends the loop as Truncated.
    while (end - p >= 2) {
        const int count = p[0];
        const int code = p[1];
        p += 2;
        if (count > 0) {
            // A run: one index (RLE8) or two alternating indices (RLE4).
            // Pixels past the right edge are dropped, so x never passes the width.
            const int n = std::min(count, width - x);
            // In RLE4 a run alternates the two nibbles of code, high first: count 5 with code 0x12
            // gives 1,2,1,2,1.
            for (int k = 0; k < n; ++k) put(x + k, four ? ((k & 1) ? code & 15 : code >> 4) : code);
            x += n;
            continue;
        }
        if (code == 0) {  // end of line
            x = 0;
            // Returns once the last row is finished, so any data left after it is ignored.
            if (++y >= height_) return ImageStatus::Ok;
            continue;
        }
        if (code == 1) return ImageStatus::Ok;  // end of bitmap
        if (code == 2) {                        // move right dx, down dy
            if (end - p < 2) return ImageStatus::Truncated;
            // The move is clamped at the width, like a run; a move below the last row ends the
            // expansion as Ok.
            x = std::min(width, x + p[0]);
            y += p[1];
            p += 2;
            if (y >= height_) return ImageStatus::Ok;
            continue;
        }
        // Absolute mode: `code` literal pixels, padded to a 16-bit boundary.
        const size_t bytes = four ? size_t(code + 1) / 2 : size_t(code);
        if (size_t(end - p) < bytes) return ImageStatus::Truncated;
        const int n = std::min(code, width - x);
        for (int k = 0; k < n; ++k)
            put(x + k, four ? ((k & 1) ? p[k >> 1] & 15 : p[k >> 1] >> 4) : p[k]);
        x += n;
        // Rounds up to an even count, so 3 bytes advance 4. The step is clamped to the bytes left,
        // so p never passes end when the pad byte is missing.
        p += std::min(size_t(end - p), (bytes + 1) & ~size_t{1});
    }
    // The data ran out without an end-of-bitmap code before the last row was reached.
    return ImageStatus::Truncated;
}

}  // namespace fl
