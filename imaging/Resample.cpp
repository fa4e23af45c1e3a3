// Aspect-ratio size rules and the three resamplers.
//
// The box filters are computed separably: a destination pixel's weight for source cell
// (x, y) is wx(x) * wy(y), so its sum is the sum over rows of wy times the row's wx-weighted
// sum. In integers this gives exactly the cell-by-cell result, and each source row's
// horizontal sums are shared by every destination row that touches it.
#include "imaging/Resample.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fl {

namespace {

int ClampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

bool IsInside(const Rect& r, const PixelBuffer& b) {
    return !r.IsEmpty() && r.left >= 0 && r.top >= 0 && r.right <= b.Width() &&
           r.bottom <= b.Height();
}

bool CanResample(const PixelBuffer& dst, const Rect& d, const PixelBuffer& src, const Rect& s) {
    return dst.BitsPerPixel() == 24 && src.BitsPerPixel() == 24 && IsInside(d, dst) &&
           IsInside(s, src);
}

// For each destination index along one axis: the source cells it covers and their weights.
template <typename Weight>
struct Spans {
    std::vector<int> first;        // first source cell
    std::vector<uint32_t> offset;  // start of this index's weights in `weights`
    std::vector<uint32_t> count;
    std::vector<Weight> weights;
    std::vector<Weight> total;

    void Add(int cell, Weight w) {
        if (count.back() == 0) first.back() = cell;
        weights.push_back(w);
        ++count.back();
        total.back() += w;
    }
    void Begin() {
        first.push_back(0);
        offset.push_back(static_cast<uint32_t>(weights.size()));
        count.push_back(0);
        total.push_back(Weight{});
    }
};

// Fixed point: positions in 1/1024 source pixel, a cell's weight its coverage >> 5 (0..32).
Spans<uint32_t> FixedSpans(int s0, int s1, int n) {
    Spans<uint32_t> spans;
    const int64_t step = (int64_t{s1 - s0} << 10) / n;
    for (int d = 0; d < n; ++d) {
        spans.Begin();
        const int64_t a = (int64_t{s0} << 10) + d * step;
        const int64_t b = a + step;
        const int last = static_cast<int>(std::min<int64_t>((b + 1023) >> 10, s1));
        for (int c = static_cast<int>(a >> 10); c < last; ++c) {
            const int64_t covered =
                std::min(b, int64_t{c + 1} << 10) - std::max(a, int64_t{c} << 10);
            const uint32_t w = static_cast<uint32_t>(std::max<int64_t>(covered, 0) >> 5);
            if (w) spans.Add(c, w);
        }
    }
    return spans;
}

// Floating point: positions in source pixels, a cell's weight its coverage.
Spans<double> AreaSpans(int s0, int s1, int n) {
    Spans<double> spans;
    const double step = double(s1 - s0) / n;
    for (int d = 0; d < n; ++d) {
        spans.Begin();
        const double a = s0 + d * step;
        const double b = a + step;
        const int last = std::min(static_cast<int>(std::ceil(b)), s1);
        for (int c = static_cast<int>(a); c < last; ++c) {
            const double w = std::min(b, double(c + 1)) - std::max(a, double(c));
            if (w > 0) spans.Add(c, w);
        }
    }
    return spans;
}

// The horizontal weights with the same number of taps for every destination column (the
// largest span; shorter spans padded with weight 0 on a pixel they already read), so that the
// inner loop has a fixed length and no unpredictable branches.
template <typename Weight>
struct Taps {
    int count = 0;
    std::vector<uint32_t> offset;  // byte offset of the tap's source pixel in the row
    std::vector<Weight> weight;

