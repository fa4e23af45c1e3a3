// Size rules and resamplers; the fast resamplers against plain per-pixel versions of the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "imaging/Dib.h"
#include "imaging/Image24.h"
#include "imaging/Resample.h"
#include "tests/imaging/ImagingTestUtil.h"

namespace fl {
namespace {

TEST(SizeRules, FitInsideAndFillOutsideFollowTheIntegerRules) {
    struct Case { int a, b, w, h; Size fit; };
    const Case fit[] = {
        {100, 100, 400, 200, {100, 50}}, {100, 100, 200, 400, {50, 100}}, {10, 10, 1, 1000, {1, 10}},
        {10, 10, 1000, 1, {10, 1}},      {300, 100, 400, 200, {200, 100}}, {100, 300, 200, 400, {100, 200}},
        {512, 512, 4000, 3000, {512, 384}}, {120, 120, 7, 5, {120, 85}},   {50, 50, 0, 10, {1, 1}},
        {65535, 65535, 65535, 3, {65535, 3}},  // products beyond 32 bits
    };
    for (const Case& c : fit) EXPECT_EQ(FitInside(c.a, c.b, c.w, c.h), c.fit) << c.w << "x" << c.h;
    const Case fill[] = {
        {100, 100, 50, 200, {100, 400}}, {100, 100, 60, 40, {150, 100}}, {100, 100, 100, 100, {100, 100}},
        {100, 100, 0, 5, {100, 100}},
    };
    for (const Case& c : fill) EXPECT_EQ(FillOutside(c.a, c.b, c.w, c.h), c.fit) << c.w << "x" << c.h;
}

// The rules as written, one destination pixel at a time.
void ShrinkFixedReference(PixelBuffer& dst, const Rect& d, const PixelBuffer& src, const Rect& s) {
    // Steps are source pixels per destination pixel with 10 fractional bits, truncated: shrinking
    // 97 columns to 40 gives (97 << 10) / 40 = 99328 / 40 = 2483, so the cells cover 40 * 2483 =
    // 99320 and end just short of the crop edge.
    const int64_t stepX = (int64_t(s.Width()) << 10) / d.Width();
    const int64_t stepY = (int64_t(s.Height()) << 10) / d.Height();
    for (int j = 0; j < d.Height(); ++j) {
        const int64_t y0 = (int64_t(s.top) << 10) + j * stepY, y1 = y0 + stepY;
        for (int i = 0; i < d.Width(); ++i) {
            const int64_t x0 = (int64_t(s.left) << 10) + i * stepX, x1 = x0 + stepX;
            uint64_t sum[3] = {0, 0, 0}, total = 0;
            // The cell's end is rounded up to whole pixels and clamped to the buffer, so a partly
            // covered last pixel still counts.
            const int64_t lastY = std::min<int64_t>((y1 + 1023) >> 10, src.Height());
            const int64_t lastX = std::min<int64_t>((x1 + 1023) >> 10, src.Width());
            for (int64_t cy = y0 >> 10; cy < lastY; ++cy) {
                // hy is how far source row cy overlaps [y0, y1), in 1/1024 of a pixel.
                const int64_t hy = std::min(y1, (cy + 1) << 10) - std::max(y0, cy << 10);
                for (int64_t cx = x0 >> 10; cx < lastX; ++cx) {
                    const int64_t hx = std::min(x1, (cx + 1) << 10) - std::max(x0, cx << 10);
                    // Each overlap loses its 5 low bits, so a slice thinner than 32/1024 of a
                    // pixel weighs nothing. Enlarging one pixel to 40 columns gives a step of 1024
                    // / 40 = 25, so every weight is 0.
                    const uint64_t w = uint64_t(hy >> 5) * uint64_t(hx >> 5);
                    for (int c = 0; c < 3; ++c) sum[c] += w * src.Row(int(cy))[3 * cx + c];
                    total += w;
                }
            }
            // When every weight is zero the destination pixel is skipped and keeps whatever it
            // held before.
            if (total == 0) continue;
            // Integer division truncates: black and white halves each weigh 32 * 32 = 1024, and
            // 255 * 1024 / 2048 = 127.5 gives 127.
            for (int c = 0; c < 3; ++c) dst.Row(d.top + j)[3 * (d.left + i) + c] = uint8_t(sum[c] / total);
        }
    }
}

// This is the same area rule in doubles, with exact overlaps, reads limited to the crop, and
// rounding half up clamped at 255.
void ShrinkAreaReference(PixelBuffer& dst, const Rect& d, const PixelBuffer& src, const Rect& s) {
    const double stepX = double(s.Width()) / d.Width(), stepY = double(s.Height()) / d.Height();
    for (int j = 0; j < d.Height(); ++j) {
        const double y0 = s.top + j * stepY, y1 = y0 + stepY;
        for (int i = 0; i < d.Width(); ++i) {
            const double x0 = s.left + i * stepX, x1 = x0 + stepX;
            double sum[3] = {0, 0, 0}, total = 0;
            for (int cy = int(y0); cy < std::min(int(std::ceil(y1)), s.bottom); ++cy) {
                const double hy = std::min(y1, cy + 1.0) - std::max(y0, double(cy));
                for (int cx = int(x0); cx < std::min(int(std::ceil(x1)), s.right); ++cx) {
                    const double w = hy * (std::min(x1, cx + 1.0) - std::max(x0, double(cx)));
                    for (int c = 0; c < 3; ++c) sum[c] += w * src.Row(cy)[3 * cx + c];
                    total += w;
                }
            }
            for (int c = 0; c < 3; ++c)
                dst.Row(d.top + j)[3 * (d.left + i) + c] = uint8_t(std::min(255.0, sum[c] / total + 0.5));
        }
    }
}

// Destination index i maps to source i * s / d from the crop's top-left, with no half-pixel
// centring. Here i runs over rows and j over columns.
void EnlargeBilinearReference(PixelBuffer& dst, const Rect& d, const PixelBuffer& src, const Rect& s) {
    for (int i = 0; i < d.Height(); ++i) {
        const double y = i / (double(d.Height()) / s.Height()) + s.top;
        const int y0 = int(y);
        const double fy = y - y0;
        // At the crop's last row the lower neighbour is the row itself, so the crop's edge repeats
        // and nothing outside it is read.
        const int oy = y0 + 1 < s.bottom ? 1 : 0;
        for (int j = 0; j < d.Width(); ++j) {
            const double x = j / (double(d.Width()) / s.Width()) + s.left;
            const int x0 = int(x);
            const double fx = x - x0;
            const int ox = x0 + 1 < s.right ? 1 : 0;
            for (int c = 0; c < 3; ++c) {
                auto p = [&](int xx, int yy) { return double(src.Row(yy)[3 * xx + c]); };
                // The weights sum to 1, so v is at most 255.5 and truncation rounds half up
                // without overflowing a byte.
                const double v = ((1 - fx) * p(x0, y0) + fx * p(x0 + ox, y0)) * (1 - fy) +
                                 ((1 - fx) * p(x0, y0 + oy) + fx * p(x0 + ox, y0 + oy)) * fy + 0.5;
                dst.Row(d.top + i)[3 * (d.left + j) + c] = uint8_t(v);
            }
        }
    }
}

using Resampler = bool (*)(PixelBuffer&, const Rect&, const PixelBuffer&, const Rect&);
using Reference = void (*)(PixelBuffer&, const Rect&, const PixelBuffer&, const Rect&);

// A Job maps the src rectangle of the 97x61 picture onto the dst rectangle of the destination
// bitmap.
struct Job { Rect src; Rect dst; };

// Whole images, crops, odd ratios, large reductions, enlargements (where ShrinkFixed's 5-bit
// weights vanish) and sub-rectangles of the destination.
std::vector<Job> Jobs() {
    // The fixed cases include a one-pixel source enlarged to 40x25, where ShrinkFixed's weights
    // are all zero. They also include a 2-pixel-wide strip, a crop touching the right edge, and
    // destinations offset from the origin.
    std::vector<Job> jobs = {
        {{0, 0, 97, 61}, {0, 0, 40, 25}},   {{0, 0, 97, 61}, {0, 0, 1, 1}},    {{5, 7, 90, 60}, {3, 2, 33, 19}},
        {{0, 0, 97, 61}, {0, 0, 96, 60}},   {{10, 10, 13, 12}, {0, 0, 40, 23}}, {{0, 0, 97, 61}, {0, 0, 97, 61}},
        {{0, 0, 2, 61}, {1, 1, 39, 24}},    {{1, 1, 2, 2}, {0, 0, 40, 25}},    {{60, 0, 97, 61}, {0, 5, 7, 25}},
    };
    // A fixed seed makes the random jobs the same on every run and on each of the four calls per
    // check.
    std::mt19937 rng(7);
    for (int k = 0; k < 30; ++k) {
        auto span = [&](int n) {
            // The span is sorted and its end made exclusive, so it is never empty and stays within
            // [0, n).
            int a = int(rng() % unsigned(n)), b = int(rng() % unsigned(n));
            if (a > b) std::swap(a, b);
            return std::pair<int, int>(a, b + 1);
        };
        auto [sx0, sx1] = span(97);
        auto [sy0, sy1] = span(61);
        auto [dx0, dx1] = span(40);
        auto [dy0, dy1] = span(25);
        // Random jobs may shrink one axis and enlarge the other, so each resampler also meets
        // ratios outside its name.
        jobs.push_back({{sx0, sy0, sx1, sy1}, {dx0, dy0, dx1, dy1}});
    }
    return jobs;
}

// tolerance bounds the largest byte difference in any one job, and allowedMismatch bounds the
// fraction of unequal bytes over all jobs.
void CheckAgainstReference(Resampler fast, Reference slow, int tolerance, double allowedMismatch) {
    size_t mismatches = 0, total = 0;
    // Both row orders are tried for source and destination. The references go through Row(), so a
    // resampler tied to one row order would differ from them.
    for (bool srcUp : {false, true}) {
        for (bool dstUp : {false, true}) {
            const Image24 src = test::MakePicture(97, 61, srcUp, 3);
            for (const Job& job : Jobs()) {
                SCOPED_TRACE(::testing::Message() << "src " << job.src.left << "," << job.src.top << ","
                                                  << job.src.right << "," << job.src.bottom << " dst "
                                                  << job.dst.left << "," << job.dst.top << ","
                                                  << job.dst.right << "," << job.dst.bottom);
                CDib a, b;
                // The bitmap is larger than any destination rectangle, and the sign of the height
                // picks its row order.
                ASSERT_TRUE(a.Create(100, dstUp ? 64 : -64, 24));
                ASSERT_TRUE(b.Create(100, dstUp ? 64 : -64, 24));
                // Bytes outside the destination rectangle, and cells ShrinkFixedReference skips,
                // must still be 9 in the fast result.
                std::fill(a.Bits(), a.Bits() + a.ImageBytes(), 9);  // pixels left alone stay 9
                std::fill(b.Bits(), b.Bits() + b.ImageBytes(), 9);
                ASSERT_TRUE(fast(a, job.dst, src, job.src));
                slow(b, job.dst, src, job.src);
                // ASSERT stops at the first job over the tolerance, so the trace above names that
                // job.
                ASSERT_LE(test::MaxDifference(a, b), tolerance);
                for (size_t i = 0; i < a.ImageBytes(); ++i) mismatches += a.Bits()[i] != b.Bits()[i];
                total += a.ImageBytes();
            }
        }
    }
    EXPECT_LE(double(mismatches), allowedMismatch * double(total));
}

TEST(Resample, ShrinkFixedEqualsTheCellByCellRuleExactly) {
    CheckAgainstReference(ShrinkFixed, ShrinkFixedReference, 0, 0);
}

// Float overlaps can land a .5 tie on either side, so one level of difference is allowed in at
// most 0.1% of bytes.
TEST(Resample, ShrinkAreaMatchesTheRuleUpToFloatingPointTies) {
    CheckAgainstReference(ShrinkArea, ShrinkAreaReference, 1, 0.001);
}

TEST(Resample, EnlargeBilinearEqualsTheRuleExactly) {
    CheckAgainstReference(EnlargeBilinear, EnlargeBilinearReference, 0, 0);
}

TEST(Resample, SmallCasesWorkedByHand) {
    Image24 src;
    ASSERT_TRUE(src.Create(2, 1));  // black, white
    std::fill(src.Row(0) + 3, src.Row(0) + 6, 255);
    Image24 one;
    ASSERT_TRUE(one.Create(1, 1));
    ASSERT_TRUE(ShrinkFixed(one, {0, 0, 1, 1}, src, {0, 0, 2, 1}));
    // Both channels come out 127 because ShrinkFixed truncates the 127.5 average.
    EXPECT_EQ(one.Row(0)[0], 127);
    EXPECT_EQ(one.Row(0)[2], 127);
    ASSERT_TRUE(ShrinkArea(one, {0, 0, 1, 1}, src, {0, 0, 2, 1}));
    EXPECT_EQ(one.Row(0)[1], 128);  // 127.5 rounded

    Image24 four;
    // A negative height gives the other row order.
    ASSERT_TRUE(four.Create(4, -1));
    ASSERT_TRUE(EnlargeBilinear(four, {0, 0, 4, 1}, src, {0, 0, 2, 1}));
    // Four columns from two give x = 0, 0.5, 1, 1.5. At x = 0.5 the value is 127.5 + 0.5, which
    // gives 128, and from x = 1 on the neighbour is the edge pixel itself.
    const int expected[4] = {0, 128, 255, 255};  // the last source column repeats at the edge
    for (int x = 0; x < 4; ++x) EXPECT_EQ(four.Row(0)[3 * x], expected[x]) << x;

    // Enlarging the left pixel of a crop does not bleed in the pixel beside the crop.
    ASSERT_TRUE(EnlargeBilinear(four, {0, 0, 4, 1}, src, {0, 0, 1, 1}));
    // With a one-pixel crop the neighbour offset is always 0, so every column is the black pixel.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(four.Row(0)[3 * x], 0) << x;
}

TEST(Resample, RefusesBadBitmapsAndRectanglesWithoutTouchingTheDestination) {
    Image24 src = test::MakePicture(10, 10);
    CDib grey;
    ASSERT_TRUE(grey.Create(10, 10, 8));
    Image24 dst;
    ASSERT_TRUE(dst.Create(5, 5));
    const Rect whole{0, 0, 10, 10}, half{0, 0, 5, 5};
    for (Resampler r : {ShrinkFixed, ShrinkArea, EnlargeBilinear}) {
        // The calls cover an 8-bit destination, an 8-bit source, rectangles past either bitmap, a
        // negative left edge, and empty rectangles.
        EXPECT_FALSE(r(grey, half, src, whole));
        EXPECT_FALSE(r(dst, half, grey, whole));
        EXPECT_FALSE(r(dst, {0, 0, 6, 5}, src, whole));
        EXPECT_FALSE(r(dst, {-1, 0, 4, 5}, src, whole));
        EXPECT_FALSE(r(dst, half, src, {0, 0, 11, 10}));
        EXPECT_FALSE(r(dst, half, src, {3, 3, 3, 8}));
        EXPECT_FALSE(r(dst, {2, 2, 2, 2}, src, whole));
    }
    // Create left the 5x5 destination at zero; 15 bytes is five pixels of three channels.
    for (int y = 0; y < 5; ++y)
        for (int i = 0; i < 15; ++i) EXPECT_EQ(dst.Row(y)[i], 0);
}

}  // namespace
}  // namespace fl
