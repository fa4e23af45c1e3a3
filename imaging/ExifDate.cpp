// Reading the date a photo was taken from its Exif block.
#include "imaging/ExifDate.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace fl {

namespace {

constexpr uint16_t kDateTimeTag = 0x0132;
constexpr uint16_t kExifIfdTag = 0x8769;
constexpr uint16_t kDateTimeOriginalTag = 0x9003;
constexpr uint16_t kTypeAscii = 2;
constexpr uint16_t kTypeLong = 4;
constexpr size_t kDateLength = 19;  // "YYYY:MM:DD HH:MM:SS"
// Markers before the first scan are read up to this far into the file.
constexpr long kMaxHeaderBytes = 1 << 20;

// Reads TIFF structures inside an Exif block. Offsets count from the start of the TIFF header,
// which is the base that Exif values point from.
struct TiffReader {
    std::span<const uint8_t> b;
    bool bigEndian = false;

    // Written as n <= size - offset so that offset + n cannot overflow for offsets taken from the
    // file.
    bool Has(size_t offset, size_t n) const { return offset <= b.size() && n <= b.size() - offset; }
    uint16_t U16(size_t o) const {
        return bigEndian ? uint16_t((b[o] << 8) | b[o + 1]) : uint16_t(b[o] | (b[o + 1] << 8));
    }
    uint32_t U32(size_t o) const {
        return bigEndian ? (uint32_t{U16(o)} << 16) | U16(o + 2) : U16(o) | (uint32_t{U16(o + 2)} << 16);
    }

    // The entry of `tag` in the IFD at `ifd`; nothing when absent or the IFD is cut short.
    std::optional<size_t> Find(size_t ifd, uint16_t tag) const {
        if (!Has(ifd, 2)) return std::nullopt;
        const size_t count = U16(ifd);
        for (size_t i = 0; i < count; ++i) {
            // After the 2-byte entry count, each entry is 12 bytes: tag, type, count, then the
            // value or its offset.
            const size_t entry = ifd + 2 + 12 * i;
            if (!Has(entry, 12)) return std::nullopt;
            if (U16(entry) == tag) return entry;
        }
        return std::nullopt;
    }

    // A date entry: ASCII of at least 19 characters, digits where digits belong.
    std::optional<std::string> Date(size_t entry) const {
        // The type must be ASCII and the count at least 19; an entry failing either check yields
        // nothing.
        if (U16(entry + 2) != kTypeAscii || U32(entry + 4) < kDateLength) return std::nullopt;
        const size_t at = U32(entry + 8);  // 20 bytes never fit in the entry itself
        if (!Has(at, kDateLength)) return std::nullopt;
        std::string s(reinterpret_cast<const char*>(b.data() + at), kDateLength);
        for (size_t i = 0; i < kDateLength; ++i) {
            // Positions 4, 7, 13 and 16 must be ':', position 10 a space, and every other position
            // a digit.
            const bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
            if (separator ? (s[i] != (i == 10 ? ' ' : ':')) : (s[i] < '0' || s[i] > '9')) return std::nullopt;
        }
        if (s.starts_with("0000")) return std::nullopt;  // cameras write zeros for "not set"
        return s;
    }
};

}  // namespace

std::optional<std::string> ReadExifDate(std::span<const uint8_t> app1) {
    static constexpr uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (app1.size() < 6 || std::memcmp(app1.data(), kExif, 6) != 0) return std::nullopt;
    TiffReader t{app1.subspan(6)};
    if (!t.Has(0, 8)) return std::nullopt;
    // "MM" marks big-endian and "II" little-endian; any other pair is not TIFF.
    if (t.b[0] == 'M' && t.b[1] == 'M')
        t.bigEndian = true;
    else if (!(t.b[0] == 'I' && t.b[1] == 'I'))
        return std::nullopt;
    // 42 is the TIFF identifier, read in the byte order just chosen.
    if (t.U16(2) != 42) return std::nullopt;
    const size_t ifd0 = t.U32(4);
    // DateTimeOriginal in the Exif sub-IFD is preferred, and the pointer to that IFD must be of
    // type LONG. If it is absent or invalid, IFD0's DateTime is used.
    if (const auto exif = t.Find(ifd0, kExifIfdTag); exif && t.U16(*exif + 2) == kTypeLong) {
        if (const auto original = t.Find(t.U32(*exif + 8), kDateTimeOriginalTag))
            if (auto date = t.Date(*original)) return date;
    }
    if (const auto dateTime = t.Find(ifd0, kDateTimeTag)) return t.Date(*dateTime);
    return std::nullopt;
}

std::optional<std::string> ReadJpegFileDate(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) return std::nullopt;
    uint8_t soi[2];
    // A JPEG file must begin with the SOI marker FF D8.
    if (std::fread(soi, 1, 2, f.get()) != 2 || soi[0] != 0xFF || soi[1] != 0xD8) return std::nullopt;
    long read = 2;
    while (read < kMaxHeaderBytes) {
        uint8_t marker[4];
        if (std::fread(marker, 1, 4, f.get()) != 4 || marker[0] != 0xFF) return std::nullopt;
        // The big-endian length counts its own two bytes, so a length of 16 means 14 bytes of
        // body.
        const size_t length = size_t(marker[2]) << 8 | marker[3];
        // Reaching the start of scan or end of image means no Exif segment came before the image
        // data.
        if (length < 2 || marker[1] == 0xDA || marker[1] == 0xD9) return std::nullopt;
        // Counts the bytes consumed so far, so the loop gives up after about 1 MiB of segments.
        read += 4 + long(length) - 2;
        if (marker[1] != 0xE1) {
            if (std::fseek(f.get(), long(length) - 2, SEEK_CUR) != 0) return std::nullopt;
            continue;
        }
        std::vector<uint8_t> body(length - 2);
        if (std::fread(body.data(), 1, body.size(), f.get()) != body.size()) return std::nullopt;
        // An APP1 segment without the Exif signature is read past, and the loop moves on to the
        // next marker.
        if (body.size() >= 6 && std::memcmp(body.data(), "Exif\0\0", 6) == 0) return ReadExifDate(body);
    }
    return std::nullopt;
}

}  // namespace fl
