// Quarter-turn and free-angle blits of photo pixels.
#include "editor/RotateBlit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "editor/EditorGeometry.h"

namespace fl {

namespace {

// The interpolation table: entry (d + 255) * 256 + f holds trunc(d * f / 256).
const std::vector<int16_t>& LerpTable() {
    // This is a function-local static, so the table is built once, on first use, even when several
    // threads call it first.
    static const std::vector<int16_t> table = [] {
        std::vector<int16_t> t(511 * 256);
        for (int d = -255; d <= 255; ++d)
            for (int f = 0; f < 256; ++f) t[size_t((d + 255) * 256 + f)] = static_cast<int16_t>(d * f / 256);
        return t;
    }();
    return table;
}

bool Usable(const PixelBuffer& target, const Rect& d, const PixelBuffer& src) {
    return target.BitsPerPixel() == 24 && src.BitsPerPixel() == 24 && !d.IsEmpty() &&
           int64_t{d.right} - d.left == src.Width() && int64_t{d.bottom} - d.top == src.Height();
}

inline void Copy3(uint8_t* to, const uint8_t* from) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// Row pointers of a bitmap, so the inner loops do not go through the virtual Row().
std::vector<const uint8_t*> RowsOf(const PixelBuffer& b) {
    std::vector<const uint8_t*> rows(size_t(b.Height()));
    for (int i = 0; i < b.Height(); ++i) rows[size_t(i)] = b.Row(i);
    return rows;
}

inline uint8_t Limit(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

// d must lie within -255..255 and f within 0..255, or the index falls outside the table.
int LerpStep(int d, int f) { return LerpTable()[size_t((d + 255) * 256 + f)]; }

bool BlitTurned(PixelBuffer& target, const Rect& d, const PixelBuffer& src, int degrees) {
    const int a = NormaliseAngle(degrees);
    // Multiples of 90 go to the exact pixel moves; every other angle is resampled.
    if (a % 90 == 0) return BlitQuarterTurn(target, d, src, a);
    return BlitFreeAngle(target, d, src, a);
}

bool BlitQuarterTurn(PixelBuffer& target, const Rect& d, const PixelBuffer& src, int degrees) {
    if (!Usable(target, d, src)) return false;
    const int a = NormaliseAngle(degrees);
    if (a % 90 != 0) return false;
    const int sw = src.Width(), sh = src.Height();
    const Point c = CentreOf(d);
    // The block covered on the target: d itself, or d with width and height swapped.
    const bool swapped = a == 90 || a == 270;
    // For 90 and 270 the block keeps d's centre but swaps its sides. With centre (60, 40) and a
    // 100 x 40 source, the block starts at (40, -10) and is 40 wide and 100 high; the part above
    // row 0 is clipped away below.
    const int64_t left0 = swapped ? int64_t{c.x} - sh / 2 : d.left;
    const int64_t top0 = swapped ? int64_t{c.y} - sw / 2 : d.top;
    const int64_t bw = swapped ? sh : sw, bh = swapped ? sw : sh;
    // Only the part of the block inside the target is visited, so bi and j - left0 stay offsets
    // inside the block.
    const int64_t x0 = std::max<int64_t>(left0, 0), x1 = std::min<int64_t>(left0 + bw, target.Width());
    const int64_t y0 = std::max<int64_t>(top0, 0), y1 = std::min<int64_t>(top0 + bh, target.Height());
    const std::vector<const uint8_t*> rows = RowsOf(src);
    for (int64_t i = y0; i < y1; ++i) {
        uint8_t* out = target.Row(int(i));
        const int64_t bi = i - top0;  // row inside the block
        // The switch takes the normalised angle to be 0, 90, 180 or 270, with 270 as the default
        // branch.
        switch (a) {
            case 0: {
                const uint8_t* in = rows[size_t(bi)];
                std::copy(in + 3 * (x0 - left0), in + 3 * (x1 - left0), out + 3 * x0);
                break;
            }
            case 180: {
                const uint8_t* in = rows[size_t(sh - 1 - bi)];
                for (int64_t j = x0; j < x1; ++j) Copy3(out + 3 * j, in + 3 * (sw - 1 - (j - left0)));
                break;
            }
            case 90:
                // Column j of the block takes source row sh-1-(j-left0), column bi.
                for (int64_t j = x0; j < x1; ++j) Copy3(out + 3 * j, rows[size_t(sh - 1 - (j - left0))] + 3 * bi);
                break;
            default:  // 270
                // Column j of the block takes source row j-left0 and column sw-1-bi.
                for (int64_t j = x0; j < x1; ++j) Copy3(out + 3 * j, rows[size_t(j - left0)] + 3 * (sw - 1 - bi));
                break;
        }
    }
    return true;
}

bool BlitFreeAngle(PixelBuffer& target, const Rect& d, const PixelBuffer& src, int degrees) {
    if (!Usable(target, d, src)) return false;
    const Rect r = TurnedRect(d, degrees);
    const Point c = CentreOf(d);
    const int sw = src.Width(), sh = src.Height();
    const int64_t sx = sw / 2, sy = sh / 2;
    // The angle is negated because each target pixel is mapped back into the source, which is the
    // inverse of the turn.
    const double b = -NormaliseAngle(degrees) * kRadiansPerDegree;
    // Cos and sin are scaled by 1024 and truncated, so the positions below are in 1/1024 pixel
    // about the source centre (sw/2, sh/2).
    const int64_t C = static_cast<int64_t>(std::cos(b) * 1024);
    const int64_t Sn = static_cast<int64_t>(std::sin(b) * 1024);
    const std::vector<int16_t>& lerp = LerpTable();
    auto T = [&lerp](int dv, int f) { return int(lerp[size_t((dv + 255) * 256 + f)]); };
    const std::vector<const uint8_t*> rows = RowsOf(src);

    // Both ends of the bounding box are included.
    const int64_t x0 = std::max<int64_t>(r.left, 0), x1 = std::min<int64_t>(int64_t{r.right} + 1, target.Width());
    const int64_t y0 = std::max<int64_t>(r.top, 0), y1 = std::min<int64_t>(int64_t{r.bottom} + 1, target.Height());
    for (int64_t j = y0; j < y1; ++j) {
        uint8_t* out = target.Row(int(j));
        const int64_t dy = j - c.y;
        for (int64_t i = x0; i < x1; ++i) {
            const int64_t dx = i - c.x;
            const int64_t X = sx * 1024 + C * dx - Sn * dy;
            const int64_t Y = sy * 1024 + Sn * dx + C * dy;
            // Positions left of or above the source are skipped before the shift, and those target
            // pixels keep their old values.
            if (X < 0 || Y < 0) continue;
            const int64_t x = X >> 10, y = Y >> 10;
            uint8_t* o = out + 3 * i;
            if (x < sw - 1 && y < sh - 1) {
                // The 10-bit fraction is cut to 8 bits to index the table. For example, X = 5 *
                // 1024 + 512 gives x = 5 and fx = 128, half-way to the next column.
                const int fx = int((X & 1023) >> 2), fy = int((Y & 1023) >> 2);
                const uint8_t* p00 = rows[size_t(y)] + 3 * x;
                const uint8_t* p01 = rows[size_t(y + 1)] + 3 * x;
                const uint8_t* p10 = p00 + 3;
                const uint8_t* p11 = p01 + 3;
                for (int k = 0; k < 3; ++k) {
                    // Byte differences lie within -255..255, the range the table covers; the two
                    // row blends are then blended vertically.
                    const int top = Limit(p00[k] + T(p10[k] - p00[k], fx));
                    const int bottom = Limit(p01[k] + T(p11[k] - p01[k], fx));
                    o[k] = Limit(top + T(bottom - top, fy));
                }
            } else if ((x == sw - 1 && y <= sh - 1) || (x < sw - 1 && y == sh - 1)) {
                Copy3(o, rows[size_t(y)] + 3 * x);
            }
        }
    }
    return true;
}

}  // namespace fl