    explicit Taps(const Spans<Weight>& xs) {
        for (uint32_t c : xs.count) count = std::max(count, int(c));
        count = std::max(count, 1);
        const size_t n = xs.first.size();
        offset.resize(n * size_t(count));
        weight.resize(n * size_t(count));
        for (size_t d = 0; d < n; ++d) {
            const uint32_t have = xs.count[d];
            for (uint32_t k = 0; k < uint32_t(count); ++k) {
                const uint32_t cell = uint32_t(xs.first[d]) + (k < have ? k : (have ? have - 1 : 0));
                offset[d * size_t(count) + k] = 3 * cell;
                weight[d * size_t(count) + k] = k < have ? xs.weights[xs.offset[d] + k] : Weight{};
            }
        }
    }
};

// Weighted sums of one source row for every destination column, three channels each.
template <int kTaps, typename Sum, typename Weight>
void TapSums(const uint8_t* row, const Taps<Weight>& taps, size_t n, Sum* out) {
    const int count = kTaps > 0 ? kTaps : taps.count;
    const uint32_t* off = taps.offset.data();
    const Weight* w = taps.weight.data();
    for (size_t d = 0; d < n; ++d, off += count, w += count) {
        Sum b = 0, g = 0, r = 0;
        for (int k = 0; k < count; ++k) {
            const uint8_t* p = row + off[k];
            b += Sum(w[k]) * p[0];
            g += Sum(w[k]) * p[1];
            r += Sum(w[k]) * p[2];
        }
        out[3 * d] = b;
        out[3 * d + 1] = g;
        out[3 * d + 2] = r;
    }
}

template <typename Sum, typename Weight>
void HorizontalSums(const uint8_t* row, const Taps<Weight>& taps, size_t n, Sum* out) {
    switch (taps.count) {
        case 1: return TapSums<1>(row, taps, n, out);
        case 2: return TapSums<2>(row, taps, n, out);
        case 3: return TapSums<3>(row, taps, n, out);
        case 4: return TapSums<4>(row, taps, n, out);
        case 5: return TapSums<5>(row, taps, n, out);
        default: return TapSums<0>(row, taps, n, out);
    }
}

// Drives a separable box filter: for each destination row, accumulates the weighted
// horizontal sums of its source rows and hands the totals to `store`.
template <typename Sum, typename Acc, typename Weight, typename Store>
void BoxFilter(PixelBuffer& dst, const Rect& dr, const PixelBuffer& src, const Spans<Weight>& xs,
               const Spans<Weight>& ys, Store store) {
    const Taps<Weight> taps(xs);
    const size_t columns = size_t(dr.Width());
    const size_t n = 3 * columns;
    std::vector<Sum> cache(n);
    std::vector<Sum> sums(n);
    std::vector<Acc> acc(n);
    int cachedRow = -1;
    for (int j = 0; j < dr.Height(); ++j) {
        std::fill(acc.begin(), acc.end(), Acc{});
        const Weight* wy = ys.weights.data() + ys.offset[size_t(j)];
        for (uint32_t k = 0; k < ys.count[size_t(j)]; ++k) {
            const int sy = ys.first[size_t(j)] + int(k);
            const Sum* h;
            if (sy == cachedRow) {
                h = cache.data();
            } else if (k + 1 == ys.count[size_t(j)]) {
                // The last row of this span is usually the first of the next: keep it.
                HorizontalSums(src.Row(sy), taps, columns, cache.data());
                cachedRow = sy;
                h = cache.data();
            } else {
                HorizontalSums(src.Row(sy), taps, columns, sums.data());
                h = sums.data();
            }
            const Acc w = Acc(wy[k]);
            for (size_t i = 0; i < n; ++i) acc[i] += w * Acc(h[i]);
        }
        store(dst.Row(dr.top + j) + 3 * size_t(dr.left), acc.data(), ys.total[size_t(j)]);
    }
}

}  // namespace

Size FitInside(int maxW, int maxH, int w, int h) {
    if (w <= 0 || h <= 0) return {1, 1};
    int64_t W, H;
    if (h < w) {
        H = int64_t{maxW} * h / w;
        if (maxH < H) {
            W = int64_t{maxH} * w / h;
            H = maxH;
        } else {
            W = maxW;
        }
    } else {
        W = int64_t{maxH} * w / h;
        if (maxW < W) {
            H = int64_t{maxW} * h / w;
            W = maxW;
        } else {
            H = maxH;
        }
    }
    return {std::max(1, ClampToInt(W)), std::max(1, ClampToInt(H))};
}

Size FillOutside(int minW, int minH, int w, int h) {
    if (w <= 0 || h <= 0) return {minW, minH};
    if (w < h) return {minW, ClampToInt(int64_t{minW} * h / w)};
    return {ClampToInt(int64_t{minH} * w / h), minH};
}

