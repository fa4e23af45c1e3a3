// Paper and gradient pictures for the shipped background sets.
#include "tools/bkgen/Painters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fl::bkgen {

namespace {

// A small, fast, reproducible random source.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [0, 1).
    double Unit() { return (Next() >> 8) * (1.0 / 16777216.0); }
    // Uniform in [-1, 1).
    double Signed() { return Unit() * 2.0 - 1.0; }

private:
    uint32_t state_;
};

// Smooth noise in [-1, 1]: random values on a coarse grid, interpolated with an eased
// blend. Cheap enough to sample per pixel.
class ValueNoise {
public:
    ValueNoise(int width, int height, int cell, Random& random)
        : cell_(cell), cols_(width / cell + 2), rows_(height / cell + 2), values_(size_t(cols_) * size_t(rows_)) {
        for (double& v : values_) v = random.Signed();
    }
    double At(int x, int y) const {
        const double fx = double(x) / cell_, fy = double(y) / cell_;
        const int ix = int(fx), iy = int(fy);
        const double tx = Ease(fx - ix), ty = Ease(fy - iy);
        const double top = Lerp(Value(ix, iy), Value(ix + 1, iy), tx);
        const double bottom = Lerp(Value(ix, iy + 1), Value(ix + 1, iy + 1), tx);
        return Lerp(top, bottom, ty);
    }

private:
    static double Ease(double t) { return t * t * (3.0 - 2.0 * t); }
    static double Lerp(double a, double b, double t) { return a + (b - a) * t; }
    double Value(int x, int y) const { return values_[size_t(std::min(y, rows_ - 1)) * size_t(cols_) + size_t(std::min(x, cols_ - 1))]; }

    int cell_, cols_, rows_;
    std::vector<double> values_;
};

uint8_t Clamp(double v) { return uint8_t(std::clamp(v + 0.5, 0.0, 255.0)); }

// Pixels as blue, green, red bytes.
void Put(Image24& image, int x, int y, double r, double g, double b) {
    uint8_t* p = image.Row(y) + 3 * x;
    p[0] = Clamp(b);
    p[1] = Clamp(g);
    p[2] = Clamp(r);
}

}  // namespace

void PaintPaper(Image24& image, uint32_t seed) {
    const int w = image.Width(), h = image.Height();
    Random random(seed);
    const Rgb base{243.0, 236.0, 221.0};
    // Clouds of thicker and thinner pulp at two scales, and the grain of single fibres.
    const ValueNoise clouds(w, h, std::max(8, std::min(w, h) / 6), random);
    const ValueNoise flecks(w, h, 9, random);
    std::vector<float> shade(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            shade[size_t(y) * size_t(w) + size_t(x)] =
                float(clouds.At(x, y) * 6.5 + flecks.At(x, y) * 2.0 + random.Signed() * 2.2);

    // Fibres: thin curved strands, mostly a little darker than the pulp, some lighter.
    const long fibres = long(w) * long(h) / 1800;
    for (long i = 0; i < fibres; ++i) {
        double x = random.Unit() * w, y = random.Unit() * h;
        double angle = random.Unit() * 6.283185307179586;
        const double bend = random.Signed() * 0.006;
        const int steps = 60 + int(random.Unit() * random.Unit() * 420);
        const double strength = random.Unit() < 0.75 ? -(2.5 + random.Unit() * 7.0) : 2.0 + random.Unit() * 4.0;
        for (int s = 0; s < steps; ++s) {
            angle += bend + random.Signed() * 0.02;
            x += std::cos(angle) * 0.5;
            y += std::sin(angle) * 0.5;
            const int ix = int(std::floor(x)), iy = int(std::floor(y));
            if (ix < 0 || iy < 0 || ix + 1 >= w || iy + 1 >= h) break;
            // Spread each step over the four pixels around it, faded towards the strand's ends.
            const double fx = x - ix, fy = y - iy;
            const double taper = std::sin(3.141592653589793 * (s + 0.5) / steps) * 0.5;
            const double weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            const size_t at[4] = {size_t(iy) * size_t(w) + size_t(ix), size_t(iy) * size_t(w) + size_t(ix + 1),
                                  size_t(iy + 1) * size_t(w) + size_t(ix), size_t(iy + 1) * size_t(w) + size_t(ix + 1)};
            for (int k = 0; k < 4; ++k) shade[at[k]] += float(strength * taper * weights[k]);
        }
    }

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double s = shade[size_t(y) * size_t(w) + size_t(x)];
            // Darker pulp turns slightly warmer, as unbleached fibre does.
            Put(image, x, y, base.r + s, base.g + s * 1.05, base.b + s * 1.25);
        }
}

void PaintGradient(Image24& image, Rgb from, Rgb to, double angleDegrees, double glowX, double glowY,
                   uint32_t seed) {
    const int w = image.Width(), h = image.Height();
    Random random(seed);
    const double a = angleDegrees * 3.141592653589793 / 180.0;
    const double dx = std::cos(a), dy = std::sin(a);
    // Projections of the corners give the range that t spans.
    double lo = 1e300, hi = -1e300;
    for (int cx : {0, w})
        for (int cy : {0, h}) {
            lo = std::min(lo, cx * dx + cy * dy);
            hi = std::max(hi, cx * dx + cy * dy);
        }
    const double span = std::max(hi - lo, 1.0);
    const double gx = glowX * w, gy = glowY * h;
    const double sigma = 0.45 * std::max(w, h);
    const double inv = 1.0 / (2.0 * sigma * sigma);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double t = (x * dx + y * dy - lo) / span;
            t = t * t * (3.0 - 2.0 * t);
            const double d2 = (x - gx) * (x - gx) + (y - gy) * (y - gy);
            const double glow = 0.45 * std::exp(-d2 * inv);
            const double dither = random.Signed() * 1.2;
            const double r = from.r + (to.r - from.r) * t, g = from.g + (to.g - from.g) * t,
                         b = from.b + (to.b - from.b) * t;
            Put(image, x, y, r + (255 - r) * glow + dither, g + (255 - g) * glow + dither, b + (255 - b) * glow + dither);
        }
}

}  // namespace fl::bkgen
