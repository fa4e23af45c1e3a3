// Median-cut palette and dithered mapping.
#include "tools/introgen/ColourQuantizer.h"

#include <QImage>

#include <algorithm>
#include <climits>

namespace fl::introgen {

namespace {

// A histogram bucket with its 5-bit colour.
struct Cell {
    // Each channel is a 5-bit level from 0 to 31 taken from the bucket index; count is the number
    // of sampled pixels that fell into the bucket.
    int r, g, b;
    uint64_t count;
};

// A group of histogram cells with the sum of their counts. Range gives the spread of one channel
// (0 red, 1 green, 2 blue), which is 0 for an empty or one-cell box.
struct Box {
    std::vector<Cell> cells;
    uint64_t total = 0;
    int Range(int axis) const {
        int lo = INT_MAX, hi = INT_MIN;
        for (const Cell& c : cells) {
            const int v = axis == 0 ? c.r : axis == 1 ? c.g : c.b;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return cells.empty() ? 0 : hi - lo;
    }
};

// 4 x 4 ordered dither, in steps of a little less than one histogram level.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
// Table values 0..15 become offsets from -4 to 3 after subtracting 8 and halving, which is less
// than the 8 values a bucket spans. For example, 100 at (0,0) becomes 96. The clamp keeps edge
// values in 0..255.
int Dither(int v, int x, int y) { return std::clamp(v + (kBayer[y & 3][x & 3] - 8) / 2, 0, 255); }

}  // namespace

// Counts add up across calls, so every frame sampled before Build feeds one shared histogram. A
// step of 0 or less is treated as 1.
void ColourQuantizer::AddSample(const QImage& image, int step) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    step = std::max(1, step);
    for (int y = 0; y < rgb.height(); y += step) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); x += step) {
            ++counts_[size_t(Bucket(qRed(row[x]), qGreen(row[x]), qBlue(row[x])))];
        }
    }
}

// Starts with one box holding every counted cell and splits it until there are count boxes or no
// box can be split. Each box's weighted mean becomes one palette entry.
std::array<GifColour, 256> ColourQuantizer::Build(int count) {
    count = std::clamp(count, 1, 256);
    Box all;
    for (int i = 0; i < 32768; ++i) {
        if (counts_[size_t(i)] == 0) continue;
        // Unpacks the index in the same bit layout Bucket packs it: red in bits 10-14, green in
        // bits 5-9, blue in bits 0-4.
        all.cells.push_back({(i >> 10) & 31, (i >> 5) & 31, i & 31, counts_[size_t(i)]});
        all.total += counts_[size_t(i)];
    }
    std::vector<Box> boxes;
    // Nothing sampled leaves no boxes. The palette is then all black and every lookup entry is 0.
    if (!all.cells.empty()) boxes.push_back(std::move(all));
    while (int(boxes.size()) < count) {
        // Split the box that is widest, weighted by how much of the picture it holds.
        size_t pick = boxes.size();
        uint64_t best = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].cells.size() < 2) continue;
            const int range = std::max({boxes[i].Range(0), boxes[i].Range(1), boxes[i].Range(2)});
            // For example, a box with range 31 holding 1000 samples scores 32*32*1001 = 1025024,
            // while a box with range 3 holding 100000 scores 16*100001 = 1600016. The narrower but
            // busier box is split first.
            const uint64_t score = uint64_t(range + 1) * uint64_t(range + 1) * (boxes[i].total + 1);
            if (pick == boxes.size() || score > best) {
                pick = i;
                best = score;
            }
        }
        // Every box is down to one cell, so the palette has fewer than count colours.
        if (pick == boxes.size()) break;
        Box& box = boxes[pick];
        const int r = box.Range(0), g = box.Range(1), b = box.Range(2);
        // The box is split along its widest channel; ties prefer red, then green.
        const int axis = (r >= g && r >= b) ? 0 : (g >= b ? 1 : 2);
        std::sort(box.cells.begin(), box.cells.end(), [axis](const Cell& a, const Cell& c) {
            return axis == 0 ? a.r < c.r : axis == 1 ? a.g < c.g : a.b < c.b;
        });
        uint64_t half = 0;
        size_t at = 0;
        while (at + 1 < box.cells.size() && half + box.cells[at].count <= box.total / 2) half += box.cells[at++].count;
        // Keeps at least one cell in the lower box; in the example above, the heavy cell goes
        // alone.
        at = std::max<size_t>(at, 1);
        Box upper;
        upper.cells.assign(box.cells.begin() + long(at), box.cells.end());
        box.cells.resize(at);
        box.total = 0;
        for (const Cell& c : box.cells) box.total += c.count;
        for (const Cell& c : upper.cells) upper.total += c.count;
        boxes.push_back(std::move(upper));
    }

    std::array<GifColour, 256> palette{};
    std::vector<std::array<int, 3>> centres;
    for (size_t i = 0; i < boxes.size(); ++i) {
        uint64_t sr = 0, sg = 0, sb = 0, n = 0;
        for (const Cell& c : boxes[i].cells) {
            // Uses each level's centre, level*8+4 (31 gives 252), weighted by its count.
            sr += uint64_t(c.r * 8 + 4) * c.count;
            sg += uint64_t(c.g * 8 + 4) * c.count;
            sb += uint64_t(c.b * 8 + 4) * c.count;
            n += c.count;
        }
        n = std::max<uint64_t>(n, 1);
        palette[i] = {uint8_t(sr / n), uint8_t(sg / n), uint8_t(sb / n)};
        centres.push_back({palette[i].red, palette[i].green, palette[i].blue});
    }
    // With no palette entries, a single black centre maps every bucket to index 0.
    if (centres.empty()) centres.push_back({0, 0, 0});
    // Finds the nearest palette entry for the centre of each of the 32768 buckets, so Map needs
    // one table read per pixel. Until Build runs, every entry is 0.
    for (int i = 0; i < 32768; ++i) {
        const int r = ((i >> 10) & 31) * 8 + 4, g = ((i >> 5) & 31) * 8 + 4, b = (i & 31) * 8 + 4;
        int bestIndex = 0, bestDistance = INT_MAX;
        for (size_t k = 0; k < centres.size(); ++k) {
            const int dr = r - centres[k][0], dg = g - centres[k][1], db = b - centres[k][2];
            // Green weighs most for the eye, blue least.
            const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (d < bestDistance) {
                bestDistance = d;
                bestIndex = int(k);
            }
        }
        lookup_[size_t(i)] = uint8_t(bestIndex);
    }
    return palette;
}

// The dither offset depends only on the pixel's position, so an unchanged area maps to the same
// indices in every frame. The output is width*height indices, row by row.
std::vector<uint8_t> ColourQuantizer::Map(const QImage& image) const {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<uint8_t> out(size_t(rgb.width()) * size_t(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uint8_t* dst = out.data() + size_t(y) * size_t(rgb.width());
        for (int x = 0; x < rgb.width(); ++x) {
            const int r = Dither(qRed(row[x]), x, y), g = Dither(qGreen(row[x]), x, y),
                      b = Dither(qBlue(row[x]), x, y);
            dst[x] = lookup_[size_t(Bucket(r, g, b))];
        }
    }
    return out;
}

}  // namespace fl::introgen
