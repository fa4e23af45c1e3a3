// BMP files: every variant we read, judged by ImageMagick; writing; malformed files refused.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "imaging/Dib.h"
#include "imaging/Image24.h"
#include "tests/imaging/ImagingTestUtil.h"
#include "tests/support/test_support.h"

namespace fl {
namespace {

using test::MagickDecode;
using test::MaxDifference;
using test::ShellQuote;
using test::TempDir;

using Bytes = std::vector<uint8_t>;

// Reads a little-endian 32-bit value. The top byte is widened to uint32_t before the shift by 24,
// so a byte of 0x80 or more does not shift into the sign bit of int.
uint32_t Le32(const Bytes& b, size_t o) {
    return b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (uint32_t(b[o + 3]) << 24);
}
// Writes v little-endian at offset o; b must already hold at least o + 4 bytes.
void SetLe32(Bytes& b, size_t o, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[o + size_t(i)] = uint8_t(v >> (8 * i));
}
void SetLe16(Bytes& b, size_t o, uint16_t v) {
    b[o] = uint8_t(v);
    b[o + 1] = uint8_t(v >> 8);
}

// A BMP file with a 40-byte header: optional masks, colour table, then the given data.
Bytes BuildBmp(int width, int height, int bpp, uint32_t compression, const Bytes& table,
               const Bytes& data, const std::vector<uint32_t>& masks = {}) {
    // 54 bytes are the 14-byte file header plus the 40-byte info header. Fields that are never
    // set, such as resolution and biClrUsed, stay zero.
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    // Pixel data starts after the headers, then any masks at 4 bytes each, then the table. For
    // example, three masks and no table give 54 + 12 = 66.
    const uint32_t off = 54 + uint32_t(masks.size()) * 4 + uint32_t(table.size());
    // BMP field offsets: 2 file size, 10 pixel offset, 14 header size, 18 width, 22 height, 26
    // planes, 28 bit count, 30 compression, 34 image size.
    SetLe32(b, 2, off + uint32_t(data.size()));
    SetLe32(b, 10, off);
    SetLe32(b, 14, 40);
    SetLe32(b, 18, uint32_t(width));
    // A negative height is stored as its two's complement through the uint32_t cast.
    SetLe32(b, 22, uint32_t(height));
    SetLe16(b, 26, 1);
    SetLe16(b, 28, uint16_t(bpp));
    SetLe32(b, 30, compression);
    SetLe32(b, 34, uint32_t(data.size()));
    // Masks go directly after the 40-byte header, which is where BI_BITFIELDS files with this
    // header keep them.
    for (uint32_t m : masks) {
        b.resize(b.size() + 4);
        SetLe32(b, b.size() - 4, m);
    }
    b.insert(b.end(), table.begin(), table.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A 16-entry table of distinct colours: entry i = (blue 16i, green 255-16i, red 40+i).
Bytes Table16() {
    Bytes t;
    for (int i = 0; i < 16; ++i) t.insert(t.end(), {uint8_t(16 * i), uint8_t(255 - 16 * i), uint8_t(40 + i), 0});
    return t;
}

// Stored rows reversed and the height negated: the same picture as a top-down file.
Bytes MakeTopDown(const Bytes& file) {
    // Rows are written into the copy while being read from the untouched original, so the reversal
    // cannot overwrite rows it still needs.
    Bytes b = file;
    const uint32_t off = Le32(b, 10);
    const int w = int(Le32(b, 18)), h = int(Le32(b, 22));
    // Row size is taken from the two-byte bit count at offset 28. For 37 px at 24 bpp, 888 bits
    // gives (888 + 31) / 32 = 28 words, which is 112 bytes.
    const size_t stride = size_t(((w * (b[28] | (b[29] << 8)) + 31) / 32) * 4);
    // Assumes uncompressed rows and a positive height, which is how the callers' files arrive.
    for (int k = 0; k < h; ++k)
        std::memcpy(&b[off + size_t(k) * stride], &file[off + size_t(h - 1 - k) * stride], stride);
    SetLe32(b, 22, uint32_t(-h));
    return b;
}

// A 24-bit file widened to 32 bits per pixel without bit fields (fourth byte 0xEE).
Bytes Make32BitRgb(const Bytes& file24) {
    // Rows keep the same stored order. Each 32-bit pixel is the three source bytes plus a fourth
    // byte, so the 32-bit rows need no padding.
    const uint32_t off = Le32(file24, 10);
    const int w = int(Le32(file24, 18)), h = int(Le32(file24, 22));
    const size_t s24 = size_t(((w * 24 + 31) / 32) * 4);
    Bytes data;
    for (int k = 0; k < h; ++k) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &file24[off + size_t(k) * s24 + 3 * size_t(x)];
            data.insert(data.end(), {p[0], p[1], p[2], 0xEE});
        }
    }
    return BuildBmp(w, h, 32, 0, {}, data);
}

// A 16-bit file with a V5 header rewritten with a 40-byte header: masks after the header
// (bit fields) or none at all (BI_RGB, which means 5-5-5).
Bytes Make16BitWin3(const Bytes& v5, bool keepMasks) {
    const uint32_t off = Le32(v5, 10);
    const int w = int(Le32(v5, 18)), h = int(Le32(v5, 22));
    // The V5 file's pixel data is reused unchanged, from its offset to the end of the file.
    Bytes data(v5.begin() + off, v5.end());
    std::vector<uint32_t> masks;
    // In a V5 header, the red, green and blue masks follow the 40-byte info part, at file offsets
    // 54, 58 and 62.
    if (keepMasks) masks = {Le32(v5, 54), Le32(v5, 58), Le32(v5, 62)};
    // Compression 3 is BI_BITFIELDS and 0 is BI_RGB.
    return BuildBmp(w, h, 16, keepMasks ? 3 : 0, {}, data, masks);
}

// Hand-made RLE4 as any writer would make it: runs, an odd absolute run with padding, end of
// line, a delta and end of bitmap. 7 x 2, bottom-up.
Bytes MakeRle4() {
    const Bytes rle = {
        0x04, 0x12, 0x00, 0x03, 0x34, 0x50, 0x00, 0x00,  // row 0: 1 2 1 2, then 3 4 5
        0x00, 0x02, 0x02, 0x00, 0x05, 0xAB, 0x00, 0x01,  // row 1: skip two, A B A B A, end
    };
    // Compression 2 is BI_RLE4. The image size field holds the encoded length rather than stride
    // times height.
    return BuildBmp(7, 2, 4, 2, Table16(), rle);
}

// Runs that pass the right edge, and pixels no code reaches. RLE4, 7 x 4, bottom-up.
Bytes MakeRle4Edges() {
    const Bytes rle = {
        0x05, 0x12, 0x00, 0x03, 0x34, 0x50, 0x00, 0x00,              // row 0: 1 2 1 2 1, 3 4 (5 cut)
        0x00, 0x05, 0x67, 0x89, 0xA0, 0x00, 0x00, 0x02, 0x01, 0x01,  // row 1: 6 7 8 9 10, delta
        0x01, 0xF0, 0x00, 0x00,                                      // row 2: x 6 = 15
        0x09, 0xBC, 0x00, 0x01,                                      // row 3: B C B C ... (cut), end
    };
    return BuildBmp(7, 4, 4, 2, Table16(), rle);
}

// The same for RLE8, 5 x 3, bottom-up; table entry i = (blue i, green 255-i, red 7i).
Bytes MakeRle8Edges() {
    Bytes table;
    for (int i = 0; i < 256; ++i) table.insert(table.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0});
    const Bytes rle = {
        0x07, 0x21, 0x00, 0x00,                          // row 0: 33 x 5 (two cut)
        0x00, 0x02, 0x01, 0x00,                          // row 1: move right by one
        0x00, 0x03, 0x64, 0x65, 0x66, 0x00, 0x00, 0x00,  // 100 101 102, padding, end of line
        0x02, 0xC8, 0x00, 0x01,                          // row 2: 200 200, end
    };
    // Compression 1 is BI_RLE8 with a full 256-entry, 1024-byte table. Red i * 7 wraps modulo 256
    // through the uint8_t cast.
    return BuildBmp(5, 3, 8, 1, table, rle);
}

// One fixture kind. Its bpp, compression and row order are checked against the built file before
// any decoding, so a fixture that came out different fails at once.
struct Variant {
    const char* name;
    int bpp;
    uint32_t compression;
    bool bottomUp;
    int tolerance;  // 16-bit channels are widened to 8 bits; rounding may differ by one
    // Receives the temporary folder, because the ImageMagick fixtures are written there and read
    // back.
    std::function<Bytes(const TempDir&)> make;
};

// Writes the test picture and has ImageMagick convert it with the given options.
Bytes Magick(const TempDir& dir, const std::string& options, const std::string& format) {
    // A 37 x 23 picture is written as PPM and converted. The format prefix picks the header: BMP3
    // writes the 40-byte header, and BMP the V5 header whose masks Make16BitWin3 reads.
    const std::string ppm = dir / "source.ppm";
    const std::string out = dir / "magick.bmp";
    test::WritePpm(test::MakePicture(37, 23), ppm);
    // EXPECT rather than ASSERT, so a failed conversion still returns, and the caller's header
    // checks then stop the variant.
    EXPECT_TRUE(test::Run(std::string(test::kConvert) + " " + ppm + " " + options + " " + format + ":" + ShellQuote(out)));
    return test::ReadBytes(out);
}

// The hand-made RLE4 fixture ignores the folder. Only the 16-bit variants allow a difference of 1.
std::vector<Variant> Variants() {
    return {
        {"1 bpp", 1, 0, true, 0, [](auto& d) { return Magick(d, "-colors 2 -type palette -compress none", "BMP3"); }},
        {"4 bpp", 4, 0, true, 0, [](auto& d) { return Magick(d, "-colors 16 -type palette -compress none", "BMP3"); }},
        {"8 bpp", 8, 0, true, 0, [](auto& d) { return Magick(d, "-colors 200 -type palette -compress none", "BMP3"); }},
        {"8 bpp top-down", 8, 0, false, 0,
         [](auto& d) { return MakeTopDown(Magick(d, "-colors 200 -type palette -compress none", "BMP3")); }},
        {"RLE8 by ImageMagick", 8, 1, true, 0,
         [](auto& d) { return Magick(d, "-colors 200 -type palette -compress RLE", "BMP3"); }},
        {"RLE4 by hand", 4, 2, true, 0, [](auto&) { return MakeRle4(); }},
        {"16 bpp 5-5-5 V5 header", 16, 3, true, 1,
         [](auto& d) { return Magick(d, "-define bmp:subtype=RGB555", "BMP"); }},
        {"16 bpp 5-6-5 V5 header", 16, 3, true, 1,
         [](auto& d) { return Magick(d, "-define bmp:subtype=RGB565", "BMP"); }},
        {"16 bpp 5-6-5 masks after a 40-byte header", 16, 3, true, 1,
         [](auto& d) { return Make16BitWin3(Magick(d, "-define bmp:subtype=RGB565", "BMP"), true); }},
        {"16 bpp without masks (5-5-5)", 16, 0, true, 1,
         [](auto& d) { return Make16BitWin3(Magick(d, "-define bmp:subtype=RGB555", "BMP"), false); }},
        {"24 bpp", 24, 0, true, 0, [](auto& d) { return Magick(d, "-type truecolor", "BMP3"); }},
        {"24 bpp top-down", 24, 0, false, 0,
         [](auto& d) { return MakeTopDown(Magick(d, "-type truecolor", "BMP3")); }},
        {"32 bpp", 32, 0, true, 0, [](auto& d) { return Make32BitRgb(Magick(d, "-type truecolor", "BMP3")); }},
        {"32 bpp bit fields with alpha", 32, 3, true, 0,
         [](auto& d) { return Magick(d, "-alpha set -type truecoloralpha", "BMP"); }},
    };
}

// Per variant: the fixture header is checked, ImageMagick decodes the file as reference, and
// Image24 loads it from the path and must match. CDib then loads the bytes, keeping depth and row
// order, saves them, and ImageMagick's decode of that save must equal the reference exactly.
TEST(BmpVariants, Image24MatchesImageMagickAndCDibSavesWhatImageMagickReads) {
    for (const Variant& v : Variants()) {
        SCOPED_TRACE(v.name);
        TempDir dir;
        const Bytes file = v.make(dir);
        ASSERT_GE(file.size(), 54u);
        // The fixture is the variant it claims to be.
        ASSERT_EQ(file[28], v.bpp);
        ASSERT_EQ(Le32(file, 30), v.compression);
        // The height is read as signed; positive means bottom-up.
        ASSERT_EQ(int32_t(Le32(file, 22)) > 0, v.bottomUp);
        const std::string path = dir / "in.bmp";
        test::WriteAll(path, std::string(file.begin(), file.end()));
        auto judge = MagickDecode(path);
        ASSERT_TRUE(judge);

        Image24 image;
        // The status starts as a failure value, so reading Ok proves LoadBmp set it.
        ImageStatus status = ImageStatus::Corrupt;
        ASSERT_TRUE(image.LoadBmp(path, &status));
        EXPECT_EQ(status, ImageStatus::Ok);
        EXPECT_EQ(image.IsBottomUp(), v.bottomUp) << "the file's row order is kept";
        EXPECT_LE(MaxDifference(image, *judge), v.tolerance);
        // The lower bound rejects a negative result, which the upper bound alone would let
        // through.
        EXPECT_GE(MaxDifference(image, *judge), 0);

        CDib dib;
        ASSERT_TRUE(dib.LoadBmp(file, &status));
        EXPECT_EQ(dib.BitsPerPixel(), v.bpp);
        EXPECT_EQ(dib.IsBottomUp(), v.bottomUp);
        // RLE files load with compression 0 because their runs are expanded; bit-field files keep
        // 3.
        EXPECT_EQ(dib.Header().biCompression, v.compression == 3 ? 3u : 0u) << "runs are expanded";
        const std::string saved = dir / "saved.bmp";
        ASSERT_TRUE(dib.SaveBmp(saved));
        auto again = MagickDecode(saved);
        ASSERT_TRUE(again);
        // Exact match is required even for 16-bit files, since CDib keeps the file's own depth and
        // the save is judged by the same decoder as the reference.
        EXPECT_EQ(MaxDifference(*again, *judge), 0);
    }
}

// Pixels past the right edge are dropped, as Windows does (ImageMagick wraps them into the
// next row instead, so it cannot judge these), and pixels no code reaches take colour 0.
TEST(BmpRle, SkippedPixelsTakeColourZeroAndRunsStopAtTheRightEdge) {
    // storedRow counts from the first row in the file, which is the bottom row in these bottom-up
    // fixtures. y converts it to Row's top-down index, so in the 4-row RLE4 case storedRow 0 is y
    // 3.
    struct Expect { int x, storedRow, index; };
    struct Case { Bytes file; int height; std::vector<Expect> expect; };
    const Case cases[] = {
        {MakeRle4Edges(), 4, {{0, 0, 1}, {4, 0, 1}, {5, 0, 3}, {6, 0, 4}, {4, 1, 10}, {5, 1, 0},
                              {0, 2, 0}, {6, 2, 15}, {5, 3, 12}, {6, 3, 11}}},
        {MakeRle8Edges(), 3, {{0, 0, 33}, {4, 0, 33}, {0, 1, 0}, {1, 1, 100}, {3, 1, 102}, {4, 1, 0},
                              {0, 2, 200}, {1, 2, 200}, {2, 2, 0}}},
    };
    for (const Case& c : cases) {
        Image24 image;
        ASSERT_TRUE(image.LoadBmp(c.file));
        CDib dib;
        ASSERT_TRUE(dib.LoadBmp(c.file));
        const auto table = dib.ColorTable();
        for (const Expect& e : c.expect) {
            const int y = c.height - 1 - e.storedRow;
            const uint8_t* p = test::Pixel(image, e.x, y);
            const RgbQuad& q = table[size_t(e.index)];
            // Image24 holds pixels as blue, green, red. They are compared with the table entry
            // whose fourth byte is 0.
            EXPECT_EQ((RgbQuad{p[0], p[1], p[2], 0}), q) << e.x << "," << e.storedRow;
            const uint8_t* raw = dib.Row(y);
            // 4-bit rows pack two pixels per byte, high nibble first. For example, x 5 is the low
            // nibble of byte 2 and must be index 3.
            const int index = dib.BitsPerPixel() == 8 ? raw[e.x] : (e.x & 1 ? raw[e.x / 2] & 15 : raw[e.x / 2] >> 4);
            EXPECT_EQ(index, e.index) << e.x << "," << e.storedRow;
        }
    }
}

TEST(BmpSave, WritesFileSizeOffsetsAndRowOrderOfTheBitmap) {
    TempDir dir;
    struct Case { int height, bpp; uint32_t offBits; };
    // The pixel offset is 54 with no table, 54 + 256 * 4 at 8 bpp, and 54 + 2 * 4 = 62 at 1 bpp.
    for (const Case& c : {Case{5, 24, 54}, Case{-5, 24, 54}, Case{5, 8, 54 + 1024}, Case{5, 1, 62}}) {
        CDib dib;
        ASSERT_TRUE(dib.Create(6, c.height, c.bpp));
        // Fills all 2^bpp entries with greys i * 0x010101. At 24 bpp the loop runs zero times.
        for (int i = 0; i < (c.bpp <= 8 ? 1 << c.bpp : 0); ++i) dib.SetPaletteEntry(i, uint32_t(i * 0x010101));
        // Each row, padding included, gets its own byte 40y + 1. The file must therefore hold the
        // rows in the bitmap's own memory order for the raw comparison with Bits to pass at either
        // sign of height.
        for (int y = 0; y < 5; ++y) std::memset(dib.Row(y), 40 * y + 1, size_t(dib.Stride()));
        const std::string path = dir / "out.bmp";
        ASSERT_TRUE(dib.SaveBmp(path));
        const Bytes b = test::ReadBytes(path);
        // bfSize at offset 2 must equal the real file length.
        EXPECT_EQ(Le32(b, 2), b.size()) << "bfSize";
        EXPECT_EQ(Le32(b, 10), c.offBits);
        EXPECT_EQ(int32_t(Le32(b, 22)), c.height);
        EXPECT_EQ(b.size(), c.offBits + dib.ImageBytes());
        EXPECT_EQ(0, std::memcmp(b.data() + c.offBits, dib.Bits(), dib.ImageBytes()));
        CDib back;
        ASSERT_TRUE(back.LoadBmp(path));
        EXPECT_EQ(0, std::memcmp(back.Bits(), dib.Bits(), dib.ImageBytes()));
    }
    // An empty bitmap cannot be saved, and a path inside a folder that does not exist fails too.
    CDib empty;
    EXPECT_FALSE(empty.SaveBmp(dir / "empty.bmp"));
    CDib dib;
    ASSERT_TRUE(dib.Create(2, 2, 24));
    EXPECT_FALSE(dib.SaveBmp(dir / "missing-folder/out.bmp"));
}

// A valid 8-bit 5 x 3 file, 4 palette entries, that the cases below break one way each.
Bytes ValidBmp() {
    Bytes table = {0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0};
    // At 5 px and 8 bpp the stride is 8, so 3 rows take 24 bytes, all holding index 1.
    Bytes data(8 * 3, 1);
    Bytes b = BuildBmp(5, 3, 8, 0, table, data);
    // biClrUsed at offset 46 is set to 4 to match the 16-byte table. Left at 0, it would mean 2^8
    // entries, 1024 bytes, more than the file holds.
    SetLe32(b, 46, 4);  // biClrUsed
    return b;
}

struct Malformed {
    const char* name;
    // Receives its own copy of ValidBmp and changes it in place.
    std::function<void(Bytes&)> breakIt;
    ImageStatus expected;
};

// Offsets are those written by BuildBmp. A pixel offset of 60 falls inside the table, which spans
// bytes 54 to 69. Setting height 3000 needs 3000 * 8 bytes against the 24 present, and cutting one
// byte leaves 23 of 24.
std::vector<Malformed> MalformedCases() {
    using S = ImageStatus;
    // A width of 0x7FFFFFFF times 8 bits overflows 32 bits. 60000 x 60000 passes the width limit
    // but not the area limit. For the colour count, 0x40000001 * 4 wraps to 4 in 32 bits, which
    // equals the real table size. 256 colours with the offset at 54 + 1024 reach past the 94-byte
    // file.
    return {
        {"empty", [](Bytes& b) { b.clear(); }, S::NotRecognised},
        {"not BM", [](Bytes& b) { b[1] = 'X'; }, S::NotRecognised},
        {"file header only", [](Bytes& b) { b.resize(14); }, S::Truncated},
        {"info header cut", [](Bytes& b) { b.resize(40); }, S::Truncated},
        {"unknown header size", [](Bytes& b) { SetLe32(b, 14, 1000); }, S::Corrupt},
        {"OS/2 core header", [](Bytes& b) { SetLe32(b, 14, 12); }, S::Unsupported},
        {"pixel offset inside the headers", [](Bytes& b) { SetLe32(b, 10, 20); }, S::Corrupt},
        {"pixel offset inside the colour table", [](Bytes& b) { SetLe32(b, 10, 60); }, S::Corrupt},
        {"pixel offset past the end", [](Bytes& b) { SetLe32(b, 10, 0xFFFFFFF0); }, S::Truncated},
        {"zero width", [](Bytes& b) { SetLe32(b, 18, 0); }, S::Corrupt},
        {"negative width", [](Bytes& b) { SetLe32(b, 18, uint32_t(-5)); }, S::Corrupt},
        {"zero height", [](Bytes& b) { SetLe32(b, 22, 0); }, S::Corrupt},
        {"most negative height", [](Bytes& b) { SetLe32(b, 22, 0x80000000u); }, S::Corrupt},
        {"width over the limit", [](Bytes& b) { SetLe32(b, 18, 70000); }, S::TooLarge},
        {"width times bits overflows", [](Bytes& b) { SetLe32(b, 18, 0x7FFFFFFF); }, S::TooLarge},
        {"absurd area", [](Bytes& b) { SetLe32(b, 18, 60000); SetLe32(b, 22, 60000); }, S::TooLarge},
        {"pixel data one byte short", [](Bytes& b) { b.pop_back(); }, S::Truncated},
        {"height larger than the data", [](Bytes& b) { SetLe32(b, 22, 3000); }, S::Truncated},
        {"more colours than the depth allows", [](Bytes& b) { SetLe32(b, 46, 300); }, S::Corrupt},
        {"colour count overflowing the table size", [](Bytes& b) { SetLe32(b, 46, 0x40000001); }, S::Corrupt},
        {"colour table past the end", [](Bytes& b) { SetLe32(b, 46, 256); SetLe32(b, 10, 54 + 1024); }, S::Truncated},
        {"2 bits per pixel", [](Bytes& b) { SetLe16(b, 28, 2); }, S::Unsupported},
        {"0 bits per pixel", [](Bytes& b) { SetLe16(b, 28, 0); }, S::Unsupported},
        {"embedded JPEG", [](Bytes& b) { SetLe32(b, 30, 4); }, S::Unsupported},
        {"unknown compression", [](Bytes& b) { SetLe32(b, 30, 99); }, S::Unsupported},
        {"RLE4 on 8 bits", [](Bytes& b) { SetLe32(b, 30, 2); }, S::Corrupt},
        {"bit fields on 8 bits", [](Bytes& b) { SetLe32(b, 30, 3); }, S::Corrupt},
    };
}

std::vector<Malformed> MalformedOtherCases() {
    using S = ImageStatus;
    // Replaces the valid file with a 2 x 2, 16-bit BI_BITFIELDS file: 2-byte pixels make a stride
    // of 4, so 8 data bytes, plus the given masks. A mask must be one unbroken run of bits within
    // 16 bits.
    auto bitfields = [](std::vector<uint32_t> masks) {
        return [masks](Bytes& b) { b = BuildBmp(2, 2, 16, 3, {}, Bytes(8, 0), masks); };
    };
    // The cut-off masks case resizes to 60 bytes, which leaves 6 of the 12 mask bytes. The 65535 x
    // 65535 RLE file must be refused as too large even though its data is tiny.
    return {
        {"non-contiguous mask", bitfields({0xF00F, 0x07E0, 0x001F}), S::Corrupt},
        {"all masks zero", bitfields({0, 0, 0}), S::Corrupt},
        {"16-bit mask wider than the pixel", bitfields({0x1F0000, 0x07E0, 0x001F}), S::Corrupt},
        {"masks cut off", [](Bytes& b) { b = BuildBmp(2, 2, 16, 3, {}, {}, {}); b.resize(60); }, S::Truncated},
        {"RLE without end of bitmap",
         [](Bytes& b) { b = BuildBmp(4, 3, 8, 1, Bytes(1024, 0), {0x04, 0x01, 0x00, 0x00}); }, S::Truncated},
        {"RLE absolute run past the data",
         [](Bytes& b) { b = BuildBmp(4, 3, 8, 1, Bytes(1024, 0), {0x00, 0x20, 0x01, 0x02}); }, S::Truncated},
        {"RLE delta cut", [](Bytes& b) { b = BuildBmp(4, 3, 8, 1, Bytes(1024, 0), {0x00, 0x02, 0x01}); }, S::Truncated},
        {"RLE of an absurd area",
         [](Bytes& b) { b = BuildBmp(65535, 65535, 8, 1, Bytes(1024, 0), {0x00, 0x01}); }, S::TooLarge},
    };
}

// First confirms that ValidBmp itself loads, so each refusal comes from its one break. Image24 and
// CDib must both refuse with the same status, and each target starts at width 2 and must still be
// 2 afterwards.
TEST(BmpMalformed, EveryBrokenFileIsRefusedWithItsReasonAndTheTargetKeptUnchanged) {
    ASSERT_TRUE(Image24().LoadBmp(ValidBmp()));
    auto cases = MalformedCases();
    auto others = MalformedOtherCases();
    cases.insert(cases.end(), others.begin(), others.end());
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = ValidBmp();
        c.breakIt(file);
        Image24 image;
        ASSERT_TRUE(image.Create(2, 2));
        ImageStatus status = ImageStatus::Ok;
        EXPECT_FALSE(image.LoadBmp(file, &status));
        EXPECT_EQ(status, c.expected) << ImageStatusName(status);
        EXPECT_EQ(image.Width(), 2);

        CDib dib;
        ASSERT_TRUE(dib.Create(2, 2, 24));
        status = ImageStatus::Ok;
        EXPECT_FALSE(dib.LoadBmp(file, &status));
        EXPECT_EQ(status, c.expected) << ImageStatusName(status);
        EXPECT_EQ(dib.Width(), 2);
    }
}

TEST(BmpMalformed, EdgeCasesOfValidRunsAreAccepted) {
    // A delta past the last row ends the picture; an end of line on the last row too.
    const Bytes table(1024, 7);
    for (const Bytes& rle : {Bytes{0x02, 0x05, 0x00, 0x02, 0x00, 0x09},
                             Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}) {
        Image24 image;
        EXPECT_TRUE(image.LoadBmp(BuildBmp(4, 3, 8, 1, table, rle)));
    }
}

// A missing file and a folder path both give OpenFailed. dir.path() names the folder itself, not a
// file inside it.
TEST(BmpFiles, MissingFilesAndFoldersCannotBeOpened) {
    TempDir dir;
    Image24 image;
    CDib dib;
    ImageStatus status = ImageStatus::Ok;
    EXPECT_FALSE(image.LoadBmp(dir / "missing.bmp", &status));
    EXPECT_EQ(status, ImageStatus::OpenFailed);
    EXPECT_FALSE(dib.LoadBmp(dir.path(), &status));
    EXPECT_EQ(status, ImageStatus::OpenFailed);
}

}  // namespace
}  // namespace fl
