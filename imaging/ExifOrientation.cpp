// Reading the Exif orientation tag from IFD0.
#include "imaging/ExifOrientation.h"

#include <cstring>

namespace fl {

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kTypeShort = 3;

struct TiffReader {
    std::span<const uint8_t> b;
    bool bigEndian;

    bool Has(size_t offset, size_t n) const { return offset <= b.size() && n <= b.size() - offset; }
    uint16_t U16(size_t o) const {
        return bigEndian ? uint16_t((b[o] << 8) | b[o + 1]) : uint16_t(b[o] | (b[o + 1] << 8));
    }
    uint32_t U32(size_t o) const {
        return bigEndian ? (uint32_t{U16(o)} << 16) | U16(o + 2) : U16(o) | (uint32_t{U16(o + 2)} << 16);
    }
};

}  // namespace

int ReadExifOrientation(std::span<const uint8_t> app1) {
    static constexpr uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (app1.size() < 6 || std::memcmp(app1.data(), kExif, 6) != 0) return kOrientationUpright;
    TiffReader t{app1.subspan(6), false};
    if (!t.Has(0, 8)) return kOrientationUpright;
    if (t.b[0] == 'M' && t.b[1] == 'M') {
        t.bigEndian = true;
    } else if (!(t.b[0] == 'I' && t.b[1] == 'I')) {
        return kOrientationUpright;
    }
    if (t.U16(2) != 42) return kOrientationUpright;
    const size_t ifd = t.U32(4);
    if (!t.Has(ifd, 2)) return kOrientationUpright;
    const size_t count = t.U16(ifd);
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = ifd + 2 + 12 * i;
        if (!t.Has(entry, 12)) break;
        if (t.U16(entry) != kOrientationTag) continue;
        if (t.U16(entry + 2) != kTypeShort || t.U32(entry + 4) < 1) return kOrientationUpright;
        const int value = t.U16(entry + 8);
        return value >= 1 && value <= 8 ? value : kOrientationUpright;
    }
    return kOrientationUpright;
}

}  // namespace fl
