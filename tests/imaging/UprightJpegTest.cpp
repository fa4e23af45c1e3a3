// Upright copies of JPEG files: lossless turns where the size allows, re-encoding otherwise,
// judged against ImageMagick's -auto-orient of the original; the orientation becomes 1 and the
// other header segments stay.
#include "imaging/UprightJpeg.h"

#include <gtest/gtest.h>

#include <cmath>

#include "imaging/ExifOrientation.h"
#include "imaging/Image24.h"
#include "imaging/JpegImage.h"
#include "tests/imaging/ImagingTestUtil.h"
#include "tests/imaging/JpegFixtures.h"
#include "tests/support/test_support.h"

namespace fl {
namespace {

using Bytes = std::vector<uint8_t>;

void Save(const std::string& path, const Bytes& b) { test::WriteAll(path, std::string(b.begin(), b.end())); }

// Peak signal-to-noise ratio in dB over all channels.
double Psnr(const PixelBuffer& a, const PixelBuffer& b) {
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width() * 3; ++x) {
            const double d = double(a.Row(y)[x]) - b.Row(y)[x];
            sum += d * d;
        }
    const double mse = sum / (3.0 * a.Width() * a.Height());
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

std::string Comment(const std::string& path) {
    std::string out;
    test::Run("/usr/bin/rdjpgcom " + test::ShellQuote(path), &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

std::string Identify(const std::string& path, const std::string& format) {
    std::string out;
    test::Run("/usr/bin/identify -format " + test::ShellQuote(format) + " " + test::ShellQuote(path), &out);
    return out;
}

// Orientations whose turn moves the right or bottom edge to the left or top: with partial
// blocks there, no perfect lossless turn exists. Transposing (5) never moves them.
bool NeedsWholeBlocks(int orientation) { return orientation != 5; }

TEST(UprightJpeg, TurnsLosslesslyWhereTheSizeAllowsAndReencodesElsewhere) {
    test::TempDir dir;
    struct Case {
        const char* name;
        int width, height;
        const char* options;
        bool wholeBlocks;  // both sides multiples of the coded block size
    } cases[] = {
        {"4:2:0, whole blocks", 320, 240, "-quality 90 -sampling-factor 2x2", true},
        {"4:2:0, partial blocks", 300, 200, "-quality 90 -sampling-factor 2x2", false},
        {"4:4:4, partial blocks", 301, 203, "-quality 92 -sampling-factor 1x1", false},
        {"progressive, whole blocks", 160, 96, "-quality 88 -interlace JPEG", true},
    };
    for (const Case& c : cases) {
        const std::string plain = dir / "plain.jpg";
        ASSERT_TRUE(test::MagickJpeg(test::MakePicture(c.width, c.height), plain, c.options + std::string(" -set comment kept")));
        const Bytes plainBytes = test::ReadBytes(plain);
        for (int o = 2; o <= 8; ++o) {
            SCOPED_TRACE(std::string(c.name) + ", orientation " + std::to_string(o));
            const Bytes source = test::WithExif(plainBytes, o, o % 2 == 1);
            const std::string sourcePath = dir / "source.jpg";
            Save(sourcePath, source);

            Bytes out;
            UprightMethod method = UprightMethod::kAlreadyUpright;
            ASSERT_EQ(MakeUprightJpeg(source, out, &method), ImageStatus::Ok);
            const bool lossless = c.wholeBlocks || !NeedsWholeBlocks(o);
            EXPECT_EQ(method, lossless ? UprightMethod::kLossless : UprightMethod::kReencoded);
            const std::string outPath = dir / "upright.jpg";
            Save(outPath, out);

            // ImageMagick sees an upright picture with orientation 1 and the comment.
            EXPECT_EQ(Identify(outPath, "%[orientation]"), "TopLeft");
            EXPECT_EQ(Comment(outPath), "kept");
            // (-strip keeps the comment out of the PPM header.)
            auto judge = test::MagickDecode(sourcePath, "-auto-orient -strip");
            auto ours = test::MagickDecode(outPath, "-strip");
            ASSERT_TRUE(judge && ours);
            ASSERT_EQ(ours->Width(), o >= 5 ? c.height : c.width);
            ASSERT_EQ(ours->Height(), o >= 5 ? c.width : c.height);
            // A lossless turn moves the coded blocks, so only the chroma upsampling at block
            // edges can differ. A second encoding at high quality stays close to the first even
            // on this noisy picture (a camera photo fares better).
            if (lossless) {
                EXPECT_LE(test::MaxDifference(*ours, *judge), 8);
                EXPECT_LT(test::MeanDifference(*ours, *judge), 0.5);
            } else {
                EXPECT_GT(Psnr(*ours, *judge), 35.0);
            }
            // Our own stored-pixel read agrees: the copy needs no tag to look right.
            Image24 stored;
            ASSERT_TRUE(CJpegImage::ReadToImage(out, stored, 0));
            EXPECT_EQ(test::MaxDifference(stored, *ours), 0);
        }
    }
}

TEST(UprightJpeg, UprightAndBrokenFilesAreLeftAlone) {
    test::TempDir dir;
    const std::string plain = dir / "plain.jpg";
    ASSERT_TRUE(test::MagickJpeg(test::MakePicture(40, 30), plain, "-quality 90"));
    const Bytes plainBytes = test::ReadBytes(plain);

    for (const Bytes& upright : {plainBytes, test::WithExif(plainBytes, 1, false)}) {
        Bytes out = {1, 2, 3};
        UprightMethod method = UprightMethod::kLossless;
        EXPECT_EQ(MakeUprightJpeg(upright, out, &method), ImageStatus::Ok);
        EXPECT_EQ(method, UprightMethod::kAlreadyUpright);
        EXPECT_TRUE(out.empty());
    }
    Bytes out;
    const Bytes bmp = {'B', 'M', 0, 0, 0, 0};
    EXPECT_NE(MakeUprightJpeg(bmp, out), ImageStatus::Ok);
    EXPECT_NE(MakeUprightJpeg({}, out), ImageStatus::Ok);
    // Cut inside the coded data: whatever the outcome, no crash and no partial answer on failure.
    const Bytes turned = test::WithExif(plainBytes, 6, false);
    for (size_t cut : {size_t(30), turned.size() / 2, turned.size() - 2}) {
        const Bytes head(turned.begin(), turned.begin() + long(cut));
        if (MakeUprightJpeg(head, out) != ImageStatus::Ok) {
            EXPECT_TRUE(out.empty()) << cut;
        }
    }
}

TEST(UprightJpeg, GreyPicturesStayGreyAndTheDensityIsKept) {
    test::TempDir dir;
    const std::string plain = dir / "grey.jpg";
    ASSERT_TRUE(test::MagickJpeg(test::MakePicture(50, 35), plain, "-colorspace Gray -density 300 -units PixelsPerInch"));
    const Bytes source = test::WithExif(test::ReadBytes(plain), 8, true);
    Bytes out;
    UprightMethod method = UprightMethod::kAlreadyUpright;
    ASSERT_EQ(MakeUprightJpeg(source, out, &method), ImageStatus::Ok);
    EXPECT_EQ(method, UprightMethod::kReencoded);
    const std::string outPath = dir / "upright.jpg";
    Save(outPath, out);
    EXPECT_EQ(Identify(outPath, "%[colorspace] %wx%h %x"), "Gray 35x50 300");
}

TEST(UprightJpeg, SetsEveryExifOrientationInTheHeader) {
    test::TempDir dir;
    const std::string plain = dir / "plain.jpg";
    ASSERT_TRUE(test::MagickJpeg(test::MakePicture(16, 16), plain, ""));
    Bytes twice = test::WithExif(test::WithExif(test::ReadBytes(plain), 6, false), 3, true);
    ASSERT_TRUE(SetJpegOrientation(twice, 1));
    Bytes again = twice;
    EXPECT_TRUE(SetJpegOrientation(again, 1));
    EXPECT_EQ(again, twice);
    Save(dir / "o.jpg", twice);
    EXPECT_EQ(Identify(dir / "o.jpg", "%[orientation]"), "TopLeft");
    Bytes none = test::ReadBytes(plain);
    EXPECT_FALSE(SetJpegOrientation(none, 1));
    EXPECT_EQ(none, test::ReadBytes(plain));
}

}  // namespace
}  // namespace fl