bool ShrinkFixed(PixelBuffer& dst, const Rect& dr, const PixelBuffer& src, const Rect& sr) {
    if (!CanResample(dst, dr, src, sr)) return false;
    const Spans<uint32_t> xs = FixedSpans(sr.left, sr.right, dr.Width());
    const Spans<uint32_t> ys = FixedSpans(sr.top, sr.bottom, dr.Height());
    // value = sum / (wy total * wx total), truncated. Multiplying by a double reciprocal is
    // exact here: the quotient is at most 255 and its fraction is either 0 or at least
    // 1/divisor, so adding half of 1/divisor keeps the floor, and the rounding error of the
    // product (below 2^-43) stays under that margin while the divisor is below 2^40.
    std::vector<double> invX(xs.total.size());
    uint32_t maxTotalX = 0;
    for (size_t i = 0; i < invX.size(); ++i) {
        invX[i] = xs.total[i] ? 1.0 / xs.total[i] : 0.0;
        maxTotalX = std::max(maxTotalX, xs.total[i]);
    }
    const int width = dr.Width();
    auto store = [&](uint8_t* out, const auto* acc, uint32_t totalY) {
        if (totalY == 0) return;
        if (uint64_t{totalY} * maxTotalX < (uint64_t{1} << 40)) {
            const double invY = 1.0 / totalY;
            for (int i = 0; i < width; ++i) {
                if (xs.total[size_t(i)] == 0) continue;
                const double inv = invY * invX[size_t(i)];
                for (int c = 0; c < 3; ++c)
                    out[3 * i + c] = static_cast<uint8_t>((double(acc[3 * i + c]) + 0.5) * inv);
            }
            return;
        }
        for (int i = 0; i < width; ++i) {
            const uint64_t total = uint64_t{totalY} * xs.total[size_t(i)];
            if (total == 0) continue;
            for (int c = 0; c < 3; ++c) out[3 * i + c] = static_cast<uint8_t>(acc[3 * i + c] / total);
        }
    };
    // Sums fit 32 bits unless a destination pixel covers thousands of source pixels.
    uint32_t maxTotalY = 0;
    for (uint32_t t : ys.total) maxTotalY = std::max(maxTotalY, t);
    if (uint64_t{maxTotalY} * maxTotalX * 255 < (uint64_t{1} << 32)) {
        BoxFilter<uint32_t, uint32_t>(dst, dr, src, xs, ys, store);
    } else {
        BoxFilter<uint32_t, uint64_t>(dst, dr, src, xs, ys, store);
    }
    return true;
}

bool ShrinkArea(PixelBuffer& dst, const Rect& dr, const PixelBuffer& src, const Rect& sr) {
    if (!CanResample(dst, dr, src, sr)) return false;
    const Spans<double> xs = AreaSpans(sr.left, sr.right, dr.Width());
    const Spans<double> ys = AreaSpans(sr.top, sr.bottom, dr.Height());
    const int width = dr.Width();
    BoxFilter<double, double>(dst, dr, src, xs, ys, [&](uint8_t* out, const double* acc, double totalY) {
        for (int i = 0; i < width; ++i) {
            const double total = totalY * xs.total[size_t(i)];
            if (total <= 0) continue;
            for (int c = 0; c < 3; ++c)
                out[3 * i + c] = static_cast<uint8_t>(std::min(255.0, acc[3 * i + c] / total + 0.5));
        }
    });
    return true;
}

bool EnlargeBilinear(PixelBuffer& dst, const Rect& dr, const PixelBuffer& src, const Rect& sr) {
    if (!CanResample(dst, dr, src, sr)) return false;
    const int dw = dr.Width(), dh = dr.Height();
    const double ratioX = double(dw) / sr.Width();
    const double ratioY = double(dh) / sr.Height();
    const size_t n = static_cast<size_t>(dw);
    std::vector<int> x0(n), dx(n);
    std::vector<double> fx(n);
    for (int j = 0; j < dw; ++j) {
        const double x = j / ratioX + sr.left;
        x0[size_t(j)] = std::min(static_cast<int>(x), sr.right - 1);
        fx[size_t(j)] = x - x0[size_t(j)];
        dx[size_t(j)] = x0[size_t(j)] + 1 < sr.right ? 3 : 0;
    }
    for (int i = 0; i < dh; ++i) {
        const double y = i / ratioY + sr.top;
        const int y0 = std::min(static_cast<int>(y), sr.bottom - 1);
        const double fy = y - y0;
        const uint8_t* row0 = src.Row(y0);
        const uint8_t* row1 = src.Row(y0 + 1 < sr.bottom ? y0 + 1 : y0);
        uint8_t* out = dst.Row(dr.top + i) + 3 * size_t(dr.left);
        for (int j = 0; j < dw; ++j) {
            const size_t o = 3 * size_t(x0[size_t(j)]);
            const size_t o1 = o + size_t(dx[size_t(j)]);
            const double f = fx[size_t(j)];
            for (int c = 0; c < 3; ++c) {
                const double v = ((1 - f) * row0[o + c] + f * row0[o1 + c]) * (1 - fy) +
                                 ((1 - f) * row1[o + c] + f * row1[o1 + c]) * fy + 0.5;
                out[3 * j + c] = static_cast<uint8_t>(v);
            }
        }
    }
    return true;
}

}  // namespace fl
