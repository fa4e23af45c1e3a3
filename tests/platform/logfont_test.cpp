/*
 * Checks LogFont's fixed 60-byte layout. Numeric fields are written little-endian at set offsets,
 * and the face name starts at byte 28. The name holds at most 31 bytes plus a zero and does not
 * split a two-byte character. Bytes after the name's zero pass through a round trip unchanged.
 */
#include "platform/logfont.h"

#include <cstring>
#include <gtest/gtest.h>

namespace fl::platform {
namespace {

TEST(LogFont, SerialisesSixtyBytesLittleEndian) {
    LogFont f;
    f.height = -16;
    f.weight = 700;
    f.escapement = 2700;
    f.italic = 1;
    f.charSet = 128;
    f.SetFaceName("@\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e");
    auto b = f.Serialize();
    ASSERT_EQ(b.size(), 60u);
    // -16 as a little-endian 32-bit value is F0 FF FF FF, so byte 0 is F0 and byte 3 is FF.
    EXPECT_EQ(b[0], 0xF0);
    EXPECT_EQ(b[3], 0xFF);
    EXPECT_EQ(b[8], 2700 & 0xFF);
    EXPECT_EQ(b[16], 700 & 0xFF);
    EXPECT_EQ(b[17], 700 >> 8);
    EXPECT_EQ(b[20], 1);
    EXPECT_EQ(b[23], 128);
    EXPECT_EQ(b[28], '@');
    EXPECT_EQ(LogFont::Deserialize(b.data()), f);
}

TEST(LogFont, FaceNameKeepsCharactersWhole) {
    LogFont f;
    std::string thirty(30, 'a');
    f.SetFaceName(thirty + "\x83\x41");  // the two-byte character would need bytes 31 and 32
    EXPECT_EQ(f.FaceName(), thirty);
    f.SetFaceName(std::string(40, 'b'));
    // Forty bytes are cut to 31 so the zero fits in the 32nd.
    EXPECT_EQ(f.FaceName(), std::string(31, 'b'));
    EXPECT_EQ(f.faceName[31], 0);
}

TEST(LogFont, UnknownBytesAfterTheNameSurviveARoundTrip) {
    uint8_t raw[60] = {};
    raw[28] = 'X';
    raw[40] = 0x77;  // garbage after the terminating zero, as old files may have
    LogFont f = LogFont::Deserialize(raw);
    EXPECT_EQ(f.FaceName(), "X");
    auto b = f.Serialize();
    EXPECT_EQ(0, std::memcmp(b.data(), raw, 60));
}

}  // namespace
}  // namespace fl::platform
