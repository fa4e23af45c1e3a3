// Reading and rewriting the Exif orientation tag of IFD0.
#include "imaging/ExifOrientation.h"

#include <cstring>

namespace fl {

namespace {

// Tag number of the orientation entry in IFD0; entries with any other tag are skipped.
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kTypeShort = 3;

// Bounds-checked reads from the TIFF structure after the six-byte "Exif\0\0" prefix; offsets count
// from its "II" or "MM" byte-order mark.
struct TiffReader {
    std::span<const uint8_t> b;
    bool bigEndian;

    // The check subtracts instead of adding, so an offset taken from the file cannot make offset +
    // n overflow size_t.
    bool Has(size_t offset, size_t n) const { return offset <= b.size() && n <= b.size() - offset; }
    uint16_t U16(size_t o) const {
        return bigEndian ? uint16_t((b[o] << 8) | b[o + 1]) : uint16_t(b[o] | (b[o + 1] << 8));
    }
    uint32_t U32(size_t o) const {
        return bigEndian ? (uint32_t{U16(o)} << 16) | U16(o + 2) : U16(o) | (uint32_t{U16(o + 2)} << 16);
    }
};

// Where the orientation value lies in the APP1 body: its offset from the start of the body
// and the TIFF byte order; 0 when the block holds no well-formed orientation entry.
size_t FindOrientationValue(std::span<const uint8_t> app1, bool* bigEndian) {
    static constexpr uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (app1.size() < 6 || std::memcmp(app1.data(), kExif, 6) != 0) return 0;
    // Starts as little-endian and switches to big-endian only on an "MM" mark.
    TiffReader t{app1.subspan(6), false};
    if (!t.Has(0, 8)) return 0;
    if (t.b[0] == 'M' && t.b[1] == 'M') {
        t.bigEndian = true;
    } else if (!(t.b[0] == 'I' && t.b[1] == 'I')) {
        return 0;
    }
    if (t.U16(2) != 42) return 0;
    // IFD0's offset comes from the file and is checked by the Has call that follows.
    const size_t ifd = t.U32(4);
    if (!t.Has(ifd, 2)) return 0;
    const size_t count = t.U16(ifd);
    for (size_t i = 0; i < count; ++i) {
        // Each directory entry is 12 bytes after the 2-byte count: tag, type, value count, then a
        // 4-byte value field whose first two bytes hold a SHORT.
        const size_t entry = ifd + 2 + 12 * i;
        if (!t.Has(entry, 12)) break;
        if (t.U16(entry) != kOrientationTag) continue;
        if (t.U16(entry + 2) != kTypeShort || t.U32(entry + 4) < 1) return 0;
        *bigEndian = t.bigEndian;
        // Converts back to an offset from the start of the APP1 body. It is never 0: even with
        // IFD0 at offset 0 the first entry gives 6 + 2 + 8 = 16, which is why 0 can mean "not
        // found".
        return 6 + entry + 8;
    }
    return 0;
}

}  // namespace

int ReadExifOrientation(std::span<const uint8_t> app1) {
    bool bigEndian = false;
    const size_t at = FindOrientationValue(app1, &bigEndian);
    if (at == 0) return kOrientationUpright;
    // Both bytes lie inside the 12 bytes that Has checked during the search.
    const int value = bigEndian ? (app1[at] << 8) | app1[at + 1] : app1[at] | (app1[at + 1] << 8);
    return value >= 1 && value <= 8 ? value : kOrientationUpright;
}

bool WriteExifOrientation(std::span<uint8_t> app1, int orientation) {
    bool bigEndian = false;
    const size_t at = FindOrientationValue(app1, &bigEndian);
    if (at == 0) return false;
    // Only the low 16 bits are stored, and the value is not range-checked here.
    const auto v = static_cast<uint16_t>(orientation);
    app1[at] = static_cast<uint8_t>(bigEndian ? v >> 8 : v & 0xFF);
    app1[at + 1] = static_cast<uint8_t>(bigEndian ? v & 0xFF : v >> 8);
    return true;
}

}  // namespace fl
