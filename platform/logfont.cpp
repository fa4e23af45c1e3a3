// The 60-byte logical-font record.
#include "platform/logfont.h"

#include "platform/bytes.h"
#include "platform/codepage.h"

#include <cstring>

namespace fl::platform {

namespace {

// The signed-to-unsigned conversion is modular, so a height of -12 is stored as the bytes F4 FF FF
// FF, and Get32 reads those bytes back as -12.
void Put32(uint8_t* p, int32_t v) { SetLe32(p, static_cast<uint32_t>(v)); }
int32_t Get32(const uint8_t* p) { return static_cast<int32_t>(GetLe32(p)); }

}  // namespace

std::string LogFont::FaceName() const {
    // strnlen stops at 32 bytes. A name that fills the whole array with no NUL, which Deserialize
    // can produce, yields all 32 bytes and nothing is read past the array.
    return std::string(faceName.data(), strnlen(faceName.data(), faceName.size()));
}

void LogFont::SetFaceName(std::string_view cp932) {
    // Zero-filling first clears every byte after the new name, so Serialize and operator== see
    // only the name.
    faceName.fill(0);
    std::string_view upToNul = cp932.substr(0, cp932.find('\0'));
    // The limit is size() - 1 = 31 bytes, so byte 31 always stays NUL. Input with no NUL is taken
    // whole before it is shortened.
    size_t n = TruncateToCharBoundary(upToNul, faceName.size() - 1);
    std::memcpy(faceName.data(), upToNul.data(), n);
}

std::array<uint8_t, LogFont::kSize> LogFont::Serialize() const {
    // Five 4-byte fields fill offsets 0–19, eight single bytes fill 20–27, and the 32-byte name
    // fills 28–59, which is exactly kSize = 60.
    std::array<uint8_t, kSize> b{};
    Put32(&b[0], height);
    Put32(&b[4], width);
    Put32(&b[8], escapement);
    Put32(&b[12], orientation);
    Put32(&b[16], weight);
    b[20] = italic;
    b[21] = underline;
    b[22] = strikeOut;
    b[23] = charSet;
    b[24] = outPrecision;
    b[25] = clipPrecision;
    b[26] = quality;
    b[27] = pitchAndFamily;
    std::memcpy(&b[28], faceName.data(), faceName.size());
    return b;
}

// The caller must supply kSize readable bytes, because no length is checked.
LogFont LogFont::Deserialize(const uint8_t* b) {
    LogFont f;
    f.height = Get32(&b[0]);
    f.width = Get32(&b[4]);
    f.escapement = Get32(&b[8]);
    f.orientation = Get32(&b[12]);
    f.weight = Get32(&b[16]);
    f.italic = b[20];
    f.underline = b[21];
    f.strikeOut = b[22];
    f.charSet = b[23];
    f.outPrecision = b[24];
    f.clipPrecision = b[25];
    f.quality = b[26];
    f.pitchAndFamily = b[27];
    // The name is copied raw, including any bytes after its first NUL. It may therefore lack a
    // terminator, and operator== compares all 32 bytes.
    std::memcpy(f.faceName.data(), &b[28], f.faceName.size());
    return f;
}

}  // namespace fl::platform
