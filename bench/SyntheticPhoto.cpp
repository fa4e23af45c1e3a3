// A synthetic photograph for benchmarks.
#include "bench/SyntheticPhoto.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace fl::bench {

namespace {

// One octave of value noise: random values on a lattice of `cell` pixels, smoothly
// interpolated; three channels that share most of their variation, as colours in photos do.
struct Octave {
    // Lattice spacing in pixels. cols and rows hold two points more than width / cell so that the
    // interpolation's gx + 1 and gy + 1 stay inside: for width 3000 and cell 1024, cols is 4 and x
    // 2999 reads points 2 and 3.
    int cell;
    int cols, rows;
    double amplitude;
    std::vector<float> values;  // 3 per lattice point

    Octave(int width, int height, int cellSize, double amp, std::mt19937& rng)
        : cell(cellSize), cols(width / cellSize + 2), rows(height / cellSize + 2), amplitude(amp) {
        std::normal_distribution<float> n(0.0f, 1.0f);
        values.resize(size_t(cols) * size_t(rows) * 3);
        for (size_t i = 0; i < values.size(); i += 3) {
            // Each lattice point draws one shared value plus 0.35 of its own value for each
            // channel, so the three channels move together.
            const float luma = n(rng);
            values[i] = luma + 0.35f * n(rng);
            values[i + 1] = luma + 0.35f * n(rng);
            values[i + 2] = luma + 0.35f * n(rng);
        }
    }
};

// Smoothstep gives 0 at 0, 1 at 1 and 0.5 at 0.5, with zero slope at both ends, so no creases show
// along lattice lines.
double Smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

Image24 MakeSyntheticPhoto(int width, int height, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Octave> octaves;
    // Cells 1024, 512, ..., 2 give ten octaves. The amplitude grows with cell size, about 40 at
    // 1024 and 3 at 2, so coarse shading dominates the picture.
    for (int cell = 1024; cell >= 2; cell /= 2) octaves.emplace_back(width, height, cell, 2.2 * std::pow(cell, 0.42), rng);

    // Objects: discs with hard outlines and their own colour.
    struct Disc { double x, y, r; int b, g, red; };
    std::vector<Disc> discs;
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < 40; ++i) {
        discs.push_back({u(rng) * width, u(rng) * height, (0.02 + 0.12 * u(rng)) * std::min(width, height),
                         int(u(rng) * 160) - 80, int(u(rng) * 160) - 80, int(u(rng) * 160) - 80});
    }
    std::normal_distribution<float> grain(0.0f, 3.5f);

    Image24 image;
    image.Create(width, -height);
    std::vector<double> acc(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        std::fill(acc.begin(), acc.end(), 128.0);
        for (const Octave& o : octaves) {
            const int gy = y / o.cell;
            const double fy = Smooth(double(y % o.cell) / o.cell);
            const float* r0 = o.values.data() + size_t(gy) * size_t(o.cols) * 3;
            const float* r1 = r0 + size_t(o.cols) * 3;
            for (int x = 0; x < width; ++x) {
                const int gx = x / o.cell;
                const double fx = Smooth(double(x % o.cell) / o.cell);
                for (int c = 0; c < 3; ++c) {
                    const size_t a = size_t(gx) * 3 + size_t(c), b = a + 3;
                    const double top = r0[a] + (r0[b] - r0[a]) * fx;
                    const double bottom = r1[a] + (r1[b] - r1[a]) * fx;
                    acc[size_t(x) * 3 + size_t(c)] += o.amplitude * (top + (bottom - top) * fy);
                }
            }
        }
        for (const Disc& d : discs) {
            const double dy = y - d.y;
            // Rows outside the disc are skipped. half is the half-width of the disc's chord at
            // this row, clipped to the image.
            if (std::abs(dy) >= d.r) continue;
            const double half = std::sqrt(d.r * d.r - dy * dy);
            const int x0 = std::max(0, int(d.x - half)), x1 = std::min(width, int(d.x + half));
            for (int x = x0; x < x1; ++x) {
                acc[size_t(x) * 3] += d.b;
                acc[size_t(x) * 3 + 1] += d.g;
                acc[size_t(x) * 3 + 2] += d.red;
            }
        }
        uint8_t* row = image.Row(y);
        // Grain is drawn for each byte and the sum is clamped, so bright discs saturate at 255
        // instead of wrapping.
        for (size_t i = 0; i < acc.size(); ++i) row[i] = uint8_t(std::clamp(acc[i] + grain(rng), 0.0, 255.0));
    }
    return image;
}

}  // namespace fl::bench
