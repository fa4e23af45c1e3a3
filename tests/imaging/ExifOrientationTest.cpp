// The Exif orientation tag, in both byte orders, and Exif blocks that are cut or malformed.
#include <gtest/gtest.h>

#include "imaging/ExifOrientation.h"
#include "tests/imaging/JpegFixtures.h"

namespace fl {
namespace {

// Each of the eight orientation values is written into an Exif APP1 body in little-endian (II) and
// big-endian (MM) byte order and must read back unchanged; the failure message names the value and
// the byte order.
TEST(ExifOrientation, ReadsTheTagInBothByteOrders) {
    for (int o = 1; o <= 8; ++o) {
        for (bool bigEndian : {false, true}) {
            const auto app1 = test::ExifApp1Body(o, bigEndian);
            EXPECT_EQ(ReadExifOrientation(app1), o) << o << (bigEndian ? " MM" : " II");
        }
    }
}

TEST(ExifOrientation, AnythingMalformedMeansUpright) {
    using Bytes = std::vector<uint8_t>;
    const Bytes good = test::ExifApp1Body(6, false);
    ASSERT_EQ(good.size(), 44u);  // the orientation entry ends at byte 40
    // Copies the good block and overwrites bytes from offset `at`, so each case differs from a
    // readable block in one place only.
    auto changed = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        return b;
    };
    struct Case { const char* name; Bytes body; int expected; };
    std::vector<Case> cases = {
        {"empty", {}, 1},
        {"not Exif", changed(0, {'X'}), 1},
        {"value 0", test::ExifApp1Body(0, false), 1},
        {"value 9", test::ExifApp1Body(9, true), 1},
        {"unknown byte order", changed(6, {'X'}), 1},
        {"wrong TIFF magic", changed(8, {43}), 1},
        {"IFD offset outside the block", changed(10, {0xF0, 0, 0, 0x7F}), 1},
        {"tag of type LONG", changed(30, {4}), 1},
        {"entry count beyond the block, entries inside still read", changed(14, {0xFF, 0xFF}), 6},
    };
    // Every prefix of the good block, from 0 to 43 bytes, is tried: a prefix of 40 bytes or more
    // still holds the whole orientation entry and reads 6, and anything shorter must fall back to
    // 1.
    for (size_t cut = 0; cut < good.size(); ++cut)
        cases.push_back({"cut", Bytes(good.begin(), good.begin() + long(cut)), cut >= 40 ? 6 : 1});
    // The failure message gives the case name and the body length, which tells the cut prefixes
    // apart.
    for (const Case& c : cases) EXPECT_EQ(ReadExifOrientation(c.body), c.expected) << c.name << ", " << c.body.size() << " bytes";
}

}  // namespace
}  // namespace fl
