// Writing JPEG files: the quality loop against cjpeg's encodings, JFIF density, CheckRendered,
// atomic replacement and refused sources.
#include <gtest/gtest.h>

#include <map>

#include "imaging/Dib.h"
#include "imaging/Image24.h"
#include "imaging/JpegImage.h"
#include "tests/imaging/ImagingTestUtil.h"
#include "tests/support/test_support.h"

namespace fl {
namespace {

using Bytes = std::vector<uint8_t>;
using test::ShellQuote;
using test::TempDir;

// A 24-bit CDib holding the test picture, in either row order.
CDib PictureDib(int w, int h, bool bottomUp) {
    const Image24 picture = test::MakePicture(w, h);
    CDib dib;
    dib.Create(w, bottomUp ? h : -h, 24);
    for (int y = 0; y < h; ++y) std::copy_n(picture.Row(y), 3 * w, dib.Row(y));
    return dib;
}

// cjpeg's encoding of the same pixels at every quality of the loop: same library, same
// defaults (with tables limited to 8 bits as baseline files require), so the same bytes apart
// from the JFIF density fields.
std::map<int, Bytes> CjpegLadder(const TempDir& dir, const PixelBuffer& picture) {
    const std::string ppm = dir / "ladder.ppm";
    test::WritePpm(picture, ppm);
    std::map<int, Bytes> ladder;
    for (int q = 100; q >= 10; q -= 5) {
        const std::string out = dir / ("q" + std::to_string(q) + ".jpg");
        EXPECT_TRUE(test::Run("cjpeg -baseline -quality " + std::to_string(q) + " -outfile " + ShellQuote(out) + " " + ShellQuote(ppm)));
        ladder[q] = test::ReadBytes(out);
    }
    return ladder;
}

// The quality loop as specified: 100 down by 5 while above 10 and over the cap.
int LoopQuality(const std::map<int, Bytes>& ladder, size_t cap) {
    int q = 100;
    while (q >= 11 && ladder.at(q).size() > cap) q -= 5;
    return q;
}

// Our bytes with the JFIF density fields (unit, x, y at offsets 13..17) set to cjpeg's 0, 1, 1.
Bytes WithoutDensity(Bytes b) {
    const uint8_t neutral[5] = {0, 0, 1, 0, 1};
    std::copy_n(neutral, 5, b.begin() + 13);
    return b;
}

TEST(JpegWrite, TheCapLoopPicksTheSpecifiedQualityAndWritesExactlyThatEncoding) {
    TempDir dir;
    const CDib dib = PictureDib(160, 120, true);
    const auto ladder = CjpegLadder(dir, dib);
    std::vector<size_t> caps = {size_t(1) << 30, ladder.at(100).size(), ladder.at(100).size() - 1,
                                ladder.at(80).size(), ladder.at(80).size() - 1, ladder.at(15).size(),
                                ladder.at(15).size() - 1, 1, 0};
    const std::string path = dir / "page.jpg";
    test::WriteAll(path, std::string(3 * ladder.at(100).size(), 'x'));  // an earlier, larger file
    for (size_t cap : caps) {
        SCOPED_TRACE(cap);
        const int expected = LoopQuality(ladder, cap);
        Bytes out;
        int quality = 0;
        ASSERT_TRUE(CJpegImage::EncodeCapped(dib, cap, 271, 271, out, &quality));
        EXPECT_EQ(quality, expected);
        EXPECT_EQ(WithoutDensity(out), ladder.at(expected));

        ImageStatus status = ImageStatus::Corrupt;
        ASSERT_TRUE(CJpegImage::WriteFromDib(path, dib, cap, 271, 271, &status));
        EXPECT_EQ(status, ImageStatus::Ok);
        EXPECT_EQ(test::ReadBytes(path), out) << "the file is exactly the final encoding";
    }
    // ImageMagick reads the quality back from the tables.
    std::string q;
    ASSERT_TRUE(test::Run("/usr/bin/identify -format %Q " + ShellQuote(path), &q));
    EXPECT_EQ(q, "10");
}

TEST(JpegWrite, RowOrderOfTheSourceDoesNotMatter) {
    Bytes up, down;
    ASSERT_TRUE(CJpegImage::Encode(PictureDib(33, 17, true), 90, 0, 0, up));
    ASSERT_TRUE(CJpegImage::Encode(PictureDib(33, 17, false), 90, 0, 0, down));
    EXPECT_EQ(up, down);
    // What we wrote reads the same in ImageMagick as in our decoder.
    TempDir dir;
    test::WriteAll(dir / "up.jpg", std::string(up.begin(), up.end()));
    CDib back;
    ASSERT_TRUE(CJpegImage::ReadToDib(up, back, 0));
    EXPECT_EQ(test::MaxDifference(back, *test::MagickDecode(dir / "up.jpg")), 0);
}

TEST(JpegWrite, DensityIsWrittenAsDotsPerInchAndCheckRenderedComparesIt) {
    TempDir dir;
    const CDib dib = PictureDib(40, 30, true);
    const std::string withDpi = dir / "271.jpg", without = dir / "none.jpg", oneSided = dir / "one.jpg";
    ASSERT_TRUE(CJpegImage::WriteFromDib(withDpi, dib, 1500000, 271, 271));
    ASSERT_TRUE(CJpegImage::WriteFromDib(without, dib, 1500000, 0, 0));
    ASSERT_TRUE(CJpegImage::WriteFromDib(oneSided, dib, 1500000, 271, 0));

    const Bytes b = test::ReadBytes(withDpi);
    ASSERT_GE(b.size(), 20u);
    EXPECT_EQ(std::string(b.begin() + 6, b.begin() + 11), std::string("JFIF\0", 5));
    EXPECT_EQ(b[13], 1) << "unit: dots per inch";
    EXPECT_EQ(b[14] * 256 + b[15], 271);
    EXPECT_EQ(b[16] * 256 + b[17], 271);
    std::string judge;
    ASSERT_TRUE(test::Run("/usr/bin/identify -format '%x %y %U' " + ShellQuote(withDpi), &judge));
    EXPECT_EQ(judge, "271 271 PixelsPerInch");

    EXPECT_TRUE(CJpegImage::CheckRendered(withDpi, 40, 30, 271));
    EXPECT_TRUE(CJpegImage::CheckRendered(withDpi, 40, 30, 271 + 65536)) << "compared as 16-bit values";
    EXPECT_FALSE(CJpegImage::CheckRendered(withDpi, 40, 30, 270));
    EXPECT_FALSE(CJpegImage::CheckRendered(withDpi, 30, 40, 271));
    EXPECT_FALSE(CJpegImage::CheckRendered(withDpi, 41, 30, 271));
    EXPECT_FALSE(CJpegImage::CheckRendered(without, 40, 30, 271)) << "right size, no resolution";
    EXPECT_FALSE(CJpegImage::CheckRendered(oneSided, 40, 30, 271));
    EXPECT_FALSE(CJpegImage::CheckRendered(dir / "missing.jpg", 40, 30, 271));

    // A file from another program with the same resolution in dots per centimetre does not pass;
    // one in dots per inch does.
    const std::string cm = dir / "cm.jpg", inch = dir / "inch.jpg";
    ASSERT_TRUE(test::Run(std::string(test::kConvert) + " " + ShellQuote(withDpi) + " -units PixelsPerCentimeter -density 271 " + ShellQuote(cm)));
    ASSERT_TRUE(test::Run(std::string(test::kConvert) + " " + ShellQuote(without) + " -units PixelsPerInch -density 271 " + ShellQuote(inch)));
    EXPECT_FALSE(CJpegImage::CheckRendered(cm, 40, 30, 271));
    EXPECT_TRUE(CJpegImage::CheckRendered(inch, 40, 30, 271));
}

TEST(JpegWrite, UnusableSourcesAndTargetsFailAndLeaveTheOldFile) {
    TempDir dir;
    const std::string path = dir / "keep.jpg";
    test::WriteAll(path, "old content");
    CDib grey;
    ASSERT_TRUE(grey.Create(10, 10, 8));
    CDib null;
    const CDib good = PictureDib(10, 10, false);
    struct Case { const char* name; const PixelBuffer* src; int dpiX, dpiY; ImageStatus expected; };
    const Case cases[] = {
        {"8-bit source", &grey, 0, 0, ImageStatus::InvalidArgument},
        {"empty source", &null, 0, 0, ImageStatus::InvalidArgument},
        {"density beyond 16 bits", &good, 70000, 300, ImageStatus::InvalidArgument},
    };
    for (const Case& c : cases) {
        ImageStatus status = ImageStatus::Ok;
        EXPECT_FALSE(CJpegImage::WriteFromDib(path, *c.src, 750000, c.dpiX, c.dpiY, &status)) << c.name;
        EXPECT_EQ(status, c.expected) << c.name;
        EXPECT_EQ(test::ReadAll(path), "old content") << c.name;
    }
    ImageStatus status = ImageStatus::Ok;
    EXPECT_FALSE(CJpegImage::WriteFromDib(dir / "no-such-folder/page.jpg", good, 750000, 0, 0, &status));
    EXPECT_EQ(status, ImageStatus::WriteFailed);
    Bytes out;
    EXPECT_FALSE(CJpegImage::Encode(good, 0, 0, 0, out));
    EXPECT_FALSE(CJpegImage::Encode(good, 101, 0, 0, out));
}

}  // namespace
}  // namespace fl
