// Exif blocks made byte by byte.
#include "tests/support/ExifFixture.h"

namespace fl::test {

namespace {

// Writes the low 16 bits of v in the chosen byte order, and the uint8_t casts drop any higher
// bits. For example, 0x0112 comes out as 01 12 big-endian and as 12 01 little-endian.
void Put16(std::vector<uint8_t>& b, uint32_t v, bool be) {
    b.push_back(uint8_t(be ? v >> 8 : v));
    b.push_back(uint8_t(be ? v : v >> 8));
}
// Builds the 32-bit value from two 16-bit halves, with the high half first only for big-endian.
void Put32(std::vector<uint8_t>& b, uint32_t v, bool be) {
    if (be) {
        Put16(b, v >> 16, true);
        Put16(b, v & 0xFFFF, true);
    } else {
        Put16(b, v & 0xFFFF, false);
        Put16(b, v >> 16, false);
    }
}

}  // namespace

// The body is 44 bytes: 6 for the Exif id, 8 for the TIFF header, 2 for the entry count, two
// 12-byte entries and a 4-byte next-IFD offset.
std::vector<uint8_t> ExifApp1Body(int orientation, bool be) {
    std::vector<uint8_t> b = {'E', 'x', 'i', 'f', 0, 0};
    b.push_back(be ? 'M' : 'I');
    b.push_back(be ? 'M' : 'I');
    Put16(b, 42, be);
    Put32(b, 8, be);  // IFD0 right after the header
    Put16(b, 2, be);
    Put16(b, 0x0100, be);  // ImageWidth, LONG
    Put16(b, 4, be);
    Put32(b, 1, be);
    Put32(b, 640, be);
    Put16(b, 0x0112, be);  // Orientation, SHORT, value in the first two bytes
    Put16(b, 3, be);
    Put32(b, 1, be);
    // A SHORT fills only half of the 4-byte value field, so two zero bytes pad it.
    Put16(b, uint32_t(orientation), be);
    Put16(b, 0, be);
    Put32(b, 0, be);  // no next IFD
    return b;
}

// The APP1 length field counts its own 2 bytes plus the body and is always big-endian, so a
// 44-byte body gives 00 2E. The first two bytes of jpeg are taken as its SOI.
std::vector<uint8_t> WithExif(const std::vector<uint8_t>& jpeg, int orientation, bool bigEndian) {
    const std::vector<uint8_t> body = ExifApp1Body(orientation, bigEndian);
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    for (uint8_t c : {uint8_t(0xFF), uint8_t(0xE1), uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)})
        out.push_back(c);
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

}  // namespace fl::test
