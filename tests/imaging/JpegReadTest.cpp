// Decoding JPEG files: judged by ImageMagick and djpeg; reductions, grey, CMYK, YCCK,
// progressive, Exif orientation, memory buffers and broken files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "imaging/Dib.h"
#include "imaging/Image24.h"
#include "imaging/JpegImage.h"
#include "tests/imaging/ImagingTestUtil.h"
#include "tests/imaging/JpegFixtures.h"
#include "tests/support/test_support.h"

namespace fl {
namespace {

using Bytes = std::vector<uint8_t>;
using test::MagickDecode;
using test::MaxDifference;
using test::MeanDifference;
using test::ShellQuote;
using test::TempDir;

// Stores raw bytes through the string-based WriteAll.
void Save(const std::string& path, const Bytes& b) { test::WriteAll(path, std::string(b.begin(), b.end())); }

// Same library, same settings (accurate integer DCT, smooth chroma upsampling): the decodes
// of ImageMagick and djpeg are the judges, and they agree with ours exactly.
constexpr int kSameLibraryTolerance = 0;
// CMYK has no single right answer without a colour profile; ImageMagick's and our naive
// conversions may round differently.
constexpr int kCmykTolerance = 2;

// One file is decoded from disk and from memory into both CDib and Image24, and every decode must
// equal ImageMagick's exactly.
TEST(JpegRead, ColourPictureMatchesImageMagickIntoBothBitmapKinds) {
    TempDir dir;
    const std::string path = dir / "colour.jpg";
    ASSERT_TRUE(test::MagickJpeg(test::MakePicture(61, 43), path, "-quality 90"));
    auto judge = MagickDecode(path);
    ASSERT_TRUE(judge);

    CDib dib;
    // Starts as Corrupt so that the Ok check shows ReadToDib really set the status.
    ImageStatus status = ImageStatus::Corrupt;
    ASSERT_TRUE(CJpegImage::ReadToDib(path, dib, 0, &status));
    EXPECT_EQ(status, ImageStatus::Ok);
    EXPECT_EQ(dib.BitsPerPixel(), 24);
    EXPECT_FALSE(dib.IsBottomUp());
    // A top-down result stores its 43 rows as a negative height.
    EXPECT_EQ(dib.Header().biHeight, -43);
    EXPECT_EQ(MaxDifference(dib, *judge), kSameLibraryTolerance);

    Image24 image;
    ASSERT_TRUE(CJpegImage::ReadToImage(path, image, 0));
    EXPECT_FALSE(image.IsBottomUp());
    EXPECT_EQ(MaxDifference(image, *judge), kSameLibraryTolerance);

    const Bytes bytes = test::ReadBytes(path);
    CDib fromMemory;
    ASSERT_TRUE(CJpegImage::ReadToDib(bytes, fromMemory, 0));
    // The memory decodes are compared with the file decode, not with the judge.
    EXPECT_EQ(MaxDifference(fromMemory, dib), 0);
    Image24 imageFromMemory;
    ASSERT_TRUE(CJpegImage::ReadToImage(bytes, imageFromMemory, 0));
    EXPECT_EQ(MaxDifference(imageFromMemory, dib), 0);
}

TEST(JpegRead, ReductionsRoundUpAndMatchDjpegScaling) {
    TempDir dir;
    const std::string path = dir / "big.jpg";
    ASSERT_TRUE(test::MagickJpeg(test::MakePicture(1001, 999), path, "-quality 85"));
    struct Case { int reduction, width, height, scale; };
    // Reduced sizes round up: 1001×999 at 1/2 gives 500.5→501 by 499.5→500, at 1/4 gives 251×250,
    // and at 1/8 gives 126×125. Reductions 4 and -1 decode at full size.
    const Case cases[] = {{0, 1001, 999, 1}, {1, 501, 500, 2}, {2, 251, 250, 4}, {3, 126, 125, 8},
                          {4, 1001, 999, 1}, {-1, 1001, 999, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reduction);
        CDib dib;
        ASSERT_TRUE(CJpegImage::ReadToDib(path, dib, c.reduction));
        EXPECT_EQ(dib.Width(), c.width);
        EXPECT_EQ(dib.Height(), c.height);
        std::string ppm;
        // djpeg at the matching scale serves as the judge for each reduction.
        ASSERT_TRUE(test::Run("djpeg -scale 1/" + std::to_string(c.scale) + " -ppm " + ShellQuote(path), &ppm));
        auto judge = test::DecodePpm(ppm);
        ASSERT_TRUE(judge);
        EXPECT_EQ(MaxDifference(dib, *judge), kSameLibraryTolerance);
    }
}

TEST(JpegRead, GreyProgressiveAndArithmeticFilesMatchImageMagick) {
    struct Case { const char* name; const char* options; };
    const Case cases[] = {
        {"grey", "-colorspace Gray -type Grayscale -quality 90"},
        {"progressive", "-interlace Plane -quality 90"},
        {"progressive grey", "-colorspace Gray -type Grayscale -interlace Plane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "in.jpg";
        ASSERT_TRUE(test::MagickJpeg(test::MakePicture(53, 37), path, c.options));
        auto judge = MagickDecode(path);
        ASSERT_TRUE(judge);
        CDib dib;
        ASSERT_TRUE(CJpegImage::ReadToDib(path, dib, 0));
        EXPECT_EQ(MaxDifference(dib, *judge), kSameLibraryTolerance);
        const Bytes bytes = test::ReadBytes(path);
        if (std::strstr(c.name, "progressive")) {
            // 0xC2 is the progressive frame marker (SOF2), so this checks that the options really
            // made a progressive file.
            ASSERT_GE(test::FindMarker(bytes, 0xC2), 0) << "fixture is progressive";
        }
        if (std::strstr(c.name, "grey")) {
            // Takes the larger offset because the absent marker reports -1.
            const long sof = std::max(test::FindMarker(bytes, 0xC0), test::FindMarker(bytes, 0xC2));
            ASSERT_GT(sof, 0);
            // Byte 9 after the marker's 0xFF is the frame's component count, following the length,
            // precision, height and width fields.
            ASSERT_EQ(bytes[size_t(sof) + 9], 1) << "fixture has one component";
            for (int y = 0; y < dib.Height(); ++y) {
                for (int x = 0; x < dib.Width(); ++x) {
                    const uint8_t* p = test::Pixel(dib, x, y);
                    // A grey file decoded into 24 bits must have equal blue, green and red in
                    // every pixel.
                    ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
                }
            }
        }
    }
    // Arithmetic coding, judged by djpeg (cjpeg makes it from the same picture).
    TempDir dir;
    const std::string ppm = dir / "in.ppm", path = dir / "arith.jpg";
    test::WritePpm(test::MakePicture(53, 37), ppm);
    // cjpeg writes the arithmetic-coded file, and djpeg's decode of it is the reference.
    ASSERT_TRUE(test::Run("cjpeg -arithmetic -outfile " + ShellQuote(path) + " " + ShellQuote(ppm)));
    std::string out;
    ASSERT_TRUE(test::Run("djpeg -ppm " + ShellQuote(path), &out));
    CDib full;
    ASSERT_TRUE(CJpegImage::ReadToDib(path, full, 0));
    // The full-size decode must equal djpeg's byte for byte.
    EXPECT_EQ(MaxDifference(full, *test::DecodePpm(out)), 0);
}

TEST(JpegRead, CmykAndYcckDecodeToTheColoursImageMagickShows) {
    TempDir dir;
    const Image24 picture = test::MakePicture(48, 32);
    const std::string cmyk = dir / "cmyk.jpg";
    // The CMYK file comes from ImageMagick and the YCCK file from YcckJpeg, both made from the
    // same picture.
    ASSERT_TRUE(test::MagickJpeg(picture, cmyk, "-colorspace CMYK -quality 95"));
    const std::string ycck = dir / "ycck.jpg";
    Save(ycck, test::YcckJpeg(picture));
    for (const std::string& path : {cmyk, ycck}) {
        SCOPED_TRACE(path);
        const Bytes bytes = test::ReadBytes(path);
        // Only SOF0 is searched, so both fixtures must be baseline files.
        const long sof = test::FindMarker(bytes, 0xC0);
        ASSERT_GT(sof, 0);
        ASSERT_EQ(bytes[size_t(sof) + 9], 4) << "fixture has four components";
        // -colorspace sRGB makes ImageMagick turn the inks into RGB before writing the PPM.
        auto judge = MagickDecode(path, "-colorspace sRGB");
        ASSERT_TRUE(judge);
        for (int reduction : {0, 1}) {
            CDib dib;
            ASSERT_TRUE(CJpegImage::ReadToDib(path, dib, reduction));
            if (reduction == 0) {
                EXPECT_LE(MaxDifference(dib, *judge), kCmykTolerance);
                // And close to the picture that went in (lossy at both ends).
                EXPECT_LT(MeanDifference(dib, picture), 4.0);
            } else {
                // Reduction 1 halves the width of 48 to 24.
                EXPECT_EQ(dib.Width(), 24);
            }
        }
    }
}

// The upright picture of a stored one under each Exif orientation, pixel by pixel.
Image24 Orient(const PixelBuffer& s, int o) {
    // Orientations 5 to 8 swap width and height. For 6 with a stored 4×3 image, the upright image
    // is 3×4 and its pixel (0,0) comes from stored (0,2): the upright top row is the stored left
    // column read from bottom to top.
    const int w = s.Width(), h = s.Height();
    const bool swap = o >= 5;
    Image24 u;
    u.Create(swap ? h : w, swap ? -w : -h);
    for (int y = 0; y < u.Height(); ++y) {
        for (int x = 0; x < u.Width(); ++x) {
            int sx = x, sy = y;
            switch (o) {
                case 2: sx = w - 1 - x; break;
                case 3: sx = w - 1 - x; sy = h - 1 - y; break;
                case 4: sy = h - 1 - y; break;
                case 5: sx = y; sy = x; break;
                case 6: sx = y; sy = h - 1 - x; break;
                case 7: sx = w - 1 - y; sy = h - 1 - x; break;
                case 8: sx = w - 1 - y; sy = x; break;
                // Orientation 1 and any value outside 2..8 copy the pixel straight across.
                default: break;
            }
            std::memcpy(u.Row(y) + 3 * x, test::Pixel(s, sx, sy), 3);
        }
    }
    return u;
}

TEST(JpegRead, ExifOrientationIsAppliedOnlyByTheUprightReads) {
    TempDir dir;
    const std::string plain = dir / "plain.jpg";
    ASSERT_TRUE(test::MagickJpeg(test::MakePicture(57, 31), plain, "-quality 90"));
    const Bytes plainBytes = test::ReadBytes(plain);
    Image24 storedFull;
    ASSERT_TRUE(CJpegImage::ReadToImage(plainBytes, storedFull, 0));
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(o);
        // The third argument alternates with the parity of o, so both of its settings are used
        // across the eight files.
        const Bytes bytes = test::WithExif(plainBytes, o, o % 2 == 0);
        const std::string path = dir / ("o" + std::to_string(o) + ".jpg");
        Save(path, bytes);
        const bool swap = o >= 5;

        // The plain reads give the frame as stored, whatever the tag says.
        int w = 0, h = 0;
        // GetSize on the file and on the bytes reports the stored 57×31, whatever the tag says.
        ASSERT_TRUE(CJpegImage::GetSize(path, w, h));
        EXPECT_EQ(w, 57);
        EXPECT_EQ(h, 31);
        ASSERT_TRUE(CJpegImage::GetSize(bytes, w, h));
        EXPECT_EQ(w, 57);
        Image24 stored;
        ASSERT_TRUE(CJpegImage::ReadToImage(path, stored, 0));
        EXPECT_EQ(MaxDifference(stored, storedFull), 0);

        // The upright reads turn size and pixels as ImageMagick's -auto-orient does.
        ASSERT_TRUE(CJpegImage::GetUprightSize(path, w, h));
        // Orientations 5 to 8 report the size turned to 31×57.
        EXPECT_EQ(w, swap ? 31 : 57);
        EXPECT_EQ(h, swap ? 57 : 31);
        ASSERT_TRUE(CJpegImage::GetUprightSize(bytes, w, h));
        EXPECT_EQ(w, swap ? 31 : 57);
        auto judge = MagickDecode(path, "-auto-orient");
        ASSERT_TRUE(judge);
        Image24 image;
        ASSERT_TRUE(CJpegImage::ReadUprightToImage(path, image, 0));
        EXPECT_EQ(MaxDifference(image, *judge), kSameLibraryTolerance);
        ASSERT_TRUE(CJpegImage::ReadUprightToImage(bytes, image, 0));
        EXPECT_EQ(MaxDifference(image, *judge), kSameLibraryTolerance);

        // Reduced decodes turn the same way.
        for (int reduction : {1, 3}) {
            CDib storedReduced, upright;
            // The reference is the plain file decoded at the same reduction and then turned by
            // Orient.
            ASSERT_TRUE(CJpegImage::ReadToDib(plainBytes, storedReduced, reduction));
            ASSERT_TRUE(CJpegImage::ReadUprightToDib(path, upright, reduction));
            EXPECT_EQ(MaxDifference(upright, Orient(storedReduced, o)), 0) << "reduction " << reduction;
            CDib fromMemory;
            ASSERT_TRUE(CJpegImage::ReadUprightToDib(bytes, fromMemory, reduction));
            EXPECT_EQ(MaxDifference(fromMemory, upright), 0);
        }
        EXPECT_FALSE(CJpegImage::CheckRendered(path, 57, 31, 72));
    }
}

// Quarter turns go through a strip of stored rows: pictures taller than the strip, of odd
// sizes, in CMYK and from progressive files turn exactly like the whole-picture reference.
TEST(JpegRead, QuarterTurnsOfTallAndOddPictures) {
    TempDir dir;
    struct Case {
        const char* name;
        int width, height;
        const char* options;
    } cases[] = {
        {"baseline", 37, 101, "-quality 90"},
        {"progressive", 203, 45, "-quality 85 -interlace JPEG"},
        {"cmyk", 33, 70, "-colorspace CMYK -quality 95"},
        {"one row", 40, 1, ""},
        {"one column", 1, 40, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "p.jpg";
        // The same path is overwritten for each case.
        ASSERT_TRUE(test::MagickJpeg(test::MakePicture(c.width, c.height), path, c.options));
        const Bytes plain = test::ReadBytes(path);
        Image24 stored;
        ASSERT_TRUE(CJpegImage::ReadToImage(plain, stored, 0));
        for (int o : {5, 6, 7, 8}) {
            Image24 upright;
            // The tagged bytes are decoded straight from memory.
            ASSERT_TRUE(CJpegImage::ReadUprightToImage(test::WithExif(plain, o, false), upright, 0));
            // Only the four orientations that swap the axes are checked here.
            EXPECT_EQ(MaxDifference(upright, Orient(stored, o)), 0) << o;
        }
    }
}

TEST(JpegRead, HeaderQueriesOnFilesAndMemory) {
    TempDir dir;
    const std::string path = dir / "a.jpg";
    ASSERT_TRUE(test::MagickJpeg(test::MakePicture(20, 10), path, ""));
    const Bytes bytes = test::ReadBytes(path);
    EXPECT_TRUE(CJpegImage::IsJpeg(path));
    EXPECT_TRUE(CJpegImage::IsJpeg(bytes));
    int w = 0, h = 0;
    ASSERT_TRUE(CJpegImage::GetSize(path, w, h));
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);

    const std::string bmp = dir / "a.bmp";
    // convert writes a BMP copy of the JPEG, giving a real image that is not a JPEG.
    ASSERT_TRUE(test::Run(std::string(test::kConvert) + " " + path + " " + bmp));
    ImageStatus status = ImageStatus::Ok;
    EXPECT_FALSE(CJpegImage::IsJpeg(bmp));
    EXPECT_FALSE(CJpegImage::GetSize(bmp, w, h, &status));
    EXPECT_EQ(status, ImageStatus::NotRecognised);
    // A missing file reports OpenFailed, which is kept apart from NotRecognised.
    EXPECT_FALSE(CJpegImage::GetSize(dir / "missing.jpg", w, h, &status));
    EXPECT_EQ(status, ImageStatus::OpenFailed);
    // A directory is not taken for a JPEG.
    EXPECT_FALSE(CJpegImage::IsJpeg(dir.path()));
    EXPECT_FALSE(CJpegImage::IsJpeg(Bytes{}));
}

// A frame header (SOF0) with a changed size, or other broken variants of a good file.
struct Broken {
    const char* name;
    // Damages a copy of the good bytes in place.
    std::function<void(Bytes&)> breakIt;
    bool headerReads;      // IsJpeg / GetSize succeed
    ImageStatus decode;    // what ReadToDib reports
};

std::vector<Broken> BrokenCases(const Bytes& good) {
    using S = ImageStatus;
    // Offsets of the frame header (SOF0) and the scan header (SOS) in the good file, which the
    // cutting and resizing cases use.
    const size_t sof = size_t(test::FindMarker(good, 0xC0));
    const size_t sos = size_t(test::FindMarker(good, 0xDA));
    auto setSize = [sof](int w, int h) {
        return [sof, w, h](Bytes& b) {
            // Height goes big-endian into bytes 5..6 after the marker and width into 7..8; for
            // example, 4000 becomes 0x0F, 0xA0.
            b[sof + 5] = uint8_t(h >> 8);
            b[sof + 6] = uint8_t(h);
            b[sof + 7] = uint8_t(w >> 8);
            b[sof + 8] = uint8_t(w);
        };
    };
    return {
        {"empty", [](Bytes& b) { b.clear(); }, false, S::NotRecognised},
        {"not a JPEG", [](Bytes& b) { b[0] = 'B'; b[1] = 'M'; }, false, S::NotRecognised},
        {"SOI only", [](Bytes& b) { b.resize(2); }, false, S::Truncated},
        {"cut inside the frame header", [sof](Bytes& b) { b.resize(sof + 6); }, false, S::Truncated},
        {"cut before the scan", [sos](Bytes& b) { b.resize(sos); }, false, S::Truncated},
        {"cut in the middle of the data", [](Bytes& b) { b.resize(b.size() / 2); }, true, S::Truncated},
        {"last two bytes (EOI) missing", [](Bytes& b) { b.resize(b.size() - 2); }, true, S::Ok},
        {"zero width", setSize(0, 64), false, S::Corrupt},
        {"zero height", setSize(64, 0), false, S::Corrupt},
        {"absurd size", setSize(65500, 65500), true, S::TooLarge},
        {"size larger than the data", setSize(4000, 3000), true, S::Corrupt},
        {"entropy data replaced by a marker", [sos](Bytes& b) {
             b.resize(sos + 40);
             // Keeps 40 bytes from the scan marker, then appends a restart marker (FF D0), two
             // data bytes and an end-of-image marker (FF D9).
             b.insert(b.end(), {0xFF, 0xD0, 0x12, 0x34, 0xFF, 0xD9}); }, true, S::Corrupt},
        {"bad Huffman table", [](Bytes& b) {
             const size_t dht = size_t(test::FindMarker(b, 0xC4));
             // The 16 code-length counts of the first Huffman table start 5 bytes after the
             // marker; setting each to 255 asks for more codes than 16-bit lengths can hold.
             std::fill(b.begin() + long(dht) + 5, b.begin() + long(dht) + 21, uint8_t(0xFF)); },
         false, S::Corrupt},
    };
}

// Each broken variant is read from file and from memory at reductions 0 and 2, and a failed read
// must leave the prepared 3×3 target as it was.
TEST(JpegRead, BrokenFilesAreRefusedWithReasonsAndTheTargetKept) {
    TempDir dir;
    const std::string goodPath = dir / "good.jpg";
    ASSERT_TRUE(test::MagickJpeg(test::MakePicture(64, 64), goodPath, "-quality 80"));
    const Bytes good = test::ReadBytes(goodPath);
    for (const Broken& c : BrokenCases(good)) {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        c.breakIt(bytes);
        const std::string path = dir / "broken.jpg";
        Save(path, bytes);
        int w = 0, h = 0;
        EXPECT_EQ(CJpegImage::IsJpeg(path), c.headerReads);
        EXPECT_EQ(CJpegImage::GetSize(bytes, w, h), c.headerReads);
        for (int reduction : {0, 2}) {
            CDib dib;
            ASSERT_TRUE(dib.Create(3, 3, 24));
            ImageStatus status = ImageStatus::Ok;
            // The result must be true exactly when the expected status is Ok.
            EXPECT_EQ(CJpegImage::ReadToDib(path, dib, reduction, &status), c.decode == ImageStatus::Ok);
            EXPECT_EQ(status, c.decode) << ImageStatusName(status);
            if (c.decode != ImageStatus::Ok) {
                EXPECT_EQ(dib.Width(), 3) << "target kept";
            }
            Image24 image;
            // Reset so that the memory read must set the status itself.
            status = ImageStatus::Ok;
            EXPECT_EQ(CJpegImage::ReadToImage(bytes, image, reduction, &status), c.decode == ImageStatus::Ok);
            EXPECT_EQ(status, c.decode) << ImageStatusName(status);
        }
    }
}

TEST(JpegRead, ProgressiveFilesWithMoreScansThanAnyEncoderWritesAreRefused) {
    const Bytes bytes = test::ManyScansJpeg(32, 32);
    TempDir dir;
    Save(dir / "scans.jpg", bytes);
    // ImageMagick decodes the file, which shows the refusal below comes from the scan count and
    // not from a damaged file.
    ASSERT_TRUE(MagickDecode(dir / "scans.jpg")) << "a legal file";
    CDib dib;
    ImageStatus status = ImageStatus::Ok;
    EXPECT_TRUE(CJpegImage::IsJpeg(bytes));
    // The header is still accepted, but the decode of 127 scans is refused and reported as
    // Corrupt.
    EXPECT_FALSE(CJpegImage::ReadToDib(bytes, dib, 0, &status));
    EXPECT_EQ(status, ImageStatus::Corrupt);
}

}  // namespace
}  // namespace fl
